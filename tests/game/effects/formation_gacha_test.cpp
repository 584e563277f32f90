/*
 * Runs the party and pet stores on small tables and checks their choices, levels, effects and
 * announcements. A test's tables are written first and initializeStores() comes after them; the
 * test then acts through the PartyData, MonsterData and GachaData singletons. A stored percentage
 * such as 130 comes back from getEffect() as the factor 1.3, and 1.0 means that nothing acts.
 * Where an exact draw matters, fixNextDraw() seeds the shared random source just before
 * playGacha() uses it.
 */
#include <cstdint>

#include "EffectFixture.h"
#include "engine/core/Random.h"

namespace {

// Seeds the entropy source so that its next 32-bit draw is `wanted` modulo
// `modulus`.
void fixNextDraw(uint32_t modulus, uint32_t wanted) {
  for (uint64_t seed = 1; seed < 1000000; ++seed) {
    engine::Random::seed(seed);
    if (engine::Random::next32() % modulus == wanted) {
      // The check above used up the matching draw, so the same seed is set again to make that draw
      // the next one.
      engine::Random::seed(seed);
      return;
    }
  }
  FAIL() << "no seed found";
}

}  // namespace

class FormationTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    writeConfig();
    for (int attribute = 1; attribute <= 5; ++attribute)
      writeMonsters(attribute, {"1", "1", "1"});
    // The last five columns name the monster needed for attributes 1 to 5: party 1 wants 1, 2, 3,
    // 1, 2 and party 2 wants monster 3 throughout.
    writeParties({"1,鶴翼,1,1,2,3,1,2", "2,魚鱗,1,3,3,3,3,3"});
    writeLevels("party/party_1", {{.lv = 1, .value = "130"}, {.lv = 2, .value = "160"}});
    initializeStores();
    messages_ = &listen("ZT_EVENT_CHARA_SCENE_HEADER");
  }
  // Levelling a monster up makes it owned; choosing it is a separate step, and a formation needs
  // both.
  void own(int attribute, const char* id, bool choose) {
    MonsterData::getInstance().levelupMonster(attribute, id);
    if (choose)
      MonsterData::getInstance().chageMonster(static_cast<ZtMonsterAttributeType>(attribute), id);
  }
  // Points at the list that listen() returned by reference, so later messages show up in it and
  // clear() empties the list itself.
  std::vector<std::string>* messages_ = nullptr;
};

TEST_F(FormationTest, ACompleteFormationActsAndAnnouncesAtEveryCheck) {
  engine::ValueMap fresh = PartyData::getInstance().getParty("1");
  EXPECT_EQ(intField(fresh, "item_lv"), 1);
  EXPECT_EQ(engine::valueAt(fresh, "next_item_txt1").asString(), "text2");
  own(1, "1", true);
  own(2, "2", true);
  own(3, "3", true);
  own(4, "1", true);
  own(5, "2", true);
  PartyData& parties = PartyData::getInstance();
  parties.checkAndUpdateParty();
  parties.checkAndUpdateParty();
  EXPECT_EQ(*messages_, (std::vector<std::string>{"陣形効果、鶴翼が発動", "陣形効果、鶴翼が発動"}));
  EXPECT_EQ(engine::valueAt(parties.getSelectedParty(), "party_id").asString(), "1");
  EXPECT_DOUBLE_EQ(parties.getEffect(ZtIcCharaAtK), 1.3);  // level 1 acts at once

  messages_->clear();
  // Monster 3 is already the choice for attribute 3, so choosing it again withdraws it and breaks
  // the formation.
  MonsterData::getInstance().chageMonster(ZtMonsterAttributeType3, "3");
  parties.checkAndUpdateParty();
  parties.checkAndUpdateParty();
  // An active formation was announced at both checks, but its loss is announced just once.
  EXPECT_EQ(*messages_, (std::vector<std::string>{"陣形効果、鶴翼が消滅"}));
  EXPECT_TRUE(parties.getSelectedParty().empty());
  EXPECT_DOUBLE_EQ(parties.getEffect(ZtIcCharaAtK), 1.0);
}

// Monster 3 for all five attributes is just what party 2 asks for, so ownership is the one
// condition left unmet.
TEST_F(FormationTest, ChosenButNotOwnedCompanionsBreakAFormation) {
  for (int attribute = 1; attribute <= 5; ++attribute)
    MonsterData::getInstance().chageMonster(static_cast<ZtMonsterAttributeType>(attribute), "3");
  PartyData::getInstance().checkAndUpdateParty();
  EXPECT_TRUE(messages_->empty());
}

TEST_F(FormationTest, ChoosingAFormationTwiceTogglesIt) {
  PartyData& parties = PartyData::getInstance();
  parties.chageParty("1");
  EXPECT_EQ(intField(parties.getParty("1"), "valid_flag"), 1);
  parties.chageParty("2");
  EXPECT_EQ(intField(parties.getParty("1"), "valid_flag"), 0);
  parties.chageParty("2");
  EXPECT_TRUE(parties.getSelectedParty().empty());
  EXPECT_EQ(intField(parties.getParty("2"), "valid_flag"), 0);
}

// The pet tables differ from test to test, so SetUp() stops at the config. The last two columns of
// a pet row are rarity and weight.
class GachaTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    writeConfig();
  }
  // Pet 1 with twenty levels (enough for an eleven-draw) and pet 2 with
  // `secondLevels` levels, then the stores.
  void startWithTwoPets(const std::vector<std::string>& pets, int secondLevels) {
    writePets(pets);
    std::vector<Lv> first, second;
    for (int lv = 1; lv <= 20; ++lv)
      first.push_back({.lv = lv});
    for (int lv = 1; lv <= secondLevels; ++lv)
      second.push_back({.lv = lv});
    writeLevels("gacha/gacha_1", first);
    writeLevels("gacha/gacha_2", second);
    initializeStores();
  }
  static std::string idOf(const engine::ValueMap& pet) {
    return engine::valueAt(pet, "gacha_id").asString();
  }
};

