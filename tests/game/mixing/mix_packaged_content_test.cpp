// The shipped mix tables and the store agree: every column is where the store
// reads it, every recipe names pieces that exist and a method that can be
// picked, and every material belongs to a business.
#include <set>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"
#include "state/AppData.h"

namespace {

// Gathers each log line above Info level while the stores load the shipped content, so that a
// table row the stores complain about fails the test even if no check below looks at it.
class MixPackagedContentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR});
    // The sink has to be in place before the stores are initialized, or what they log while
    // loading is lost. It stores a copy as a string because line is only a view.
    engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Info) complaints_.emplace_back(line);
    });
  }
  std::vector<std::string> complaints_;
};

TEST_F(MixPackagedContentTest, TheShippedTablesBuildACompleteStore) {
  AppData::getInstance().initialize();
  QuestData::getInstance().initialize();
  MixItemData& mix = MixItemData::getInstance();
  mix.initialize();
  for (const std::string& line : complaints_)
    ADD_FAILURE() << line;

  std::set<std::string> businesses;
  for (const engine::Value& quest : QuestData::getInstance().getQuestList())
    businesses.insert(engine::valueAt(quest.asMap(), "quest_id").asString());
  const engine::ValueVector& materials = mix.getMixItemList(ztMixItemTypeMaterial);
  const engine::ValueVector& items = mix.getMixItemList(ztMixItemTypeItem);
  // An empty list would let the loops below pass without checking a single row.
  ASSERT_FALSE(materials.empty());
  ASSERT_FALSE(items.empty());
  for (const engine::Value& value : materials) {
    const engine::ValueMap& material = value.asMap();
    std::string id = engine::valueAt(material, "item_id").asString();
    SCOPED_TRACE(id);
    EXPECT_NE(id.find('m'), std::string::npos);
    // An id such as mi1 passes the check above and fails here, which keeps material ids apart from
    // item ids.
    EXPECT_EQ(id.find('i'), std::string::npos);
    EXPECT_GT(engine::valueAt(material, "drop_second").asInt(), 0);
    // The ids are compared as text, so a drop_quest_id of 01 would not match a quest_id of 1.
    EXPECT_TRUE(businesses.count(engine::valueAt(material, "drop_quest_id").asString()));
    EXPECT_FALSE(engine::valueAt(material, "item_name").asString().empty());
  }
  for (const engine::Value& value : items) {
    const engine::ValueMap& item = value.asMap();
    std::string id = engine::valueAt(item, "item_id").asString();
    SCOPED_TRACE(id);
    EXPECT_NE(id.find('i'), std::string::npos);
    int method = engine::valueAt(item, "mix_method").asInt();
    EXPECT_TRUE(method >= 1 && method <= 4) << method;
    EXPECT_FALSE(engine::valueAt(item, "mix_hints").asString().empty());
    for (const char* cell : {"mix1", "mix2", "mix3"}) {
      std::string piece = engine::valueAt(item, cell).asString();
      // An empty cell is allowed, since a recipe may need fewer than three pieces; a filled one
      // must be an id the store can find.
      if (!piece.empty()) {
        EXPECT_NE(mix.getMixItem(piece), nullptr) << cell << " " << piece;
      }
    }
    int currency = engine::valueAt(item, "item_buy_currency_id").asInt();
    EXPECT_TRUE(currency >= 1 && currency <= 3) << currency;
  }
}

}  // namespace
