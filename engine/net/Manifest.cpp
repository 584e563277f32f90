/*
 * Converts between manifest text and the Manifest structure, and computes the digests that
 * manifests carry. parseManifest checks the top-level fields, then passes each list entry to
 * parseAsset, which applies isSafeAssetPath and the size and digest rules. The first fault ends
 * the parse, so a result holds either a complete manifest or an error, never a partial list.
 * writeManifest performs no checks of its own: what it writes is readable by parseManifest only if
 * the fields already keep those rules.
 */
#include "engine/net/Manifest.h"

#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <set>

namespace engine {

namespace {

// Capital letters are refused, so an accepted digest has the same form as the output of sha256Hex
// and the two can be compared as plain strings.
bool isLowerHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Returns the reason for a refusal, or nothing when the entry is good. After a refusal `asset` may
// be partly filled and must be dropped.
std::optional<std::string> parseAsset(const rapidjson::Value& item, const ManifestLimits& limits,
                                      ManifestAsset& asset) {
  if (!item.IsObject()) return "an asset is not an object";
  auto path = item.FindMember("path");
  auto size = item.FindMember("size");
  auto digest = item.FindMember("sha256");
  if (path == item.MemberEnd() || !path->value.IsString()) return "an asset has no path";
  asset.path.assign(path->value.GetString(), path->value.GetStringLength());
  if (!isSafeAssetPath(asset.path)) return "unsafe asset path \"" + asset.path + "\"";
  // IsUint64 turns down negative numbers, fractions and numbers in quotes, so the read below
  // cannot misinterpret the value.
  if (size == item.MemberEnd() || !size->value.IsUint64()) {
    return "asset " + asset.path + " has no size";
  }
  asset.size = size->value.GetUint64();
  if (asset.size > limits.maxAssetSize) {
    return "asset " + asset.path + " is " + std::to_string(asset.size) +
           " bytes, above the limit " + std::to_string(limits.maxAssetSize);
  }
  if (digest == item.MemberEnd() || !digest->value.IsString() ||
      !isLowerHexDigest({digest->value.GetString(), digest->value.GetStringLength()})) {
    return "asset " + asset.path + " has no SHA-256 digest";
  }
  asset.sha256.assign(digest->value.GetString(), digest->value.GetStringLength());
  return std::nullopt;
}

}  // namespace

// Scans the list from the front. The pointer refers into `assets` and goes stale when that vector
// changes or the manifest is destroyed; an unknown path gives null.
const ManifestAsset* Manifest::find(std::string_view path) const {
  for (const ManifestAsset& asset : assets) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

bool isSafeAssetPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // The test is <= so that an empty last part is seen too: for "a/" start reaches 2, the size, and
  // the empty part is refused. For "csv/hero.csv", 12 characters long, start ends at 13 and the
  // loop stops.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    // Whole parts are compared, so "a..b" is a valid name while "a/../b" is not.
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      // Without the cast, bytes of non-ASCII letters would be negative where char is signed, and
      // would be refused as control characters.
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    start = end + 1;
  }
  return true;
}

ManifestParse parseManifest(std::string_view json, const ManifestLimits& limits) {
  ManifestParse result;
  rapidjson::Document document;
  // The length is passed along, so the text need not end in a NUL.
  document.Parse(json.data(), json.size());
  if (document.HasParseError()) {
    result.error = std::string("not JSON: ") +
                   rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
                   std::to_string(document.GetErrorOffset());
    return result;
  }
  if (!document.IsObject()) {
    result.error = "not a JSON object";
    return result;
  }
  auto format = document.FindMember("format");
  if (format == document.MemberEnd() || !format->value.IsInt() ||
      format->value.GetInt() != Manifest::kFormat) {
    result.error = "unknown manifest format";
    return result;
  }
  Manifest manifest;
  auto version = document.FindMember("content_version");
  if (version == document.MemberEnd() || !version->value.IsInt64() ||
      version->value.GetInt64() < 0) {
    result.error = "no content_version (a whole number, 0 or more)";
    return result;
  }
  manifest.contentVersion = version->value.GetInt64();
  auto base = document.FindMember("base_url");
  // The field is optional: when absent, baseUrl stays empty, but a value of another type refuses
  // the manifest.
  if (base != document.MemberEnd()) {
    if (!base->value.IsString()) {
      result.error = "base_url is not text";
      return result;
    }
    manifest.baseUrl.assign(base->value.GetString(), base->value.GetStringLength());
  }
  auto assets = document.FindMember("assets");
  if (assets == document.MemberEnd() || !assets->value.IsArray()) {
    result.error = "no asset list";
    return result;
  }
  // Checked before the loop, so an oversized list costs no per-entry work.
  if (assets->value.Size() > limits.maxAssets) {
    result.error = "too many assets";
    return result;
  }
  std::set<std::string> seen;
  for (const rapidjson::Value& item : assets->value.GetArray()) {
    ManifestAsset asset;
    if (auto error = parseAsset(item, limits, asset)) {
      result.error = *error;
      return result;
    }
    // find() returns the first match, so a second entry for a path would never be seen. Names are
    // compared byte by byte: "A.csv" and "a.csv" are two entries.
    if (!seen.insert(asset.path).second) {
      result.error = "asset " + asset.path + " is listed twice";
      return result;
    }
    manifest.assets.push_back(std::move(asset));
  }
  result.manifest = std::move(manifest);
  return result;
}

namespace {

void writeString(rapidjson::Writer<rapidjson::StringBuffer>& writer, const std::string& text) {
  writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace

// One asset a line, so a changed table shows as a changed line.
std::string writeManifest(const Manifest& manifest) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> head(buffer);
  head.StartObject();
  head.Key("format");
  head.Int(Manifest::kFormat);
  head.Key("content_version");
  head.Int64(manifest.contentVersion);
  head.Key("base_url");
  writeString(head, manifest.baseUrl);
  head.EndObject();
  // The head is a finished object such as {"format":1,"content_version":7,"base_url":"x"}.
  // Dropping its last character leaves it open for the asset list, which is appended by hand along
  // with the closing brace.
  std::string out(buffer.GetString(), buffer.GetSize() - 1);  // without the closing brace
  out += ",\n\"assets\": [";
  for (size_t i = 0; i < manifest.assets.size(); ++i) {
    const ManifestAsset& asset = manifest.assets[i];
    rapidjson::StringBuffer line;
    rapidjson::Writer<rapidjson::StringBuffer> writer(line);
    writer.StartObject();
    writer.Key("path");
    writeString(writer, asset.path);
    writer.Key("size");
    writer.Uint64(asset.size);
    writer.Key("sha256");
    writeString(writer, asset.sha256);
    writer.EndObject();
    // The separator goes before each entry, so no comma follows the last one, and an empty list
    // still gives valid JSON.
    out += i == 0 ? "\n" : ",\n";
    out.append(line.GetString(), line.GetSize());
  }
  out += "\n]}\n";
  return out;
}

std::string sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  // SHA-256 sets length to 32, and each byte gives two digits, high half first: 0xaf becomes "af".
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  return hex;
}

}  // namespace engine
