// The gacha screen and its draw animations, headless on the packaged content
// through the real nodes: opened by its tab, draws paid or refused, whole
// animations run on the virtual clock, animations cut short by another page,
// the choice of the pet on the field, and the pet list scrolled to its end.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "battle/GachaPetNode.h"
#include "battle/MainSceneTags.h"
#include "effects/Gacha11AnimationLayer.h"
#include "effects/Gacha11AnimationResultLayer.h"
#include "effects/GachaAnimationLayer.h"
#include "effects/GachaData.h"
#include "effects/GachaListCell.h"
#include "effects/GachaListLayer.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/audio/SilentAudio.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "frame/Sound.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"
#include "state/AppData.h"

namespace {

using namespace gacha_animation;

// Where openGacha taps to bring up the screen. If the tab bar's layout changes, this point has to
// follow it, or every test here fails at its first step.
constexpr engine::Point kGachaTab{120.0f, 75.0f};
constexpr engine::Point kScreenCentre{160.0f, 284.0f};

// Counts the custom events of the given names while it lives.
class EventCounter {
 public:
  // Each listener captures its name by copy, because the vector is gone once the constructor
  // returns. It also captures this and registers it as the owner, so that the destructor can take
  // all the listeners away in one call.
  explicit EventCounter(std::vector<std::string> names) {
    for (const std::string& name : names)
      engine::EventDispatcher::getInstance().listen(
          name, [this, name](const engine::Value*) { ++counts_[name]; }, this);
  }
  ~EventCounter() { engine::EventDispatcher::getInstance().removeListenersOf(this); }
  // A copy would have no listeners of its own, since those registered point at the original
  // object, so copying is ruled out.
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;

  // Looks up with find so that reading a count leaves the map as it is. An event that was not sent
  // reads 0, and so does a name the counter was not given, so a misspelt name would satisfy an
  // expectation of 0.
  int operator[](const std::string& name) const {
    auto found = counts_.find(name);
    return found == counts_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, int> counts_;
};

// The events a draw may send. Tests that count draw events pass this whole list, so any further
// event they check must be added here first, or its count stays 0.
const char* const kDrawEvents[] = {"ZT_EVENT_BATTLE_STOP", "ZT_EVENT_BATTLE_RESTART",
                                   "ZT_EVENT_SHOP_MOVE_SHOW", "ZT_EVENT_CHANGE_PET",
                                   "ZT_EVENT_GACHA_LIST_RELOAD"};

// A reference to the live list, not a copy: what a test writes through it is what the data object
// then holds.
engine::ValueVector& pets() {
  return GachaData::getInstance().getGachaList();
}

// Each draw raises one pet by one level, so comparing this sum before and after shows how many
// draws were credited without knowing which pets came: 1 more for a single draw, 11 more for an
// eleven-fold one.
int levelSum() {
  int sum = 0;
  for (const engine::Value& pet : pets())
    sum += engine::valueAt(pet.asMap(), "item_lv").asInt();
  return sum;
}

// Every pet but `id` out of the pool, as at its last level, so a draw can
// only bring `id` (which must be below its last level).
void leaveOnlyInPool(const std::string& id) {
  // Both values of the flag are written, so a second call with another id puts that pet back into
  // the pool and takes the earlier one out. The levels themselves are not touched.
  for (engine::Value& value : pets()) {
    engine::ValueMap& pet = value.asMap();
    pet["item_lv_max_flag"] = engine::valueAt(pet, "gacha_id").asString() == id ? 0 : 1;
  }
}

// The text of a board's label of that name; "" (and a failure) without one.
std::string textOf(const engine::Node* board, const char* name) {
  // Accepts a null board, so callers can pass the result of a lookup directly. The failure is a
  // non-fatal one: the test goes on and compares against the empty text.
  auto* label = board ? board->getChildByName<engine::Label>(name) : nullptr;
  if (!label) {
    ADD_FAILURE() << "no label " << name;
    return "";
  }
  return label->getText();
}

Bigint gems() {
  return AppData::getInstance().getGem();
}

// Brings the balance to an exact amount in two moves: spend all that is held, then add. With 12
// gems held, setGems(500) spends 12 and adds 500. The balance passes through its decimal text into
// a double, which is exact for whole numbers up to 2^53.
void setGems(int amount) {
  AppData& app = AppData::getInstance();
  app.useGem(std::stod(app.getGem().toString()));
  app.addGem(amount);
}

// Shared helpers for driving the screen. They look nodes up again at each call instead of keeping
// pointers, because pages, animations and rows come and go while a test runs.
class GachaListTest : public MainSceneFixture {
 protected:
  // The base fixture has to be set up before the game is started. The half second then lets the
  // main scene run before the first tap.
  void SetUp() override {
    MainSceneFixture::SetUp();
    startGame();
    step(0.5);
  }

  GachaListLayer* screen() const { return find<GachaListLayer>(GachaListLayer::kTag); }

  // The expectation does not stop the test, so a failed opening returns null and callers that use
  // the pointer assert it first. The frame after the tap gives the scene time to put the page in
  // place.
  GachaListLayer* openGacha() {
    tap(kGachaTab);
    stepFrames(1);
    GachaListLayer* gacha = screen();
    EXPECT_NE(gacha, nullptr) << "the gacha tab opened no gacha screen";
    return gacha;
  }

