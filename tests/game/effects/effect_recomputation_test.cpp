// The recomputation against the rules computed the plain way, entry by entry
// from the documents and level tables, with the same draws, before and after
// every kind of store change: whatever the recomputation keeps between runs
// must never show a store as it was.
#include <functional>

#include "EffectFixture.h"
#include "engine/core/Random.h"
#include "frame/Common.h"
#include "frame/Csv.h"

namespace {

// The match runs one way. An entry numbered 13 also counts for types 6 and 9, and one numbered 14
// for types 2 and 10, but a query for type 13 is answered only by entries numbered 13.
bool countsFor(int own, int type) {
  return own == type || (own == 13 && (type == 6 || type == 9)) ||
         (own == 14 && (type == 2 || type == 10));
}

// Two ends at zero or below mean no limit. Otherwise both ends are included, so 2 to 5 admits
// stage 2 and stage 5, while a start of 2 with an end of 0 admits no stage.
bool inRange(int start, int end, int stage) {
  return (start <= 0 && end <= 0) || (start <= stage && stage <= end);
}

// One store's factor for a type, read straight from its document.
double plainStoreEffect(EffectItemStore& store, int type) {
  using engine::valueAt;
  const int stage = AppData::getInstance().getNowStageMain();
  const bool selects = store.effectConfig().selection != EffectSelection::None;
  // A store without an acting entry returns exactly 1.0, the value plainCombined() compares with.
  double r = 1.0;
  store.forEachEntry([&](engine::ValueMap& entry) {
    if (valueAt(entry, "valid_flag").asInt() == 0) return;
    if (selects && valueAt(entry, "selected_flag").asInt() == 0) return;
    if (!countsFor(valueAt(entry, "item_config_no").asInt(), type)) return;
    engine::ValueMap row = store.levelInfo(store.attributeOf(entry),
                                           valueAt(entry, store.effectConfig().idKey).asString(),
                                           valueAt(entry, "item_lv").asInt());
    // A threshold above 1 holds the entry back until its count reaches it: with 3, counts 0 to 2
    // are skipped and 3 acts. Thresholds 0 and 1 hold nothing back, and types 16 and 34 act
    // whatever the count.
    if (type != 16 && type != 34 && valueAt(row, "item_turn").asInt() > 1 &&
        valueAt(entry, "item_use_count").asDouble() < valueAt(row, "item_turn").asDouble())
      return;
    if (!inRange(valueAt(row, "item_stage_start").asInt(), valueAt(row, "item_stage_end").asInt(),
                 stage))
      return;
    // The roll comes after the other tests, so a rejected entry uses up no random number; rolling
    // earlier would shift the later draws. Only 1 to 99 rolls: at 30 the rolls 1 to 30 act, while
    // 0 and 100 act without a roll.
    int probability = valueAt(row, "item_probability").asInt();
    if (probability >= 1 && probability <= 99 && Common::getInstance().rand(1, 100) > probability)
      return;
    // Values are percentages that multiply: 150 with a booster of 150 and a kept value of 125
    // gives 1.5 * 1.5 * 1.25 = 2.8125.
    r *= valueAt(row, "item_value").asDouble() / 100.0;
    double booster = valueAt(entry, "other_item_value").asDouble();
    if (booster > 0) r *= booster / 100.0;
    // The kept value carries its own stage range, so it can be idle while its entry acts.
    const engine::ValueMap& kept = valueAt(entry, "riset_other_item_value").asMap();
    if (!kept.empty() && inRange(valueAt(kept, "item_stage_start").asInt(),
                                 valueAt(kept, "item_stage_end").asInt(), stage))
      r *= valueAt(kept, "item_value").asDouble() / 100.0;
  });
  // A zero product counts as no effect, except for type 16, which passes the zero on. This has to
  // precede the inversion below, which would divide by it.
  if (r == 0.0) return type == 16 ? 0.0 : 1.0;
  // Types 2, 10 and 14 shrink what they apply to: a product of 1.25 becomes 0.8.
  return type == 2 || type == 10 || type == 14 ? 1.0 / r : r;
}

// The order is part of the rules: it fixes the sequence of the draws, and plainCombined() treats
// the first store apart from the others.
std::vector<EffectItemStore*> stores() {
  return {&ItemData::getInstance(), &MagicData::getInstance(), &MonsterData::getInstance(),
          &PartyData::getInstance(), &GachaData::getInstance()};
}

double plainCombined(int type) {
  double p = 1.0, q = 1.0;
  int n = 0;
  bool first = true;
  for (EffectItemStore* store : stores()) {
    double e = plainStoreEffect(*store, type);
    // p takes positive factors only and n counts them, including factors of exactly 1.0.
    if (e > 0) p *= e, ++n;
    // q takes the first store's factor whatever it is, and from the other stores those that differ
    // from 1.0. It can differ from p only when a factor is not positive.
    if (first || e != 1.0) q *= e;
    first = false;
  }
  double result = (type == 2 || type == 10 || type == 14) && n > 1 ? q : p;
  return result == 0.0 && type != 16 ? 1.0 : result;
}

// The seventeen factors in getter order.
std::vector<double> plainRecord() {
  std::vector<double> record;
  // The types are computed in ascending order because each may draw random numbers; another order
  // would give the same seed to different rolls.
  for (int type = 1; type <= 15; ++type)
    record.push_back(plainCombined(type));
  // Type 16 is asked of the items alone and skips plainCombined(). It comes after type 15 and
  // before 35, in the draws as well as in the record.
  record.push_back(plainStoreEffect(ItemData::getInstance(), 16));
  record.push_back(plainCombined(35));
  return record;
}

// Each position must match the one in plainRecord(), since the two vectors are compared element by
// element: the sixteenth is type 16 and the last is type 35.
std::vector<double> recordOf(const EffectData& e) {
  return {e.getCharaAtK(),
          e.getCharaAtkSpeed(),
          e.getCharaCritical(),
          e.getCharaCriticalAtk(),
          e.getCharaGet(),
          e.getCharaGetCurrencyId1(),
          e.getCharaGetCurrencyId2(),
          e.getCharaEnemy(),
          e.getQuestGetCurrencyId1(),
          e.getQuestTime(),
          e.getQuestGet(),
          e.getRisetGetCurrencyId2(),
          e.getGameGetCurrencyId1(),
          e.getGameTime(),
          e.getAutoQuestGetCurrencyId1(),
          e.getCharaAtK2(),
          e.getRisetGetCurrencyId2_2()};
}

}  // namespace

