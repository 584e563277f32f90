/*
 * Fixes how a Value reads as each basic type, what happens to numbers outside the integer range,
 * and how map entries turn into containers on first write. The conversions are one table, so a new
 * rule is a new row.
 */
#include "engine/core/Value.h"

#include <gtest/gtest.h>

#include <limits>

using engine::Value;

struct Conversion {
  Value value;
  int asInt;
  double asDouble;
  bool asBool;
  std::string asString;
};

TEST(ValueTest, ConversionsBetweenKinds) {
  // Integer reads of text stop at the first character that does not fit, so "-3.5e2x" is -3 as an
  // integer but -350 as a double. Doubles are cut toward zero, -2.75 to -2. Text is true unless it
  // is "0" or "false", so even "" is true, while null and a map are false.
  const Conversion cases[] = {
      {Value(), 0, 0.0, false, ""},
      {Value(true), 1, 1.0, true, "true"},
      {Value(false), 0, 0.0, false, "false"},
      {Value(-42), -42, -42.0, true, "-42"},
      {Value(0), 0, 0.0, false, "0"},
      {Value(2.75), 2, 2.75, true, "2.7500000000000000"},
      {Value(-2.75), -2, -2.75, true, "-2.7500000000000000"},
      {Value(0.0), 0, 0.0, false, "0.0000000000000000"},
      {Value("  +17abc"), 17, 17.0, true, "  +17abc"},
      {Value("-3.5e2x"), -3, -350.0, true, "-3.5e2x"},
      {Value("abc"), 0, 0.0, true, "abc"},
      {Value(""), 0, 0.0, true, ""},
      {Value("0"), 0, 0.0, false, "0"},
      {Value("false"), 0, 0.0, false, "false"},
      {Value(".5"), 0, 0.5, true, ".5"},
      {Value("0x10"), 0, 0.0, true, "0x10"},
      {Value("inf"), 0, 0.0, true, "inf"},
      {Value(engine::ValueMap{}), 0, 0.0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asString);
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
  }
}

TEST(ValueTest, IntegerReadsSaturateInsteadOfOverflowing) {
  // Twenty digits overflow 64 bits as well, so the limit must hold while parsing and again when
  // narrowing to 32 bits.
  EXPECT_EQ(Value("99999999999999999999").asInt(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Value("-99999999999999999999").asInt(), std::numeric_limits<int32_t>::min());
  // Converting an out-of-range double or a NaN to an integer is undefined in C++, so both need
  // handling before the cast.
  EXPECT_EQ(Value(1e300).asInt(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
  EXPECT_EQ(engine::parseLeadingInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(engine::parseLeadingInt64("9223372036854775808"), std::numeric_limits<int64_t>::max());
}

TEST(ValueTest, WritingThroughANullKeyCreatesTheContainer) {
  engine::ValueMap root;
  // Indexing inserts a null Value, and asVector() then turns that null into an empty vector in
  // place.
  root["list"].asVector().resize(1);
  root["map"].asMap()["k"] = "v";
  EXPECT_EQ(root["list"].asVector().size(), 1u);
  EXPECT_EQ(engine::valueAt(root, "map").asMap().at("k").asString(), "v");
  // A read-only look at a missing key creates nothing.
  EXPECT_TRUE(engine::valueAt(root, "missing").isNull());
  EXPECT_EQ(root.count("missing"), 0u);
}