  // The node that holds whatever draw animation is being shown. It is null when none is, which the
  // tests use as the sign that an animation has ended or did not start.
  engine::Node* host() const {
    MainScene* main = scene();
    return main ? main->getChildByName(GachaListLayer::kAnimationHost) : nullptr;
  }

  // The first direct child of the host that is a T, or null. The pointer is good only while that
  // layer is shown: the tap that ends an animation removes the host as well, so nothing may be
  // read through it afterwards.
  template <typename T>
  T* animation() const {
    engine::Node* shown = host();
    if (!shown) return nullptr;
    for (const auto& child : shown->getChildren()) {
      if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
    }
    return nullptr;
  }

  // Steps frame by frame until `done` holds, at most `limit` seconds.
  bool stepUntil(const std::function<bool()>& done, double limit = 10.0) {
    // The condition is tested before each frame, so one that already holds costs no time, and the
    // clock stops on the first frame where it holds. That lets a test catch a short state which a
    // fixed wait could step over.
    for (double waited = 0.0; waited < limit && !done(); waited += kFrame)
      stepFrames(1);
    // Asked once more after the loop, so that a condition met by the very last frame still counts
    // as success.
    return done();
  }

  // Taps the middle of the screen and runs one frame, so a state read right after it already
  // reflects the tap.
  void tapScreen() {
    tap(kScreenCentre);
    stepFrames(1);
  }

  static engine::SilentAudio& audio() { return *engine::currentSilentAudio(); }

  // Compares only the end of each requested path, so callers can give a bare file name. The
  // requests pile up until clearRequests, so without clearing, a sound from an earlier draw also
  // counts.
  static bool effectPlayed(const std::string& file) {
    for (const engine::AudioRequest& request : audio().requestsOf(engine::AudioOp::PlayEffect)) {
      // The length is checked first because the subtraction below is unsigned: for a 5-character
      // path and the 12 characters of "se_gacha.mp3" it would wrap round to a huge position, and
      // compare would throw.
      if (request.path.size() >= file.size() &&
          request.path.compare(request.path.size() - file.size(), file.size(), file) == 0)
        return true;
    }
    return false;
  }

  // Null without a screen, and also for a row that has no cell at the moment, as happens to rows
  // scrolled out of view. Fetch the row again after scrolling or reloading.
  GachaListCell* row(std::ptrdiff_t idx) const {
    GachaListLayer* gacha = screen();
    return gacha ? dynamic_cast<GachaListCell*>(gacha->tableView()->cellAt(idx)) : nullptr;
  }

  // The id of the chosen pet, "" for none.
  static std::string chosenPet() {
    return engine::valueAt(GachaData::getInstance().getSelectedGacha(), "gacha_id").asString();
  }

  // Whether the pet on the field is the figure of that pet.
  bool petOnField(const std::string& id) const {
    // A pet's figure is recognised by its animation name, built as "chara" followed by the pet's
    // chara_ss_id. With no pet on the field the answer is false.
    auto* pet = find<GachaPetNode>(MainSceneTag::kPet);
    const std::string figure =
        "chara" + engine::valueAt(GachaData::getInstance().getGacha(id), "chara_ss_id").asString();
    return pet && pet->getAnimationName() == figure;
  }

  // Plays a single draw from its start to its end, tapping where it waits.
  void playSingleToEnd() {
    // Needs a single draw already on screen. The first tap turns the result into its details and
    // the second closes the animation. A failing ASSERT leaves this helper only, not the test that
    // called it.
    auto* layer = animation<GachaAnimationLayer>();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(stepUntil([&] { return layer->state() == GachaAnimationLayer::kStateResult; }));
    tapScreen();
    ASSERT_EQ(layer->state(), GachaAnimationLayer::kStateDetails);
    tapScreen();
    EXPECT_EQ(host(), nullptr);
  }