class RecomputationTest : public EffectTest {
 protected:
  // Eight items (chances, a random configuration counted per kill, a stage
  // range, a timed one, the rosary, one never bought), three shop entries,
  // companions of two attributes, two formations and two pets.
  void SetUp() override {
    EffectTest::SetUp();
    writeConfig();
    writeItemLevels("150", "160");
    writeLevels("item/item_2", {{.lv = 1, .value = "130", .turn = 2, .probability = 50}});
    writeLevels("item/item_3", {{.lv = 1, .value = "120", .stageStart = 2, .stageEnd = 5}});
    writeLevels("item/item_4", {{.lv = 1, .value = "200", .probability = 30}});
    writeLevels("item/item_5", {{.lv = 1, .value = "300", .turn = 3}});
    writeLevels("item/item_6", {{.lv = 1, .value = "110"}});
    writeLevels("item/item_7", {{.lv = 1, .value = "125", .turn = 1}});
    // Item 8 has no level table yet; it acts at a level without a row.
    writeItems({"1", "1+2+3", "13", "14", "16", "6", "1+2", "10"},
               {"0", "0", "0", "0", "0", "2", "0", "0"});
    writeShop({"1,shop1,1", "2,shop2,35", "3,shop3,12"});
    writeLevels("magic/magic_1", {{.lv = 1, .value = "120"}});
    writeLevels("magic/magic_2", {{.lv = 1, .value = "140"}});
    writeLevels("magic/magic_3", {{.lv = 1, .value = "115", .probability = 70}});
    writeMonsters(1, {"1", "2"});
    writeLevels("summons/summons1_1", {{.lv = 1, .value = "150"}, {.lv = 2, .value = "170"}});
    writeLevels("summons/summons1_2", {{.lv = 1, .value = "120"}});
    writeMonsters(2, {"10"});
    writeLevels("summons/summons2_1", {{.lv = 1, .value = "200", .probability = 50}});
    writeParties({"1,p1,10,1,1,1,1,1", "2,p2,3,1,1,1,1,1"});
    writeLevels("party/party_1", {{.lv = 1, .value = "200"}, {.lv = 2, .value = "250"}});
    writeLevels("party/party_2", {{.lv = 1, .value = "105"}});
    writePets({"1,pet1,4,i,s,3,10", "2,pet2,1,i,s,3,10"});
    writeLevels("gacha/gacha_1", {{.lv = 1, .value = "130"}});
    writeLevels("gacha/gacha_2", {{.lv = 1, .value = "140", .probability = 40}});
    // The tables above are on disk before the stores open, and the purchases and choices below
    // need the opened stores.
    initializeStores();
    for (int id = 1; id <= 8; ++id)
      ItemData::getInstance().levelupItem(std::to_string(id));
    for (const char* id : {"1", "2", "3"})
      MagicData::getInstance().levelupItem(id);
    MonsterData::getInstance().levelupMonster(1, "1");
    MonsterData::getInstance().levelupMonster(1, "2");
    MonsterData::getInstance().levelupMonster(2, "1");
    // Both companions of attribute 1 are owned, but only the chosen one acts; the second waits for
    // the later change of choice.
    MonsterData::getInstance().chageMonster(ZtMonsterAttributeType1, "1");
    MonsterData::getInstance().chageMonster(ZtMonsterAttributeType2, "1");
    PartyData::getInstance().chageParty("1");
    GachaData::getInstance().levelupGacha("1");
    GachaData::getInstance().levelupGacha("2");
    GachaData::getInstance().chageGacha("1");
    // Item 8 holds level 1 of a table the content lacks, as a save from
    // other content would.
    item("8")["item_lv"] = 1;
  }