// The weights 10, 30 and 60 add up to 100 and are laid out from the top: 90 to 99 is pet 1, 60 to
// 89 pet 2, 0 to 59 pet 3. Two draws each leave the pets below their third level, so none drops
// out and the total stays 100.
TEST_F(GachaTest, TheFirstCandidateOwnsTheTopOfTheRange) {
  writePets({"1,a,1,i,s,1,10", "2,b,1,i,s,1,30", "3,c,1,i,s,1,60"});
  for (const char* id : {"1", "2", "3"})
    writeLevels(std::string("gacha/gacha_") + id, {{.lv = 1}, {.lv = 2}, {.lv = 3}});
  initializeStores();
  struct Draw {
    uint32_t r;
    const char* pet;
  };
  for (Draw d :
       {Draw{95, "1"}, Draw{90, "1"}, Draw{89, "2"}, Draw{60, "2"}, Draw{59, "3"}, Draw{0, "3"}}) {
    fixNextDraw(100, d.r);
    EXPECT_EQ(idOf(GachaData::getInstance().playGacha(0)), d.pet) << "r = " << d.r;
  }
}

TEST_F(GachaTest, DrawsLevelPetsUpUntilThePoolIsEmpty) {
  writePets({"1,a,1,i,s,1,10", "2,b,1,i,s,5,0"});
  writeLevels("gacha/gacha_1", {{.lv = 1}, {.lv = 2}});
  writeLevels("gacha/gacha_2", {{.lv = 1}});
  initializeStores();
  GachaData& gacha = GachaData::getInstance();
  // Two levels of pet 1 and one of pet 2. The latter stays in the count to the end, as a weight of
  // 0 keeps pet 2 from being drawn.
  EXPECT_EQ(gacha.getRemainingCount(), 3);
  EXPECT_TRUE(gacha.playGacha(5).empty());  // its only candidate weighs 0
  engine::ValueMap first = gacha.playGacha(0);
  EXPECT_EQ(intField(first, "item_lv"), 1);
  EXPECT_EQ(intField(first, "valid_flag"), 1);
  EXPECT_EQ(intField(gacha.playGacha(0), "item_lv_max_flag"), 1);
  EXPECT_EQ(gacha.getRemainingCount(), 1);
  EXPECT_TRUE(gacha.playGacha(0).empty());
  EXPECT_EQ(gacha.getRemainingCount(), 1);
}

TEST_F(GachaTest, TheEleventhDrawIsRareWhenTheFirstTenWereNot) {
  // A rare pet of weight 1 beside a common one of weight 1000.
  startWithTwoPets({"1,a,1,i,s,1,1000", "2,r,1,i,s,4,1"}, 2);
  std::vector<engine::ValueMap> results = GachaData::getInstance().playGacha11();
  ASSERT_EQ(results.size(), 11u);
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(idOf(results[i]), "1") << "draw " << i;
  EXPECT_EQ(idOf(results[10]), "2");
  // Each copy keeps the level it had right after its draw.
  EXPECT_EQ(intField(results[0], "item_lv"), 1);
  EXPECT_EQ(intField(results[9], "item_lv"), 10);
  // Each draw uses up one of the 20 + 2 levels: ten from pet 1 and one from pet 2.
  EXPECT_EQ(GachaData::getInstance().getRemainingCount(), 22 - 11);
}

TEST_F(GachaTest, TheEleventhDrawIsOrdinaryAfterARarePet) {
  // Rarity 5 fills the first ten; a favoured eleventh would be the rarity-4 pet.
  startWithTwoPets({"1,a,1,i,s,5,1000", "2,r,1,i,s,4,1"}, 2);
  std::vector<engine::ValueMap> results = GachaData::getInstance().playGacha11();
  ASSERT_EQ(results.size(), 11u);
  EXPECT_EQ(idOf(results[10]), "1");
}

TEST_F(GachaTest, TheEleventhDrawFallsBackWhenNoRarePetRemains) {
  // Pet 2 gets a single level, so one level-up takes it out of the pool and all eleven draws fall
  // to pet 1.
  startWithTwoPets({"1,a,1,i,s,1,10", "2,r,1,i,s,4,10"}, 1);
  GachaData::getInstance().levelupGacha("2");  // the rare pet is at its last level
  std::vector<engine::ValueMap> results = GachaData::getInstance().playGacha11();
  ASSERT_EQ(results.size(), 11u);
  EXPECT_EQ(idOf(results[10]), "1");
}

TEST_F(GachaTest, OnlyTheChosenPetActs) {
  writePets({"1,a,1,i,s,1,10", "2,b,1,i,s,1,10"});
  writeLevels("gacha/gacha_1", {{.lv = 1, .value = "140"}, {.lv = 2}});
  writeLevels("gacha/gacha_2", {{.lv = 1, .value = "200"}, {.lv = 2}});
  initializeStores();
  GachaData& gacha = GachaData::getInstance();
  gacha.levelupGacha("1");
  gacha.levelupGacha("2");
  // Both pets have a level but neither is chosen, so the factor stays 1.0. Choosing pet 1 gives
  // 140 / 100 = 1.4, with nothing from pet 2's 200.
  EXPECT_DOUBLE_EQ(gacha.getEffect(ZtIcCharaAtK), 1.0);
  gacha.chageGacha("1");
  EXPECT_DOUBLE_EQ(gacha.getEffect(ZtIcCharaAtK), 1.4);
  EXPECT_EQ(intField(gacha.getGacha("2"), "valid_flag"), 0);
}