  void playElevenToEnd() {
    // Works from the balls as well as from the results, since it first waits for the result layer
    // to appear. That one layer then shows all eleven results in turn, two taps each: one for the
    // details and one to move on.
    ASSERT_TRUE(stepUntil([&] { return animation<Gacha11AnimationResultLayer>() != nullptr; }));
    auto* results = animation<Gacha11AnimationResultLayer>();
    for (size_t i = 0; i < 11; ++i) {
      ASSERT_TRUE(stepUntil([&] {
        return results->state() == Gacha11AnimationResultLayer::kStateResult;
      })) << "result "
          << i;
      // The index must advance by exactly one per pair of taps. A skipped or repeated result would
      // show here and not just as a wrong total.
      EXPECT_EQ(results->index(), i);
      tapScreen();
      ASSERT_EQ(results->state(), Gacha11AnimationResultLayer::kStateDetails);
      tapScreen();
    }
    EXPECT_EQ(host(), nullptr);
  }
};

TEST_F(GachaListTest, OpensByItsTabWithTheDrawButtonsAndThePets) {
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  EXPECT_TRUE(screen_test::shows(gacha->frame(), "bord_gacha.png"));
  EXPECT_TRUE(screen_test::shows(gacha->singleButton()->getNormalSprite(), "btn_gacha1.png"));
  EXPECT_TRUE(screen_test::shows(gacha->elevenButton()->getNormalSprite(), "btn_gacha2.png"));
  EXPECT_TRUE(gacha->singleButton()->isEnabled());
  EXPECT_TRUE(gacha->elevenButton()->isEnabled());
  EXPECT_TRUE(gacha->isRefreshing());
  // Searches the nodes below the screen for a label with exactly this text, so a change of even
  // one character in the message fails the test.
  EXPECT_NE(screen_test::firstBelow(
                gacha,
                [](engine::Node* node) {
                  auto* text = dynamic_cast<engine::Label*>(node);
                  return text &&
                         text->getText() == "ガチャでガチャキャラを手に入れたりレベルが上がったり!";
                }),
            nullptr);
  // Counts the rows the table knows of, not the cells it has built. Rows far from the view are
  // counted too, although cellAt gives null for them.
  EXPECT_EQ(gacha->tableView()->loadedCellCount(), static_cast<std::ptrdiff_t>(pets().size()));

  // A pet never drawn: dark board and picture, "????", no stars, no button.
  GachaListCell* first = row(0);
  ASSERT_NE(first, nullptr);
  engine::Node* board = first->board();
  EXPECT_TRUE(screen_test::shows(board, "bord_1_off.png"));
  EXPECT_EQ(textOf(board, gacha_card::kNameLabel), "????");
  EXPECT_EQ(textOf(board, gacha_card::kNextLabel), "????");
  EXPECT_EQ(textOf(board, gacha_card::kLevelLabel), "Lv.0");
  // The tint multiplies the picture's colours, so 42 of 255 in each channel leaves it at about a
  // sixth of its brightness.
  EXPECT_EQ(board->getChildByName(gacha_card::kPictureNode)->getColor(), (engine::Rgb{42, 42, 42}));
  for (int rank = 1; rank <= gacha_card::kStarCount; ++rank)
    EXPECT_FALSE(board->getChildByName(gacha_card::starName(rank))->isVisible()) << rank;
  EXPECT_FALSE(first->chooseButton()->isVisible());
  EXPECT_FALSE(first->chooseButton()->isEnabled());
  // The message after << is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// One kind of draw: which button starts it, what it costs and how many levels it gives.
struct DrawCase {
  const char* name;
  bool eleven;
  int price;
  int draws;
};

// The eleven-fold draw gives eleven levels for the price of ten single ones, so price and count
// need separate fields: neither follows from the other.
const DrawCase kDraws[] = {{"Single", false, 500, 1}, {"Eleven", true, 5000, 11}};

// The test framework finds this overload by the type's namespace and prints the case's name in
// place of its raw bytes.
void PrintTo(const DrawCase& draw, std::ostream* out) {
  *out << draw.name;
}

class GachaDrawTest : public GachaListTest, public ::testing::WithParamInterface<DrawCase> {
 protected:
  engine::Button* button(GachaListLayer* gacha) const {
    return GetParam().eleven ? gacha->elevenButton() : gacha->singleButton();
  }
};

TEST_P(GachaDrawTest, EnoughJewelsDrawChargeAndStopTheBattle) {
  const DrawCase& draw = GetParam();
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  // Seven more than the price, so that the balance left over is neither zero nor the starting one:
  // 507 - 500 and 5007 - 5000 both leave 7.
  setGems(draw.price + 7);
  const int before = levelSum();
  const int remaining = GachaData::getInstance().getRemainingCount();
  EventCounter events({std::begin(kDrawEvents), std::end(kDrawEvents)});

  // No frame is stepped before the checks below. Charge, levels and pool count must all be settled
  // by the tap itself, not by the animation that follows.
  screen_test::tapNode(button(gacha));
  EXPECT_EQ(gems(), Bigint(7));
  EXPECT_EQ(levelSum(), before + draw.draws);
  EXPECT_EQ(GachaData::getInstance().getRemainingCount(), remaining - draw.draws);
  EXPECT_EQ(events["ZT_EVENT_BATTLE_STOP"], 1);
  EXPECT_EQ(events["ZT_EVENT_SHOP_MOVE_SHOW"], 0);
  EXPECT_EQ(scene()->battleMode(), ztBattleModeArena);  // stopped
  EXPECT_NE(host(), nullptr);
  EXPECT_NE(audio().musicPath().find("bgm_gacha.mp3"), std::string::npos);
  // While the draw is shown, nothing refreshes the buttons back on; the
  // header shows what is left.
  step(2.0);
  EXPECT_EQ(label(MainSceneTag::kGemLabel), "7");
  EXPECT_FALSE(gacha->singleButton()->isEnabled());
  EXPECT_FALSE(gacha->elevenButton()->isEnabled());
  EXPECT_FALSE(gacha->isRefreshing());
}

TEST_P(GachaDrawTest, ShortOfJewelsAsksForTheShopAndChangesNothing) {
  const DrawCase& draw = GetParam();
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  // One gem short is the nearest case that must be refused: 499 for a single draw and 4999 for
  // eleven.
  setGems(draw.price - 1);
  const int before = levelSum();
  EventCounter events({std::begin(kDrawEvents), std::end(kDrawEvents)});

  screen_test::tapNode(button(gacha));
  stepFrames(1);
  EXPECT_EQ(events["ZT_EVENT_SHOP_MOVE_SHOW"], 1);
  EXPECT_EQ(events["ZT_EVENT_BATTLE_STOP"], 0);
  EXPECT_EQ(gems(), Bigint(draw.price - 1));
  EXPECT_EQ(levelSum(), before);
  EXPECT_EQ(host(), nullptr);
  // A refused draw must leave the periodic refresh running. A paid one stops it until the
  // animation is over.
  EXPECT_TRUE(gacha->isRefreshing());
  EXPECT_EQ(scene()->battleMode(), ztBattleModeNormal);
}

TEST_P(GachaDrawTest, ClosingMidAnimationSettlesTheDrawOnceAndRestartsTheBattle) {
  const DrawCase& draw = GetParam();
  // Cut short at several moments: the start, the ball, the result and, for
  // the last one, after the animation itself restarted the battle.
  for (double after : {0.5, 3.8, 6.0, -1.0}) {
    // All four moments run in the same game, so levels add up from pass to pass. That is why the
    // sum, the balance and the counter are taken afresh each time.
    SCOPED_TRACE(after);
    GachaListLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    setGems(draw.price);
    const int before = levelSum();
    EventCounter events({std::begin(kDrawEvents), std::end(kDrawEvents)});
    screen_test::tapNode(button(gacha));
    // A negative moment waits for a state and not for a time. The single draw is taken on to its
    // details, while the eleven-fold one is cut as soon as its result layer appears.
    if (after >= 0) {
      step(after);
    } else if (!draw.eleven) {
      auto* layer = animation<GachaAnimationLayer>();
      ASSERT_TRUE(stepUntil([&] { return layer->state() == GachaAnimationLayer::kStateResult; }));
      tapScreen();  // the details: the battle restarts here
    } else {
      ASSERT_TRUE(stepUntil([&] { return animation<Gacha11AnimationResultLayer>() != nullptr; }));
    }
    // Guards the test itself: had the animation already ended, the page change below would cut
    // nothing and the later checks would prove nothing.
    ASSERT_NE(host(), nullptr) << "the animation ended before it was cut short";
    // The total after the cut must be 1 either way. If the count is 0 here, closing has to send
    // the restart; if it is 1, closing must not send another.
    const int restartsBefore = events["ZT_EVENT_BATTLE_RESTART"];

    // Moving to another page takes the gacha screen and its animation away together. Pointers to
    // either are no longer to be used after this line.
    scene()->selectedMenu(ZTMenuTypeQuest, ZtMonsterAttributeType1);
    EXPECT_EQ(host(), nullptr);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_NE(Sound::getNowPlaying(), ZT_SOUND_BGM_GACHA);
    EXPECT_EQ(events["ZT_EVENT_BATTLE_RESTART"], 1);
    EXPECT_LE(restartsBefore, 1);
    step(4.0);
    EXPECT_EQ(scene()->battleMode(), ztBattleModeNormal);
    EXPECT_NE(find(MainSceneTag::kHero), nullptr);
    // The cut draw must still choose a pet, although its closing tap did not happen.
    EXPECT_FALSE(chosenPet().empty());
    EXPECT_TRUE(petOnField(chosenPet()));

    // Paid and credited once, also after coming back to the screen.
    openGacha();
    // Two seconds on the reopened screen give anything left pending the chance to charge, credit
    // or restart a second time.
    step(2.0);
    EXPECT_EQ(gems(), Bigint(0));
    EXPECT_EQ(levelSum(), before + draw.draws);
    EXPECT_EQ(events["ZT_EVENT_BATTLE_RESTART"], 1);
    EXPECT_EQ(events["ZT_EVENT_BATTLE_STOP"], 1);
    EXPECT_TRUE(screen()->isRefreshing());
    EXPECT_TRUE(screen()->singleButton()->isEnabled());
  }
}

// The generator turns the case names into readable test names ending in /Single and /Eleven. They
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Draws, GachaDrawTest, ::testing::ValuesIn(kDraws),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GachaListTest, ASingleDrawRunsItsWholeAnimationAndEndsWithThePetOnTheField) {
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  setGems(500);
  EventCounter events({std::begin(kDrawEvents), std::end(kDrawEvents)});
  // Nothing is chosen at the start, so the choice found at the end can only come from this draw.
  ASSERT_TRUE(chosenPet().empty());
  screen_test::tapNode(gacha->singleButton());
  auto* layer = animation<GachaAnimationLayer>();
  ASSERT_NE(layer, nullptr);
  // Copied into a string because the id is compared again after the layer has gone.
  const std::string drawn = layer->petId();
  EXPECT_EQ(layer->state(), GachaAnimationLayer::kStateStart);
  EXPECT_NE(layer->getChildByName(kSkipHint), nullptr);

  ASSERT_TRUE(stepUntil([&] { return layer->state() == GachaAnimationLayer::kStateBall; }));
  auto* ball = layer->getChildByName<engine::anim::AnimationPlayer>(kBall);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->getAnimationName(), rarityLook(layer->star()).ball);
  EXPECT_TRUE(effectPlayed("se_gacha.mp3"));

