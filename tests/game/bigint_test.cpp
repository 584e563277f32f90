/*
 * Checks big signed integers through their decimal text, since many expected values exceed 64
 * bits. Each test builds values from text, int64_t or double, runs operators or conversions on
 * them and compares the result. Logging is part of what is checked: text outside the canonical
 * form and doubles that are not finite add one log line each, while ordinary conversions add none.
 */
#include "frame/Bigint.h"

#include <cmath>
#include <limits>
#include <string>

#include "TestEnvironment.h"

namespace {

class BigintTest : public GameTest {};

struct TextCase {
  std::string input;
  std::string expected;
  bool logged;  // whether the text is outside the canonical form
};

TEST_F(BigintTest, ReadsTextAndWritesCanonicalForm) {
  // Leading zeros, "-0" and empty text are rewritten silently. Leading spaces, a plus sign or
  // foreign characters cost a log line, and reading stops at the first character that does not
  // belong, so "1e5" gives 1 and not 100000.
  const TextCase cases[] = {
      {"", "0", false},
      {"0", "0", false},
      {"-0", "0", false},
      {"000123", "123", false},
      {"-000123", "-123", false},
      {"9223372036854775807", "9223372036854775807", false},
      {"-9223372036854775809", "-9223372036854775809", false},
      {"123456789012345678901234567890", "123456789012345678901234567890", false},
      {"  42", "42", true},
      {"+17", "17", true},
      {"12abc", "12", true},
      {"-", "0", true},
      {"abc", "0", true},
      {"1.5", "1", true},
      {"1e5", "1", true},
      {" -99999999999999999999999 rest", "-99999999999999999999999", true},
  };
  for (const auto& c : cases) {
    // The log grows over the whole loop, so each case measures the increase and not the total.
    size_t before = logLines().size();
    EXPECT_EQ(Bigint(c.input).toString(), c.expected) << "input \"" << c.input << "\"";
    EXPECT_EQ(logLines().size() - before, c.logged ? 1u : 0u) << "input \"" << c.input << "\"";
  }
}

TEST_F(BigintTest, ConstructsFromMachineIntegers) {
  EXPECT_EQ(Bigint().toString(), "0");
  EXPECT_EQ(Bigint(int64_t{-5}).toString(), "-5");
  EXPECT_EQ(Bigint(std::numeric_limits<int64_t>::max()).toString(), "9223372036854775807");
  // The minimum has no positive counterpart in int64_t, so a conversion that negated it first
  // would overflow.
  EXPECT_EQ(Bigint(std::numeric_limits<int64_t>::min()).toString(), "-9223372036854775808");
}

TEST_F(BigintTest, ArithmeticIsExactBeyondSixtyFourBits) {
  Bigint max(std::numeric_limits<int64_t>::max());
  EXPECT_EQ((max + Bigint(1)).toString(), "9223372036854775808");
  EXPECT_EQ((Bigint(std::numeric_limits<int64_t>::min()) - Bigint(1)).toString(),
            "-9223372036854775809");
  // The square is 2^126 - 2^64 + 1, so a result cut to 64 bits would show.
  EXPECT_EQ((max * max).toString(), "85070591730234615847396907784232501249");
  EXPECT_EQ((max * std::numeric_limits<int64_t>::min()).toString(),
            "-85070591730234615856620279821087277056");
  EXPECT_EQ((Bigint("-123456789012345678901234567890") * int64_t{-3}).toString(),
            "370370367037037036703703703670");

  // The carry runs through all twenty nines and adds a digit.
  Bigint sum("99999999999999999999");
  sum += Bigint(1);
  EXPECT_EQ(sum.toString(), "100000000000000000000");
  EXPECT_EQ((Bigint(5) - Bigint(8)).toString(), "-3");
  // Opposite values must cancel to plain "0", with no sign left over.
  EXPECT_EQ((Bigint(-5) + Bigint(5)).toString(), "0");
  EXPECT_EQ((Bigint(7) * int64_t{0}).toString(), "0");
}

TEST_F(BigintTest, ComparesBySignedValue) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // With equal signs the longer number has the larger magnitude, which reverses the order for
  // negatives. Comparing as text would put "100000000000000000000" before "99999999999999999999".
  const Case cases[] = {
      {"0", "-0", 0},
      {"-1", "0", -1},
      {"100000000000000000000", "99999999999999999999", 1},
      {"-100000000000000000000", "-99999999999999999999", -1},
      {"42", "42", 0},
  };
  for (const auto& c : cases) {
    Bigint a(c.a), b(c.b);
    EXPECT_EQ(a.compare(b), c.expected) << c.a << " vs " << c.b;
    // Swapping the operands must flip the result, which is exactly -1, 0 or 1.
    EXPECT_EQ(b.compare(a), -c.expected) << c.b << " vs " << c.a;
    EXPECT_EQ(a == b, c.expected == 0);
    EXPECT_EQ(a != b, c.expected != 0);
    EXPECT_EQ(a < b, c.expected < 0);
    EXPECT_EQ(a <= b, c.expected <= 0);
    EXPECT_EQ(a > b, c.expected > 0);
    EXPECT_EQ(a >= b, c.expected >= 0);
  }
  EXPECT_TRUE(Bigint(3) > 2);
  EXPECT_TRUE(Bigint(-3) < 0);
}

