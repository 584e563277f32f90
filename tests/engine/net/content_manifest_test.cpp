// The content manifest: what it accepts, what it refuses, and its digests.
#include <gtest/gtest.h>

#include <string>

#include "engine/net/Manifest.h"

namespace {

using engine::Manifest;
using engine::parseManifest;

// 64 lower-case hex digits have the form of a SHA-256 digest, which is enough here because parsing
// sees no file contents to compare.
const std::string kDigest(64, 'a');

// assetJson goes in as it stands, so it may be empty, hold several objects joined by commas, or be
// no object at all.
std::string manifestWith(const std::string& assetJson, int64_t version = 3) {
  return R"({"format": 1, "content_version": )" + std::to_string(version) +
         R"(, "base_url": "http://127.0.0.1/c/", "assets": [)" + assetJson + "]}";
}

// size is text written without added quotes, so a case can pass -1 or a quoted "10". The path is
// not escaped either: one backslash in the parsed path takes two in the JSON and four in an
// ordinary C++ literal.
std::string asset(const std::string& path, const std::string& size = "10",
                  const std::string& digest = kDigest) {
  return R"({"path": ")" + path + R"(", "size": )" + size + R"(, "sha256": ")" + digest + R"("})";
}

TEST(ContentManifestTest, WrittenManifestsParseBackTheSame) {
  Manifest manifest;
  manifest.contentVersion = 12;
  manifest.baseUrl = "12/";
  // A zero size and a space in a path must both survive writing and parsing.
  manifest.assets = {{"csv/hero.csv", 120, engine::sha256Hex("x")},
                     {"images/a b.png", 0, engine::sha256Hex("")}};
  engine::ManifestParse parsed = parseManifest(engine::writeManifest(manifest));
  ASSERT_TRUE(parsed.manifest) << parsed.error;
  EXPECT_EQ(parsed.manifest->contentVersion, 12);
  EXPECT_EQ(parsed.manifest->baseUrl, "12/");
  ASSERT_EQ(parsed.manifest->assets.size(), 2u);
  EXPECT_EQ(parsed.manifest->assets[0].path, "csv/hero.csv");
  EXPECT_EQ(parsed.manifest->assets[0].size, 120u);
  EXPECT_EQ(parsed.manifest->assets[1].sha256, engine::sha256Hex(""));
  EXPECT_NE(parsed.manifest->find("images/a b.png"), nullptr);
  // "images" is only the folder part of a listed path; find() wants the whole path.
  EXPECT_EQ(parsed.manifest->find("images"), nullptr);
}

TEST(ContentManifestTest, Sha256MatchesKnownDigests) {
  // Compared with fixed, published values, because the other tests only compare sha256Hex with
  // itself.
  EXPECT_EQ(engine::sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(engine::sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ContentManifestTest, RefusesHostileOrBrokenManifests) {
  struct Case {
    const char* what;
    std::string json;
    const char* errorFragment;
  };
  const Case cases[] = {
      {"not JSON", "{\"format\": 1, \"content_version\": ", "not JSON"},
      {"trailing bytes", manifestWith(asset("a")) + "x", "not JSON"},
      {"an array", "[]", "not a JSON object"},
      {"another format", R"({"format": 2, "content_version": 1, "assets": []})", "format"},
      {"no version", R"({"format": 1, "assets": []})", "content_version"},
      {"a text version", R"({"format": 1, "content_version": "3", "assets": []})",
       "content_version"},
      {"a negative version", manifestWith("", -1), "content_version"},
      {"no asset list", R"({"format": 1, "content_version": 1})", "asset list"},
      {"a climbing path", manifestWith(asset("csv/../../save.plist")), "unsafe"},
      {"a leading climb", manifestWith(asset("../x")), "unsafe"},
      {"an absolute path", manifestWith(asset("/etc/passwd")), "unsafe"},
      {"a backslash", manifestWith(asset("csv\\\\hero.csv")), "unsafe"},
      {"a NUL", manifestWith(asset("csv/hero.csv\\u0000.png")), "unsafe"},
      {"an empty path", manifestWith(asset("")), "unsafe"},
      {"an empty part", manifestWith(asset("csv//hero.csv")), "unsafe"},
      {"a dot part", manifestWith(asset("./hero.csv")), "unsafe"},
      {"a size above the limit", manifestWith(asset("big.png", "67108865")), "above the limit"},
      {"a negative size", manifestWith(asset("a", "-1")), "no size"},
      {"a text size", manifestWith(asset("a", "\"10\"")), "no size"},
      {"a short digest", manifestWith(asset("a", "1", "abc")), "SHA-256"},
      {"an upper-case digest", manifestWith(asset("a", "1", std::string(64, 'A'))), "SHA-256"},
      {"a path twice", manifestWith(asset("a") + "," + asset("a")), "twice"},
      {"an asset that is no object", manifestWith("3"), "not an object"},
  };
  for (const Case& c : cases) {
    engine::ManifestParse parsed = parseManifest(c.json);
    EXPECT_FALSE(parsed.manifest) << c.what;
    // Matching a fragment leaves the wording free to change, yet a manifest refused for some other
    // reason still fails the case.
    EXPECT_NE(parsed.error.find(c.errorFragment), std::string::npos)
        << c.what << ": " << parsed.error;
  }
}

TEST(ContentManifestTest, TheSizeLimitIsTheCallers) {
  engine::ManifestLimits limits;
  // The limit itself is allowed: 10 passes and 11 is refused.
  limits.maxAssetSize = 10;
  EXPECT_TRUE(parseManifest(manifestWith(asset("a", "10")), limits).manifest);
  EXPECT_FALSE(parseManifest(manifestWith(asset("a", "11")), limits).manifest);
}

TEST(ContentManifestTest, SafeAssetPaths) {
  // Dots are fine inside a name, as in "a..b" and ".hidden"; only a whole part that is "." or ".."
  // is refused.
  for (const char* path : {"a", "csv/hero.csv", "sounds/bgm top.mp3", "a..b/c", ".hidden"}) {
    EXPECT_TRUE(engine::isSafeAssetPath(path)) << path;
  }
  // Besides dot parts, these cover empty parts, which a slash at either end also makes, a
  // backslash and a control character.
  for (const char* path : {"", "/", "a/", "/a", "..", "a/..", "a/./b", "a\\b", "a\tb"}) {
    EXPECT_FALSE(engine::isSafeAssetPath(path)) << path;
  }
  // The length is given because a plain literal would end at the NUL and test "a", which is an
  // accepted path.
  EXPECT_FALSE(engine::isSafeAssetPath(std::string("a\0b", 3)));
}

}  // namespace