  // Only the first item's table is written through here, because the content merge rewrites it
  // with other values.
  void writeItemLevels(const std::string& first, const std::string& second) {
    writeLevels("item/item_1", {{.lv = 1, .value = first}, {.lv = 2, .value = second}});
  }

  // The record after update() and the plain computation, each from the same
  // seed, several times (the chances differ from seed to seed).
  void expectTheRecordOfTheRules(const std::string& after) {
    // Six runs on an unchanged store also show that one recomputation leaves nothing behind that
    // alters the next.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      engine::Random::seed(seed);
      std::vector<double> expected = plainRecord();
      // One more number drawn after each computation reveals how many were consumed before it: a
      // single extra or missing roll makes the two differ, even if the factors agree.
      uint32_t nextAfterPlain = engine::Random::next32();
      engine::Random::seed(seed);
      EffectData::getInstance().update(1.0f);
      // The doubles are compared exactly, so the factors have to be multiplied in an order that
      // gives the same rounding.
      EXPECT_EQ(recordOf(EffectData::getInstance()), expected) << after << ", seed " << seed;
      EXPECT_EQ(engine::Random::next32(), nextAfterPlain) << after << ": the same draws";
    }
  }

  // The reference points into the live list, so a write through it bypasses the store's methods.
  // The id must exist, as the result of the search is dereferenced at once.
  engine::ValueMap& item(const std::string& id) {
    return *ItemData::getInstance().findEntry(0, id);
  }
};

// The changes accumulate: each one starts from the state the previous one left, so their order
// matters.
TEST_F(RecomputationTest, EveryRecomputationFollowsTheStoresThroughEveryChange) {
  struct Change {
    std::string name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"the purchases", [] {}},
      {"level-ups",
       [] {
         // The second rows now apply: 160 for the item, 170 for the companion and 250 for the
         // formation.
         ItemData::getInstance().levelupItem("1");
         MonsterData::getInstance().levelupMonster(1, "1");
         PartyData::getInstance().levelupParty("1");
       }},
      {"kills counted (thresholds reached, turns fired, random effects re-drawn)",
       [] {
         for (int kill = 0; kill < 3; ++kill)
           EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
       }},
      {"a move to stage 3", [this] { goToStage(3); }},
      {"a booster and a kept value written into the lists",
       [this] {
         // Item 6 is worth 110, so with this booster its factor becomes 1.1 * 1.5 = 1.65.
         item("6")["other_item_value"] = 150.0;
         // Starting from a real level row gives the kept value the stage fields that are read
         // along with it.
         engine::ValueMap kept = MagicData::getInstance().levelInfo(0, "1", 1);
         kept["item_value"] = "125";
         (*MagicData::getInstance().findEntry(0, "1"))["riset_other_item_value"] = kept;
       }},
      {"a reincarnation reset",
       [] {
         for (EffectItemStore* store : stores())
           store->reInitialize();
       }},
      {"choices changed",
       [] {
         MonsterData::getInstance().chageMonster(ZtMonsterAttributeType1, "2");
         GachaData::getInstance().chageGacha("2");
         PartyData::getInstance().chageParty("1");  // off again
       }},
      {"the timed item expired",
       [] {
         // The item lasts 2 seconds and still acts when none remain, so it takes a third call to
         // end it.
         for (int second = 0; second < 3; ++second)
           ItemData::getInstance().updateConsumptionItem();
       }},
      {"a content merge with new values and a new order",
       [this] {
         writeItemLevels("155", "165");
         // The first two configurations change places, so entries known by the same ids now count
         // for other types.
         writeItems({"1+2+3", "1", "13", "14", "16", "6", "1+2", "10"});
         // The tables read earlier are dropped first, so that the updates below work from the
         // rewritten files.
         Csv::forgetAll();
         ItemData::getInstance().update();
         MagicData::getInstance().update();
       }},
      {"a missing level table that arrives",
       [this] { writeLevels("item/item_8", {{.lv = 1, .value = "400"}}); }},
      {"an edit of an entry through the live list", [this] { item("3")["item_lv"] = 5; }},
      {"a restart on the saved files",
       [this] {
         restartOnSameFiles();
         initializeStores();
         goToStage(3);
       }},
  };
  for (const Change& change : changes) {
    change.apply();
    expectTheRecordOfTheRules("after " + change.name);
  }
}

TEST_F(RecomputationTest, AStoreAnswersAloneAsInTheRecomputation) {
  for (EffectItemStore* store : stores()) {
    // Types 16 and 34 are asked of each store here, although the record takes 16 from the items
    // alone and leaves 34 out.
    for (int type : {1, 2, 6, 10, 13, 14, 16, 34, 35}) {
      engine::Random::seed(static_cast<uint64_t>(type));
      double expected = plainStoreEffect(*store, type);
      engine::Random::seed(static_cast<uint64_t>(type));
      EXPECT_EQ(store->getEffect(static_cast<ZtItemConfigType>(type)), expected)
          << store->effectConfig().storeName << ", type " << type;
    }
  }
}
