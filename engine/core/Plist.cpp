/*
 * Converts between ValueMap trees and XML property list text. Writing builds a pugixml tree
 * through the mutually recursive writeValue, writeMap and writeVector, then saves it into a
 * string. Reading lets pugixml parse the text, after which Reader walks the nodes strictly, stops
 * at the first fault and keeps its reason. Both directions count depth from 1 at the root dict and
 * check it against kMaxDepth. Characters XML cannot carry are replaced on writing, and a
 * thread-local flag that serialize resets gathers this for a single warning.
 */
#include "engine/core/Plist.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <vector>

#include "engine/core/Log.h"

namespace engine::plist {
namespace {

// Only the inside of the declaration: pugixml adds the surrounding <!DOCTYPE ...> itself.
constexpr const char* kDoctype =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

// ---------------------------------------------------------------------------
// Writing

class StringWriter : public pugi::xml_writer {
 public:
  // pugixml may hand over the output in several chunks, so each one is appended.
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

// Length of the UTF-8 sequence at text[i] when it encodes a character XML 1.0
// allows (tab, line feed, carriage return, U+0020 ... U+D7FF, U+E000 ...
// U+FFFD, U+10000 ... U+10FFFF); 0 when it does not or is not UTF-8.
size_t xmlCharLength(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  if (lead > 0xF4) return 0;
  // A continuation byte (0x80 to 0xBF) cannot start a sequence and gets length 0.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  // The mask drops the length bits of the lead byte: for E2 82 AC the length is 3, 0x7F >> 3 is
  // 0x0F, and the code grows from 0x2 through 0x82 to 0x20AC.
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The smallest code that needs each length, indexed by length. C0 80 decodes to 0, below 0x80,
  // and is refused as overlong.
  static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code > 0x10FFFF) return 0;  // overlong, too large
  if (code >= 0xD800 && code <= 0xDFFF) return 0;             // surrogates
  if (code == 0xFFFE || code == 0xFFFF) return 0;
  return length;
}

// The text with every byte sequence XML 1.0 cannot carry (not UTF-8, control
// characters, NUL) replaced by U+FFFD, so that any reader can read the
// document back; `replaced` is set when that changed anything.
std::string xmlSafe(const std::string& text, bool& replaced) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = xmlCharLength(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      replaced = true;
      // Only one byte is skipped, so a valid character right after a broken lead survives: E2 41
      // becomes U+FFFD followed by "A".
      ++i;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

// Counts what xmlSafe had to replace in one document, for one log line.
thread_local bool textReplaced = false;

void appendText(pugi::xml_node element, const std::string& text) {
  // The element then stays without a text child, which readText gives back as an empty string.
  if (text.empty()) return;
  std::string safe = xmlSafe(text, textReplaced);
  element.append_child(pugi::node_pcdata).set_value(safe.c_str());
}

// Fixed notation with 16 decimals when that reads back exactly, else the
// shortest form that does (tiny or very precise values would otherwise lose
// digits on every save).
std::string formatReal(double value) {
  // NaN becomes 0 and an infinity the largest double of its sign, because isRealText accepts
  // digits only and would reject "inf" or "nan", losing the whole document on the next read.
  if (!std::isfinite(value)) {
    logWarning("plist: a non-finite double is written as a finite one");
    value = std::isnan(value) ? 0.0 : std::copysign(std::numeric_limits<double>::max(), value);
  }
  std::string fixed = formatFixed16(value);
  // 0.5 survives 16 decimals and stays fixed, while 1e-20 would become all zeros, fail this
  // comparison and go on to the shortest form.
  if (parseLeadingDouble(fixed) == value) return fixed;
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating NUL, so the end comes from result.ptr. The shortest form of a
  // double needs at most 24 characters, well within the buffer.
  return std::string(buffer, result.ptr);
}

bool writeValue(pugi::xml_node parent, const Value& value, int depth);

bool writeMap(pugi::xml_node dict, const ValueMap& map, int depth) {
  if (depth > kMaxDepth) return false;
  for (const auto& [key, value] : map) {
    if (value.isNull()) continue;  // a missing key reads as null
    appendText(dict.append_child("key"), key);
    if (!writeValue(dict, value, depth)) return false;
  }
  return true;
}

bool writeVector(pugi::xml_node array, const ValueVector& vector, int depth) {
  if (depth > kMaxDepth) return false;
  for (const Value& value : vector) {
    if (value.isNull()) {
      // Unlike in a map, a null cannot simply be left out here: in [1, null, 3] the 3 would move
      // to index 1.
      array.append_child("dict");  // an empty dict reads like null
    } else if (!writeValue(array, value, depth)) {
      return false;
    }
  }
  return true;
}

// `depth` is that of the container holding the value.
bool writeValue(pugi::xml_node parent, const Value& value, int depth) {
  switch (value.kind()) {
    // Both containers deal with null before calling, so nothing needs to be appended here.
    case Value::Type::Null: return true;
    case Value::Type::Boolean: parent.append_child(value.asBool() ? "true" : "false"); return true;
    case Value::Type::Integer:
      appendText(parent.append_child("integer"), std::to_string(value.asInt()));
      return true;
    case Value::Type::Double:
      appendText(parent.append_child("real"), formatReal(value.asDouble()));
      return true;
    case Value::Type::String:
      appendText(parent.append_child("string"), value.asString());
      return true;
    case Value::Type::Vector:
      return writeVector(parent.append_child("array"), value.asVector(), depth + 1);
    case Value::Type::Map: return writeMap(parent.append_child("dict"), value.asMap(), depth + 1);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Reading

bool isXmlSpace(char c) {
  // The four white space characters of XML, independent of the locale, unlike std::isspace.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBlank(const char* text) {
  for (; *text; ++text) {
    if (!isXmlSpace(*text)) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// Returns i unchanged when no digit stands there; callers compare the two positions to detect
// that.
size_t skipDigits(std::string_view text, size_t i) {
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    ++i;
  return i;
}

size_t skipSign(std::string_view text, size_t i) {
  return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

// An optional sign and at least one digit, with nothing after them: "-7" passes, while "", "+" and
// "12a" do not. The value's range is left to readInteger.
bool isIntegerText(std::string_view text) {
  size_t start = skipSign(text, 0);
  size_t end = skipDigits(text, start);
  return end > start && end == text.size();
}

// Digits may stand on either side of the point, so "5." and ".5" pass but "." does not. An
// exponent needs digits of its own: "1.5e-3" is consumed to its end and passes, "1e" fails.
bool isRealText(std::string_view text) {
  size_t i = skipSign(text, 0);
  size_t wholeEnd = skipDigits(text, i);
  size_t digits = wholeEnd - i;
  i = wholeEnd;
  if (i < text.size() && text[i] == '.') {
    size_t fractionEnd = skipDigits(text, i + 1);
    digits += fractionEnd - (i + 1);
    i = fractionEnd;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t exponentStart = skipSign(text, i + 1);
    size_t exponentEnd = skipDigits(text, exponentStart);
    if (exponentEnd == exponentStart) return false;
    i = exponentEnd;
  }
  return i == text.size();
}

// Tells a real zero from a number that was read as 0.0 for being out of range. The scan ends at
// the exponent, so "0e5" counts as zero while "1e-400" does not.
bool hasNonZeroMantissa(std::string_view text) {
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

// Turns the parsed nodes into values. Its methods return false once something is wrong, and each
// caller passes that straight up, so a single fault discards the whole document. Use a fresh
// Reader for each document, as error is not cleared.
class Reader {
 public:
  std::optional<ValueMap> document(const pugi::xml_document& doc) {
    pugi::xml_node plist = onlyElement(doc, "plist");
    if (!plist) return std::nullopt;
    pugi::xml_node dict = onlyElement(plist, "dict");
    if (!dict) return std::nullopt;
    ValueMap root;
    if (!readDict(dict, 1, root)) return std::nullopt;
    return root;
  }

  std::string error;

 private:
  bool fail(std::string reason) {
    // The first reason is kept, as it is the one closest to the fault.
    if (error.empty()) error = std::move(reason);
    return false;
  }

  // The element children of a container; text other than layout white space
  // has no place between elements.
  bool elements(pugi::xml_node node, std::vector<pugi::xml_node>& out) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_element) {
        out.push_back(child);
      } else if (child.type() != pugi::node_pcdata || !isBlank(child.value())) {
        return fail(std::string("stray text inside <") + node.name() + ">");
      }
    }
    return true;
  }

  // Returns an empty node, which tests as false, when the parent holds no element, several, or one
  // of another name.
  pugi::xml_node onlyElement(pugi::xml_node parent, const char* name) {
    std::vector<pugi::xml_node> children;
    if (!elements(parent, children)) return {};
    if (children.size() != 1 || std::strcmp(children[0].name(), name) != 0) {
      fail(std::string("expected a single <") + name + ">");
      return {};
    }
    return children[0];
  }

  // Joins the pieces, because a CDATA section splits the text into several nodes: "a", CDATA "b"
  // and "c" give "abc". A nested element is an error.
  bool readText(pugi::xml_node node, std::string& out) {
    out.clear();
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) {
        return fail(std::string("markup inside <") + node.name() + ">");
      }
      out += child.value();
    }
    return true;
  }

  bool readInteger(pugi::xml_node node, Value& out) {
    std::string text;
    if (!readText(node, text)) return false;
    std::string_view digits = trimmed(text);
    if (!isIntegerText(digits)) return fail("bad integer \"" + text + "\"");
    int64_t wide = parseLeadingInt64(digits);
    int32_t value = parseLeadingInt(digits);
    // A number outside 32 bits does not fail the document. The 64-bit reading only serves to
    // notice the difference and report it; the 32-bit result is what is kept.
    if (wide != value) {
      logWarning("plist: integer " + std::string(digits) + " is outside 32 bits, kept as " +
                 std::to_string(value));
    }
    out = Value(static_cast<int>(value));
    return true;
  }

  bool readReal(pugi::xml_node node, Value& out) {
    std::string text;
    if (!readText(node, text)) return false;
    std::string_view number = trimmed(text);
    if (!isRealText(number)) return fail("bad real \"" + text + "\"");
    double value = parseLeadingDouble(number);
    // A number beyond the range of a double reads as 0.0; we never write one.
    if (value == 0.0 && hasNonZeroMantissa(number)) return fail("real out of range " + text);
    out = Value(value);
    return true;
  }

  // The element's name has already decided the value, so only white space may stand inside it.
  bool readBool(pugi::xml_node node, bool value, Value& out) {
    std::string text;
    if (!readText(node, text)) return false;
    if (!trimmed(text).empty()) return fail("text inside <" + std::string(node.name()) + ">");
    out = Value(value);
    return true;
  }

  // `depth` is that of the container holding the value.
  bool readValue(pugi::xml_node node, int depth, Value& out) {
    std::string_view name = node.name();
    if (name == "dict" || name == "array") {
      // Checked before descending, so the nesting of a document cannot drive this recursion past
      // kMaxDepth containers.
      if (depth + 1 > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
      if (name == "dict") return readDict(node, depth + 1, out.asMap());
      return readArray(node, depth + 1, out.asVector());
    }
    if (name == "string") {
      std::string text;
      if (!readText(node, text)) return false;
      out = Value(std::move(text));
      return true;
    }
    if (name == "integer") return readInteger(node, out);
    if (name == "real") return readReal(node, out);
    if (name == "true") return readBool(node, true, out);
    if (name == "false") return readBool(node, false, out);
    return fail("unknown element <" + std::string(name) + ">");
  }

  bool readArray(pugi::xml_node node, int depth, ValueVector& out) {
    std::vector<pugi::xml_node> children;
    if (!elements(node, children)) return false;
    out.reserve(children.size());
    for (pugi::xml_node child : children) {
      Value value;
      if (!readValue(child, depth, value)) return false;
      out.push_back(std::move(value));
    }
    return true;
  }

  bool readDict(pugi::xml_node node, int depth, ValueMap& out) {
    std::vector<pugi::xml_node> children;
    if (!elements(node, children)) return false;
    // Children are taken in pairs, the key at i and its value at i + 1.
    for (size_t i = 0; i < children.size(); i += 2) {
      if (std::strcmp(children[i].name(), "key") != 0) {
        return fail("<" + std::string(children[i].name()) + "> where a <key> belongs");
      }
      std::string key;
      if (!readText(children[i], key)) return false;
      // Covers a key at the very end as well as two keys in a row, so the message names the key
      // that lacks its value instead of calling <key> an unknown element.
      if (i + 1 >= children.size() || std::strcmp(children[i + 1].name(), "key") == 0) {
        return fail("key \"" + key + "\" without a value");
      }
      // A repeated key fails the document, so neither value is dropped unnoticed.
      if (out.count(key) != 0) return fail("key \"" + key + "\" twice");
      Value value;
      if (!readValue(children[i + 1], depth, value)) return false;
      out.emplace(std::move(key), std::move(value));
    }
    return true;
  }
};

}  // namespace

std::string serialize(const ValueMap& root) {
  // A previous call on this thread that gave up on depth returned before looking at the flag and
  // may have left it set.
  textReplaced = false;
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  doc.append_child(pugi::node_doctype).set_value(kDoctype);
  pugi::xml_node plist = doc.append_child("plist");
  plist.append_attribute("version") = "1.0";
  // A failure leaves a half-built tree, which is thrown away. The empty string marks the failure
  // unambiguously, since even an empty root yields a declaration and a plist element.
  if (!writeMap(plist.append_child("dict"), root, 1)) {
    logError("plist: document nests deeper than " + std::to_string(kMaxDepth) +
             " levels and is not written");
    return std::string();
  }
  if (textReplaced) {
    logWarning(
        "plist: text that is not UTF-8 or holds control characters is written with "
        "U+FFFD in their place");
  }
  StringWriter writer;
  // The tabs and line breaks added here come back as blank text nodes, which Reader skips between
  // elements.
  doc.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
  // text is a member, so without std::move it would be copied.
  return std::move(writer.text);
}

std::optional<ValueMap> parse(std::string_view xml, std::string* error) {
  auto failed = [&](std::string reason) -> std::optional<ValueMap> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  // pugixml hands out values as NUL-terminated strings, so a NUL inside a text would silently cut
  // it short.
  if (xml.find('\0') != std::string_view::npos) return failed("NUL byte in document");
  pugi::xml_document doc;
  // No end-of-line conversion: a "\r" inside a text must read back as itself.
  // White space is kept so that a text of only spaces survives.
  unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata;
  pugi::xml_parse_result result =
      doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
  if (!result) {
    return failed(std::string("malformed XML: ") + result.description() + " at offset " +
                  std::to_string(result.offset));
  }
  Reader reader;
  std::optional<ValueMap> root = reader.document(doc);
  if (!root) return failed(reader.error.empty() ? "not a property list" : reader.error);
  return root;
}

}  // namespace engine::plist