  ASSERT_TRUE(stepUntil([&] { return layer->state() == GachaAnimationLayer::kStateOpening; }));
  // The hint goes away together with the ball, since from the opening on a tap no longer skips
  // anything.
  EXPECT_EQ(layer->getChildByName(kSkipHint), nullptr);
  EXPECT_EQ(layer->getChildByName(kBall), nullptr);
  ASSERT_TRUE(stepUntil([&] { return layer->state() == GachaAnimationLayer::kStateResult; }));
  EXPECT_TRUE(screen_test::shows(layer->getChildByName(kBadge),
                                 "gacha/rare" + std::to_string(layer->star()) + ".png"));
  auto* figure = layer->getChildByName<engine::anim::AnimationPlayer>(kChara);
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->getMotionName(), "win");
  // The figure plays its winning motion first and must have settled into its idle one within two
  // seconds, without a tap.
  step(2.0);
  EXPECT_EQ(figure->getMotionName(), "stay");
  // The details panel already exists during the result but is hidden. The tap shows it and does
  // not build it.
  EXPECT_FALSE(layer->getChildByName(kDetail)->isVisible());
  EXPECT_EQ(layer->getChildByName(kLevelUp), nullptr);  // a first draw
  EXPECT_EQ(events["ZT_EVENT_BATTLE_RESTART"], 0);

