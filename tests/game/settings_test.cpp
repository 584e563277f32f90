/*
 * Checks that settings come from a packaged property list, that a copy in the writable directory
 * overrides it for the keys it holds, and that a damaged copy leaves the packaged values in force.
 * The first two tests write both files before they ask for the settings; the last one reads the
 * shipped file directly.
 */
#include "frame/Settings.h"

#include <cstdio>

#include "TestEnvironment.h"

namespace {

std::string plistWith(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
         "</dict></plist>\n";
}

std::string readPackaged(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  // A file that cannot be opened gives an empty string, so the caller's search for the key fails
  // as an ordinary test failure.
  if (!file) return {};
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace

class SettingsTest : public GameTest {};

TEST_F(SettingsTest, WritableCopyOverridesThePackagedOneKeyByKey) {
  writeContent("settings.plist", plistWith("<key>server</key><string>http://a</string>"
                                           "<key>tolerance</key><real>0.5</real>"));
  writeFile(writable() + "settings.plist", plistWith("<key>server</key><string>http://b</string>"));
  Settings& settings = Settings::getInstance();
  EXPECT_EQ(settings.getString("server"), "http://b");
  EXPECT_DOUBLE_EQ(settings.getDouble("tolerance"), 0.5);
  EXPECT_EQ(settings.getString("absent", "fallback"), "fallback");
  EXPECT_FALSE(settings.has("absent"));
}

TEST_F(SettingsTest, DamagedOverrideIsIgnoredWithALogLine) {
  writeContent("settings.plist", plistWith("<key>server</key><string>http://a</string>"));
  // The text breaks off inside the key element, so the override cannot be parsed.
  writeFile(writable() + "settings.plist", "<plist><dict><key>server");
  EXPECT_EQ(Settings::getInstance().getString("server"), "http://a");
  EXPECT_TRUE(logContains("damaged"));
}

TEST(ShippedSettingsTest, CarryTheVideoServiceKey) {
  // The packaged settings file must keep the key the host's video service expects.
  std::string text = readPackaged(ZENTREL_CONTENT_DIR "/settings.plist");
  EXPECT_NE(text.find("<key>movie_reward_key</key>"), std::string::npos);
}
