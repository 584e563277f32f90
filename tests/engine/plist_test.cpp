/*
 * Checks the plist writer and reader against each other and against documents written by hand.
 * Round trips go from a ValueMap through serialize() and parse() and compare the result with the
 * start, including the kind of a value where equality might not tell. Other tests feed parse()
 * text directly: loose but valid layout, numbers out of range, and a table of damaged documents
 * that must give no map but an error text. Two limits are tested from both sides: the nesting
 * depth, and the characters that XML can carry.
 */
#include "engine/core/Plist.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "TestEnvironment.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
namespace plist = engine::plist;

// Adds the XML declaration and the plist element but no DOCTYPE, so a case states only what stands
// inside the root.
std::string document(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + std::string(body) +
         "</plist>\n";
}

// A dict nested `levels` deep, the root included.
ValueMap nested(int levels) {
  ValueMap map{{"leaf", Value(1)}};
  // Starts at 1 because the innermost map already counts as a level: nested(1) is the leaf map
  // alone, nested(3) wraps it twice.
  for (int i = 1; i < levels; ++i)
    map = ValueMap{{"child", Value(std::move(map))}};
  return map;
}

std::string nestedText(int levels) {
  std::string body;
  // The first level opens without a key, being the root; each further one needs the child key
  // before it. The result must describe the same tree as nested() with the same number, since the
  // depth test compares the two.
  for (int i = 0; i < levels; ++i)
    body += i == 0 ? "<dict>" : "<key>child</key><dict>";
  body += "<key>leaf</key><integer>1</integer>";
  for (int i = 0; i < levels; ++i)
    body += "</dict>";
  return document(body);
}

class PlistTest : public GameTest {};

TEST_F(PlistTest, EveryKindSurvivesARoundTrip) {
  ValueMap inner{{"name", Value("勇者")}, {"level", Value(3)}, {"empty", Value(ValueMap{})}};
  // The doubles cover the ends of the range, a denormal and values such as 0.1 that have no exact
  // binary form, so too few written digits would show. By the XML standard a reader turns a
  // literal CR LF or lone CR into LF, so line_ends checks that carriage returns come back all the
  // same. The markup text contains the CDATA end mark and something that already looks like an
  // escape.
  ValueMap root{
      {"zero", Value(0)},
      {"negative", Value(-42)},
      {"max", Value(INT_MAX)},
      {"min", Value(INT_MIN)},
      {"half", Value(0.5)},
      {"negative_double", Value(-2.25)},
      {"tenth", Value(0.1)},
      {"huge", Value(1e300)},
      {"tiny", Value(1e-20)},
      {"denormal", Value(std::numeric_limits<double>::denorm_min())},
      {"largest", Value(-std::numeric_limits<double>::max())},
      {"precise", Value(0.12345678901234567)},
      {"negative_zero", Value(-0.0)},
      {"whole_double", Value(3.0)},
      {"yes", Value(true)},
      {"no", Value(false)},
      {"empty_text", Value("")},
      {"japanese", Value("ゴールドを獲得しました！\n次のステージへ")},
      {"markup", Value("<key>a & b</key> \"q\" 'x' ]]> &amp;")},
      {"spaces", Value("   ")},
      {"line_ends", Value(" a\r\nb\rc\t ")},
      {"digits_text", Value("0123")},
      {"日本語キー", Value("値")},
      {"", Value("empty key")},
      {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueVector{Value(3.5)}),
                                 Value(inner), Value(ValueVector{}), Value(true)})},
      {"map", Value(inner)},
      {"empty_list", Value(ValueVector{})},
  };
  std::string text = plist::serialize(root);
  std::string error;
  auto back = plist::parse(text, &error);
  ASSERT_TRUE(back) << error << "\n" << text;
  EXPECT_EQ(*back, root) << text;
  // Kinds are kept exactly: a whole double stays a double, digits stay text.
  EXPECT_EQ(back->at("whole_double").kind(), Value::Type::Double);
  EXPECT_EQ(back->at("digits_text").kind(), Value::Type::String);
  // Negative zero compares equal to zero, so the comparison of the maps cannot notice a lost sign.
  EXPECT_TRUE(std::signbit(back->at("negative_zero").asDouble()));
}

TEST_F(PlistTest, NullIsLeftOutOfDictsAndReadsLikeNullInArrays) {
  // A dict entry can be dropped without harm to the others, but dropping an array element would
  // shift those after it: the list keeps its size of 3 and "x" stays at index 2. The null slot is
  // judged only by what it reads as, which is 0, empty text and an empty map.
  ValueMap root{{"gone", Value()}, {"list", Value(ValueVector{Value(1), Value(), Value("x")})}};
  auto back = plist::parse(plist::serialize(root));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->count("gone"), 0u);
  const ValueVector& list = back->at("list").asVector();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].asInt(), 0);
  EXPECT_EQ(list[1].asString(), "");
  EXPECT_TRUE(list[1].asMap().empty());
  EXPECT_EQ(list[2].asString(), "x");
}