  tapScreen();
  EXPECT_TRUE(layer->getChildByName(kDetail)->isVisible());
  EXPECT_EQ(events["ZT_EVENT_BATTLE_RESTART"], 1);
  EXPECT_NE(Sound::getNowPlaying(), ZT_SOUND_BGM_GACHA);
  // The player reads the details while the battle comes back without a pet.
  step(3.0);
  // The new pet stays away even though the battle is running again: the choice and the pet change
  // come with the tap that closes the details.
  EXPECT_EQ(find(MainSceneTag::kPet), nullptr);
  tapScreen();
  EXPECT_EQ(host(), nullptr);
  EXPECT_EQ(chosenPet(), drawn);
  EXPECT_EQ(events["ZT_EVENT_GACHA_LIST_RELOAD"], 1);
  EXPECT_EQ(events["ZT_EVENT_CHANGE_PET"], 1);

  step(4.0);
  EXPECT_TRUE(petOnField(drawn));
  EXPECT_EQ(scene()->battleMode(), ztBattleModeNormal);
  // The list follows the draw: the pet's row shows it chosen.
  EXPECT_TRUE(gacha->isRefreshing());
  EXPECT_TRUE(gacha->singleButton()->isEnabled());
  // The ids count from 1 in list order and the rows from 0, so pet "3" is in row 2.
  const std::ptrdiff_t idx = std::stoi(drawn) - 1;
  // The drawn pet may be anywhere in the list, and a row out of view has no cell. The offset is
  // the negative of the row's position, and clamping keeps it within the table's range for rows
  // near either end.
  gacha->tableView()->setOffset(
      gacha->tableView()->clampOffset({0.0f, -gacha->tableView()->offsetOfCell(idx).y}));
  GachaListCell* cell = row(idx);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->petId(), drawn);
  EXPECT_TRUE(screen_test::shows(cell->board(), "bord_1.png"));
  EXPECT_TRUE(
      screen_test::shows(cell->chooseButton()->getNormalSprite(), GachaListCell::kSelectedImage));
  EXPECT_EQ(textOf(cell->board(), gacha_card::kNameLabel),
            engine::valueAt(GachaData::getInstance().getGacha(drawn), "item_name").asString());
  EXPECT_EQ(gems(), Bigint(0));
}

TEST_F(GachaListTest, TapsSkipTheStartButNotTheOpening) {
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  for (double wait : {0.5, 3.8}) {  // during the start, during the ball
    SCOPED_TRACE(wait);
    setGems(500);
    screen_test::tapNode(gacha->singleButton());
    auto* layer = animation<GachaAnimationLayer>();
    ASSERT_NE(layer, nullptr);
    step(wait);
    // Relies on the states being numbered in the order they are played: anything below
    // kStateOpening is the start or the ball.
    ASSERT_LT(layer->state(), GachaAnimationLayer::kStateOpening);
    tapScreen();
    EXPECT_EQ(layer->state(), GachaAnimationLayer::kStateOpening);
    EXPECT_EQ(layer->getChildByName(kStart), nullptr);
    EXPECT_EQ(layer->getChildByName(kBall), nullptr);
    EXPECT_NE(layer->getChildByName(kFin), nullptr);
    // A second tap right after the skip falls into the opening and must leave the state as it is.
    tapScreen();
    EXPECT_EQ(layer->state(), GachaAnimationLayer::kStateOpening);
    // Finishing the animation returns the screen to rest, so that the next pass can tap the draw
    // button again.
    playSingleToEnd();
  }
}

