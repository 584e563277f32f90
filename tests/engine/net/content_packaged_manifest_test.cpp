// The packaged manifest must list the packaged master tables as they are:
// a table edited without running `zentrel-content package` fails here.
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/net/ContentPublish.h"
#include "engine/net/Manifest.h"

namespace {

TEST(ContentPackagedManifestTest, ListsEveryPackagedTableWithItsDigest) {
  const std::string content = ZENTREL_CONTENT_DIR;
  auto read = engine::Files::getInstance().readFileAt(content + "/res/local.manifest");
  ASSERT_EQ(read.status, engine::ReadStatus::Ok);
  engine::ManifestParse packaged = engine::parseManifest(read.text);
  ASSERT_TRUE(packaged.manifest) << packaged.error;
  engine::PublishResult tables =
      engine::describePackagedTables(content, packaged.manifest->contentVersion);
  ASSERT_TRUE(tables.ok) << tables.error;
  ASSERT_FALSE(tables.manifest.assets.empty());
  EXPECT_EQ(engine::writeManifest(*packaged.manifest), engine::writeManifest(tables.manifest))
      << "run: zentrel-content package content --version " << packaged.manifest->contentVersion;
}

}  // namespace