TEST_F(PlistTest, WritesAnAppleStyleDocument) {
  std::string text = plist::serialize(
      {{"count", Value(42)}, {"rate", Value(1.5)}, {"on", Value(true)}, {"name", Value("a<b")}});
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
  EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC"), std::string::npos);
  EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
  EXPECT_NE(text.find("<key>count</key>"), std::string::npos);
  EXPECT_NE(text.find("<integer>42</integer>"), std::string::npos);
  // Seventeen significant digits are enough to bring any double back exactly.
  EXPECT_NE(text.find("<real>1.5000000000000000</real>"), std::string::npos);
  EXPECT_NE(text.find("<string>a&lt;b</string>"), std::string::npos);
}

TEST_F(PlistTest, ReadsHandWrittenDocuments) {
  // Gathers what an editor or another tool may produce: CR LF line ends, a comment, blanks and a
  // plus sign around a number, a real without a decimal point, CDATA followed by plain text, and
  // false and empty text in their two spellings.
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
      "<!-- written by hand -->\r\n"
      "<plist version=\"1.0\">\r\n<dict>\r\n"
      "  <key>count</key> <integer> +17 </integer>\r\n"
      "  <key>rate</key><real>2</real>\r\n"
      "  <key>exp</key><real>-1.5e3</real>\r\n"
      "  <key>cdata</key><string><![CDATA[<raw> & ]]>tail</string>\r\n"
      "  <key>off</key><false></false>\r\n"
      "  <key>empty</key><string/>\r\n"
      "</dict>\r\n</plist>\r\n";
  std::string error;
  auto map = plist::parse(text, &error);
  ASSERT_TRUE(map) << error;
  // The CDATA part and the text after it join into one string, and the real written as 2 becomes a
  // double.
  ValueMap expected{{"count", Value(17)},    {"rate", Value(2.0)},
                    {"exp", Value(-1500.0)}, {"cdata", Value("<raw> & tail")},
                    {"off", Value(false)},   {"empty", Value("")}};
  EXPECT_EQ(*map, expected);
}