// What one rarity must show and play, together with the id of a pet that has it.
struct RarityCase {
  const char* id;
  int star;
  const char* ball;
  const char* sound;
};

// Rarity 5 borrows the rarity-4 ball but keeps its own sound and badge.
const RarityCase kRarities[] = {
    {"1", 1, "ss_gacha/ball1", "se_gacha_get_1.mp3"},
    {"28", 5, "ss_gacha/ball4", "se_gacha_get_5.mp3"},
    {"29", 6, "ss_gacha/ball5", "se_gacha_get_6.mp3"},
};

TEST_F(GachaListTest, EachRarityHasItsBallSoundAndBadgeAndARepeatDrawLevelsUp) {
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  for (const RarityCase& rarity : kRarities) {
    SCOPED_TRACE(rarity.id);
    // Checks the content before using it. If the packaged data gave this pet another rarity, the
    // test would stop here and not fail on a wrong ball.
    ASSERT_EQ(engine::valueAt(GachaData::getInstance().getGacha(rarity.id), "gacha_star").asInt(),
              rarity.star);
    // A pool of one pet makes the draw certain. The next rarity's call takes this pet out again.
    leaveOnlyInPool(rarity.id);
    // The first pass draws a pet not yet owned and the second draws it again, so level - 1 is also
    // the number of earlier draws.
    for (int level = 1; level <= 2; ++level) {
      setGems(500);
      // The same sounds are played in both passes. Without clearing, the second pass would be
      // satisfied by requests of the first.
      audio().clearRequests();
      screen_test::tapNode(gacha->singleButton());
      auto* layer = animation<GachaAnimationLayer>();
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(layer->petId(), rarity.id);
      ASSERT_TRUE(stepUntil([&] { return layer->state() == GachaAnimationLayer::kStateBall; }));
      EXPECT_EQ(layer->getChildByName<engine::anim::AnimationPlayer>(kBall)->getAnimationName(),
                rarity.ball);
      ASSERT_TRUE(stepUntil([&] { return layer->state() == GachaAnimationLayer::kStateResult; }));
      EXPECT_TRUE(effectPlayed(rarity.sound));
      EXPECT_TRUE(screen_test::shows(layer->getChildByName(kBadge),
                                     "gacha/rare" + std::to_string(rarity.star) + ".png"));
      // A repeat draw drops the level-up title in and then plays its sound.
      EXPECT_EQ(layer->getChildByName(kLevelUp) != nullptr, level > 1);
      // The title needs time to fall before its sound is due. At level 1 there is no title, and
      // the same wait shows that no sound comes either.
      step(1.2);
      EXPECT_EQ(effectPlayed("se_levelup.mp3"), level > 1);
      tapScreen();
      auto* panel = layer->getChildByName(kDetail);
      EXPECT_EQ(textOf(panel, gacha_card::kLevelLabel), "Lv." + std::to_string(level));
      tapScreen();
      ASSERT_EQ(host(), nullptr);
    }
  }
}

TEST_F(GachaListTest, AnElevenFoldDrawStepsThroughElevenResultsAndChoosesTheFirst) {
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  setGems(5000);
  EventCounter events({std::begin(kDrawEvents), std::end(kDrawEvents)});
  screen_test::tapNode(gacha->elevenButton());
  auto* balls = animation<Gacha11AnimationLayer>();
  ASSERT_NE(balls, nullptr);
  // A copy, because the layer it comes from is replaced by the result layer before the results are
  // compared.
  const GachaDrawResults drawn = balls->results();
  ASSERT_EQ(drawn.size(), 11u);
  // The eleventh is rare when none of the first ten was.
  bool rareAmongTen = false;
  for (size_t i = 0; i < 10; ++i)
    rareAmongTen = rareAmongTen || drawn.stars[i] > 3;
  if (!rareAmongTen) {
    EXPECT_GE(drawn.stars[10], 4);
  }

  ASSERT_TRUE(stepUntil([&] { return balls->ballsStarted(); }));
  size_t ballCount = 0;
  for (const auto& child : balls->getChildren())
    ballCount += child->getName() == kBall;
  EXPECT_EQ(ballCount, 11u);

  ASSERT_TRUE(stepUntil([&] { return animation<Gacha11AnimationResultLayer>() != nullptr; }));
  auto* results = animation<Gacha11AnimationResultLayer>();
  // The two layers do not overlap: once the results are there, the one with the balls must be
  // gone.
  EXPECT_EQ(animation<Gacha11AnimationLayer>(), nullptr);
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(
        stepUntil([&] { return results->state() == Gacha11AnimationResultLayer::kStateResult; }));
    tapScreen();  // a tap during the opening of the next result does nothing
    // Fetched again for each result, as the layer with the details belongs to the result being
    // shown.
    engine::Node* fin = results->getChildByName(kFinLayer);
    ASSERT_NE(fin, nullptr);
    engine::Node* panel = fin->getChildByName(kDetail);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    const std::string id = std::to_string(drawn.ids[i]);
    const int level = drawn.levels[i];
    // At a pet's last level the label reads "Lv.Max" in place of the number, and that level
    // differs from pet to pet.
    const std::string levelText = level == GachaData::getInstance().getMaxLevel(id)
                                      ? "Lv.Max"
                                      : "Lv." + std::to_string(level);
    EXPECT_EQ(textOf(panel, gacha_card::kLevelLabel), levelText);
    // A pet may come up more than once among the eleven. It shows no title when its level is 1 and
    // shows one for every level above that.
    EXPECT_EQ(fin->getChildByName(kLevelUp) != nullptr, level > 1);
    // The battle comes back with the last result's details, not before.
    EXPECT_EQ(events["ZT_EVENT_BATTLE_RESTART"], i + 1 == drawn.size() ? 1 : 0);
    tapScreen();
    // After all but the last result, the tap moves on to the next one, and a further tap during
    // its opening must not skip it. After the last there is no layer left to ask.
    if (i + 1 < drawn.size()) {
      EXPECT_EQ(results->index(), i + 1);
      tapScreen();
      EXPECT_EQ(results->state(), Gacha11AnimationResultLayer::kStateOpening);
    }
  }
  EXPECT_EQ(host(), nullptr);
  // The first of the eleven becomes the chosen pet, not the last one shown.
  EXPECT_EQ(chosenPet(), std::to_string(drawn.ids[0]));
  EXPECT_EQ(events["ZT_EVENT_GACHA_LIST_RELOAD"], 1);
  step(4.0);
  EXPECT_TRUE(petOnField(chosenPet()));
  EXPECT_EQ(gems(), Bigint(0));
}