TEST_F(BigintTest, CopiesAreIndependent) {
  Bigint a("12345678901234567890");
  Bigint b = a;
  b += Bigint(1);
  Bigint c;
  c = a;
  // Here the operand is also the target, so digits must not be overwritten before they are read.
  // The copies b and c must not follow the change.
  a += a;
  EXPECT_EQ(b.toString(), "12345678901234567891");
  EXPECT_EQ(c.toString(), "12345678901234567890");
  EXPECT_EQ(a.toString(), "24691357802469135780");
}

TEST_F(BigintTest, FractionalFactorRoundTripsThroughPercentZeroF) {
  struct Case {
    const char* amount;
    double factor;
    const char* expected;
  };
  // The product is a double, rounded half to even on the way back. A double holds 53 significant
  // bits, so the 30-digit amount changes from about its 17th digit even with factor 1.0.
  const Case cases[] = {
      {"1000", 1.5, "1500"},
      {"3", 0.5, "2"},  // 1.5 rounds to even
      {"5", 0.5, "2"},  // 2.5 rounds to even
      {"7", 0.5, "4"},  // 3.5 rounds to even
      {"-3", 0.5, "-2"},
      {"1", 0.4, "0"},  // "-0" and "0" both read as 0
      {"-1", 0.4, "0"},
      {"123456789012345678901234567890", 1.0, "123456789012345677877719597056"},
      {"0", 2.0, "0"},
  };
  for (const auto& c : cases) {
    Bigint amount(c.amount);
    EXPECT_EQ(Bigint::fromDouble(amount.toDouble() * c.factor).toString(), c.expected)
        << c.amount << " * " << c.factor;
  }
  // This includes -1 * 0.4, which "%.0f" prints as "-0": that text is read without a log line.
  EXPECT_TRUE(logLines().empty());
}

TEST_F(BigintTest, DoubleConversionsStayFinite) {
  // 10^400 is beyond the largest double, about 1.8 * 10^308, so the result stops at that limit
  // with the sign kept, instead of becoming infinite.
  Bigint huge("1" + std::string(400, '0'));
  EXPECT_EQ(huge.toDouble(), std::numeric_limits<double>::max());
  EXPECT_EQ((huge * int64_t{-1}).toDouble(), -std::numeric_limits<double>::max());
  EXPECT_EQ(Bigint::fromDouble(1e300).toString().size(), 301u);

  for (double bad : {std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::nan("")}) {
    size_t before = logLines().size();
    EXPECT_EQ(Bigint::fromDouble(bad).toString(), "0");
    EXPECT_EQ(logLines().size(), before + 1);
  }
}

}  // namespace