TEST_F(PlistTest, IntegersOutside32BitsSaturateWithALogLine) {
  // The first number is too big for 32 bits but fits 64; the second does not fit 64 either, so a
  // reader that only narrows a 64-bit result is tested too. The third is the smallest 32-bit value
  // itself.
  auto map =
      plist::parse(document("<dict><key>big</key><integer>99999999999</integer>"
                            "<key>small</key><integer>-99999999999999999999999</integer>"
                            "<key>fits</key><integer>-2147483648</integer></dict>"));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->at("big").asInt(), INT_MAX);
  EXPECT_EQ(map->at("small").asInt(), INT_MIN);
  EXPECT_EQ(map->at("fits").asInt(), INT_MIN);
  EXPECT_TRUE(logContains("99999999999"));
  // Two lines for three numbers: the one that just fits must not be logged.
  EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(PlistTest, RefusesDamagedDocuments) {
  // A sound document to cut short, so that the truncated cases are wrong in their missing end
  // alone.
  std::string good = plist::serialize({{"a", Value(1)}, {"b", Value("text")}});
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text must be refused as a whole, with no partial map. The binary case gives its length
  // because of the leading NUL. The words nan, 0x10 and 1.5kg are there because common number
  // parsers accept them or stop quietly at the first odd letter, and -1e999 because it overflows a
  // double.
  const Case cases[] = {
      {"empty", ""},
      {"white space", "  \n "},
      {"garbage", "not xml at all"},
      {"binary", std::string("\x00\x01\x02plist", 8)},
      {"truncated", good.substr(0, good.size() / 2)},
      {"truncated before last tag", good.substr(0, good.rfind("</plist>"))},
      {"no plist", "<dict><key>a</key><integer>1</integer></dict>"},
      {"wrong root element", "<plst><dict/></plst>"},
      {"array root", document("<array><integer>1</integer></array>")},
      {"no dict", document("")},
      {"two dicts", document("<dict/><dict/>")},
      {"text beside the dict", document("<dict/>hello")},
      {"key without value", document("<dict><key>a</key></dict>")},
      {"key followed by key",
       document("<dict><key>a</key><key>b</key><integer>1</integer></dict>")},
      {"value without key", document("<dict><integer>1</integer></dict>")},
      {"duplicate key",
       document("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>")},
      {"unknown element", document("<dict><key>a</key><data>AAAA</data></dict>")},
      {"date element", document("<dict><key>a</key><date>2020-01-01T00:00:00Z</date></dict>")},
      {"unknown in array", document("<dict><key>a</key><array><blob/></array></dict>")},
      {"stray text in dict", document("<dict>oops<key>a</key><integer>1</integer></dict>")},
      {"bad integer", document("<dict><key>a</key><integer>12abc</integer></dict>")},
      {"empty integer", document("<dict><key>a</key><integer/></dict>")},
      {"hex integer", document("<dict><key>a</key><integer>0x10</integer></dict>")},
      {"bad real", document("<dict><key>a</key><real>nan</real></dict>")},
      {"real with trailing text", document("<dict><key>a</key><real>1.5kg</real></dict>")},
      {"real out of range", document("<dict><key>a</key><real>-1e999</real></dict>")},
      {"text in true", document("<dict><key>a</key><true>no</true></dict>")},
      {"markup in string", document("<dict><key>a</key><string>x<b/>y</string></dict>")},
      {"markup in key", document("<dict><key>a<b/></key><integer>1</integer></dict>")},
      {"mismatched tags", document("<dict><key>a</key><string>x</integer></dict>")},
      {"too deep", nestedText(engine::plist::kMaxDepth + 1)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(plist::parse(c.text, &error)) << c.what;
    // A refusal must also say why, as callers see nothing else of the cause.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST_F(PlistTest, NestingUpToTheLimitIsOurs) {
  const int limit = engine::plist::kMaxDepth;
  auto deepest = plist::parse(nestedText(limit));
  ASSERT_TRUE(deepest);
  // The expected map is built without the parser, so a level lost or added in reading would show.
  EXPECT_EQ(*deepest, nested(limit));
  // An empty optional is unequal to any map, so a failed parse fails here as well.
  EXPECT_EQ(plist::parse(plist::serialize(nested(limit))), nested(limit));

  // A document we could not read back is never produced.
  EXPECT_EQ(plist::serialize(nested(limit + 1)), "");
  EXPECT_TRUE(logContains("deeper"));
}

}  // namespace

namespace {

// Whether every byte sequence of the text is a character XML 1.0 allows.
bool isXmlText(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and count
    // as control characters below.
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Below 0x20, XML 1.0 allows tab, line feed and carriage return only.
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    // The lead byte gives the length of the sequence. Zero marks a byte that cannot lead: 0x80 to
    // 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms. For example
    // 0xE5 leads three bytes.
    size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The length is checked against the end first, so the loop below cannot read past the text.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      // Continuation bytes have the top bits 10, hence the mask 0xC0 and the value 0x80.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  // Numeric character references are refused too, since XML 1.0 does not allow a control character
  // in that form either.
  return text.find("&#") == std::string::npos;
}

}  // namespace

// Texts from tables, the host or a damaged save may hold anything; the
// document must still be XML that any reader takes.
TEST_F(PlistTest, TextXmlCannotCarryIsWrittenAsReplacementCharacters) {
  // U+FFFD in UTF-8.
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::string text;
    std::string readBack;
  };
  // One replacement stands for each bad byte, not for each broken character: the two bytes of the
  // cut character give two, the three of the surrogate three. The literals are split because a hex
  // escape would take a following letter such as b as another digit, and the control text gives
  // its length of 7 for the NUL inside it.
  const Case cases[] = {
      {"a lone byte",
       "a\xFF"
       "b",
       "a" + replacement + "b"},
      {"a cut character", "剣\xE5\x89", "剣" + replacement + replacement},
      {"an encoded surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
      {"an overlong slash", "\xC0\xAF", replacement + replacement},
      {"control characters",
       std::string("a\x01"
                   "b\x1B"
                   "c\0d",
                   7),
       "a" + replacement + "b" + replacement + "c" + replacement + "d"},
      {"tabs and line breaks stay", "a\tb\nc", "a\tb\nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same text serves as a value and as a key, so both ways of writing it are covered; the
    // key is looked up below in its replaced form.
    std::string xml = plist::serialize(ValueMap{{"name", Value(c.text)}, {c.text, Value(1)}});
    EXPECT_TRUE(isXmlText(xml));
    auto back = plist::parse(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(engine::valueAt(*back, "name").asString(), c.readBack);
    EXPECT_EQ(engine::valueAt(*back, c.readBack).asInt(), 1);
  }
  EXPECT_TRUE(logContains("written with U+FFFD"));
}