TEST_F(GachaListTest, TappingTheBallsOpensTheResultsAtOnce) {
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  for (double wait : {0.5, 3.6}) {  // during the start, during the balls
    SCOPED_TRACE(wait);
    setGems(5000);
    screen_test::tapNode(gacha->elevenButton());
    step(wait);
    ASSERT_NE(animation<Gacha11AnimationLayer>(), nullptr);
    tapScreen();
    // A single tap replaces the layer at once, both from the start and from the balls, and the
    // results begin with the opening of number 0.
    EXPECT_EQ(animation<Gacha11AnimationLayer>(), nullptr);
    auto* results = animation<Gacha11AnimationResultLayer>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->index(), 0u);
    EXPECT_EQ(results->state(), Gacha11AnimationResultLayer::kStateOpening);
    playElevenToEnd();
  }
}

TEST_F(GachaListTest, ChoosingADrawnPetTogglesItAndChangesThePetOnTheField) {
  // Levels are given directly, before the screen is opened, so both pets count as drawn without a
  // draw having chosen either.
  GachaData::getInstance().levelupGacha("1");
  GachaData::getInstance().levelupGacha("2");
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  EventCounter events({"ZT_EVENT_CHANGE_PET"});
  GachaListCell* first = row(0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->chooseButton()->isVisible());
  EXPECT_TRUE(
      screen_test::shows(first->chooseButton()->getNormalSprite(), GachaListCell::kChangeImage));

  screen_test::tapNode(first->chooseButton());
  stepFrames(1);
  EXPECT_EQ(chosenPet(), "1");
  EXPECT_EQ(events["ZT_EVENT_CHANGE_PET"], 1);
  // The row is looked up again and not read through the older pointer, since a change of choice
  // may have replaced its cell.
  EXPECT_TRUE(
      screen_test::shows(row(0)->chooseButton()->getNormalSprite(), GachaListCell::kSelectedImage));
  step(3.0);
  EXPECT_TRUE(petOnField("1"));

  // Choosing the other pet moves the choice; the first row follows within 0.5 s.
  screen_test::tapNode(row(1)->chooseButton());
  step(0.6);
  EXPECT_EQ(chosenPet(), "2");
  EXPECT_TRUE(
      screen_test::shows(row(0)->chooseButton()->getNormalSprite(), GachaListCell::kChangeImage));
  step(3.0);
  EXPECT_TRUE(petOnField("2"));

  // The chosen pet's button unchooses it: no pet follows the hero.
  screen_test::tapNode(row(1)->chooseButton());
  step(3.0);
  EXPECT_EQ(chosenPet(), "");
  EXPECT_EQ(find(MainSceneTag::kPet), nullptr);
  // Three taps give three changes: choosing pet 1, choosing pet 2 and giving up pet 2. Moving the
  // choice sends one event, not one for each pet.
  EXPECT_EQ(events["ZT_EVENT_CHANGE_PET"], 3);
}

// A number of levels left in the pool and which of the two buttons may then be used.
struct PoolCase {
  const char* name;
  int remaining;
  bool single;
  bool eleven;
};

// Ten is the largest pool that is too small for an eleven-fold draw, one is the smallest that
// allows a single draw, and zero shuts both buttons.
const PoolCase kPools[] = {
    {"Ten", 10, true, false}, {"One", 1, true, false}, {"Empty", 0, false, false}};

TEST_F(GachaListTest, TheButtonsFollowThePoolEverySecond) {
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  for (const PoolCase& pool : kPools) {
    SCOPED_TRACE(pool.name);
    // Pet 1 alone in the pool, with `remaining` levels still to draw.
    leaveOnlyInPool("1");
    // Takes the first pet in the list to be pet "1". The check of the remaining count below would
    // fail if it were not.
    engine::ValueMap& pet = pets().front().asMap();
    const int max = GachaData::getInstance().getMaxLevel("1");
    ASSERT_GE(max, pool.remaining);
    // The pool counts levels and not pets: one pet ten levels below its maximum leaves ten draws.
    // The flag has to agree with the level, so it is set only when nothing remains.
    pet["item_lv"] = max - pool.remaining;
    pet["item_lv_max_flag"] = pool.remaining == 0 ? 1 : 0;
    ASSERT_EQ(GachaData::getInstance().getRemainingCount(), pool.remaining);
    // One second is the longest the buttons may lag behind the data. Nothing here tells the screen
    // that the pool has changed.
    step(1.0);
    EXPECT_EQ(gacha->singleButton()->isEnabled(), pool.single);
    EXPECT_EQ(gacha->elevenButton()->isEnabled(), pool.eleven);
  }
  // A tap on a disabled button reaches nothing.
  setGems(5000);
  // The last case left the pool empty, and 5000 gems would pay for the draw, so it is the disabled
  // button that keeps the balance whole.
  screen_test::tapNode(gacha->singleButton());
  EXPECT_EQ(host(), nullptr);
  EXPECT_EQ(gems(), Bigint(5000));
}

TEST_F(GachaListTest, TheListScrollsToItsLastPetByDragAndByWheel) {
  for (bool wheel : {false, true}) {
    SCOPED_TRACE(wheel ? "wheel" : "drag");
    GachaListLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    engine::TableView* table = gacha->tableView();
    // The second pass begins where the first ended, at the last pet, so the list is put back to
    // the top each time.
    table->setOffset(table->minContainerOffset());  // the top of the list
    stepFrames(1);
    const std::ptrdiff_t last = table->loadedCellCount() - 1;
    // The list must be longer than the view, or the last row would have a cell from the start and
    // scrolling would prove nothing.
    ASSERT_GT(last, 3);
    EXPECT_EQ(table->cellAt(last), nullptr);
    // Over the pets' pictures, where no button takes the touch.
    const engine::Rect view = table->getViewRectInWorld();
    const engine::Point at{view.origin.x + 30.0f, view.origin.y + view.size.height / 2};
    auto& touches = engine::TouchDispatcher::getInstance();
    // The limit of 60 turns keeps a list that does not move from looping for ever. The checks
    // after the loop then report it.
    for (int turn = 0; turn < 60 && table->offset().y < table->maxContainerOffset().y; ++turn) {
      if (wheel) {
        touches.wheel(at, -3.0f);
      } else {
        // Each turn is one whole gesture: the finger goes up by 40 and then to 120 above its start
        // before it lets go, which pulls later rows into view.
        touches.press(0, at);
        touches.drag(0, {at.x, at.y + 40.0f});
        touches.drag(0, {at.x, at.y + 120.0f});
        touches.release(0, {at.x, at.y + 120.0f});
      }
      stepFrames(1);
    }
    GachaListCell* lastRow = row(last);
    ASSERT_NE(lastRow, nullptr);
    EXPECT_EQ(lastRow->petId(), engine::valueAt(pets().back().asMap(), "gacha_id").asString());
    // Exact equality is meant: the list must come to rest at its limit, neither short of it nor
    // beyond.
    EXPECT_EQ(table->offset().y, table->maxContainerOffset().y);
    EXPECT_NE(lastRow->board()->getChildByName(gacha_card::kNameLabel), nullptr);
  }
}

TEST_F(GachaListTest, ABrokenRowShowsEmptyAndLogsOnce) {
  // Text where a number is expected, written before the screen opens so that the first build of
  // the row already meets it.
  pets()[1].asMap()["gacha_star"] = "many";
  GachaListLayer* gacha = openGacha();
  ASSERT_NE(gacha, nullptr);
  GachaListCell* broken = row(1);
  ASSERT_NE(broken, nullptr);
  // The row keeps its place with the dark board but has neither labels nor button. The row above
  // it is filled as usual, so one bad entry does not spoil its neighbours.
  EXPECT_TRUE(screen_test::shows(broken->board(), "bord_1_off.png"));
  EXPECT_EQ(broken->board()->getChildByName(gacha_card::kNameLabel), nullptr);
  EXPECT_EQ(broken->chooseButton(), nullptr);
  ASSERT_NE(row(0), nullptr);
  EXPECT_NE(row(0)->board()->getChildByName(gacha_card::kNameLabel), nullptr);
  // Scrolled away and back, and reloaded: still one line.
  engine::TableView* table = gacha->tableView();
  // Going to both ends of the list and then reloading makes the table handle the broken row
  // several times over, and each could log it again.
  table->setOffset(table->minContainerOffset());
  table->setOffset(table->maxContainerOffset());
  engine::EventDispatcher::getInstance().send(GachaListLayer::kReloadEvent);
  EXPECT_EQ(countLogged("has no numeric \"gacha_star\""), 1u);
  // The first count looks for this one message, the second shows that the broken row led to no
  // other complaint.
  EXPECT_EQ(complaints().size(), 1u);
}

}  // namespace
