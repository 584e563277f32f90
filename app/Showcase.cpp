/*
 * Builds three scenes that hand over to one another: an opening that leaves on a timer, the
 * showcase, and a second page reached and left by buttons. A scene is built only when the handover
 * to it starts, so a return from the second page gives a new showcase with its toggles and list
 * back at the start. Inside the showcase the scene's child list owns the nodes, while raw pointers
 * to the status label, the figures and the table let menu callbacks and row touches reach them
 * later. The hero list is both data source and touch observer of the table, so the two must be
 * parted before the scene's members die.
 */
#include "Showcase.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "engine/scene/Transition.h"

namespace showcase {
namespace {

using engine::Label;
using engine::Point;
using engine::Rgba;

constexpr const char* kFont = "LOGOG_UG.TTF";
constexpr Rgba kOutline{40, 24, 8, 255};
constexpr int kHeroes = 40;

// Declared ahead because the showcase's button needs it, while the page's own button needs
// createShowcase().
std::unique_ptr<engine::Scene> createSecondPage();

std::unique_ptr<Label> outlined(const std::string& text, float size, engine::Rgb color = {}) {
  auto label = Label::create(text, kFont, size);
  label->setTextColor({color.r, color.g, color.b, 255});
  label->setOutline(kOutline, 2);
  return label;
}

// Registers an animated figure once and plays one of its motions for ever.
std::unique_ptr<engine::anim::AnimationPlayer> figure(const std::string& name,
                                                      const std::string& motion) {
  auto& resources = engine::anim::AnimationLibrary::getInstance();
  // A later showcase asks for the same figures again, so the check skips data already registered.
  // "chara1" is loaded from "ss/chara1/chara1.ssbp" and its motion is played as "chara1/stay".
  if (!resources.hasData(name)) resources.add(name, "ss/" + name + "/" + name + ".ssbp");
  auto player = engine::anim::AnimationPlayer::create(name);
  player->play(name + "/" + motion);
  return player;
}

// The heroes' list: one row per hero, rows made only while in view.
class HeroTable : public engine::TableSource, public engine::TableObserver {
 public:
  explicit HeroTable(Label*& status) : status_(status) {}

  std::ptrdiff_t cellCount(engine::TableView*) override { return kHeroes; }
  engine::Size cellSize(engine::TableView*) override { return {300, 34}; }

  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override {
    // A reused cell still carries its former row's look. Only the parts common to all rows are
    // made in the branch below; whatever depends on idx is set after it, for new and reused cells
    // alike.
    auto cell = table->reuseCell();
    if (!cell) {
      cell = engine::TableCell::create();
      // Two points lower than the 34-point row, which leaves a gap between stripes. It starts
      // fully transparent and becomes visible through the setOpacity below.
      cell->addChild(engine::ColorLayer::create({0, 0, 0, 0}, 300, 32), 0, kBackTag);
      auto label = Label::create("", kFont, 15);
      label->setAnchorPoint({0, 0.5f});
      label->setPosition(12, 16);
      cell->addChild(std::move(label), 1, kTextTag);
    }
    const bool even = idx % 2 == 0;
    cell->getChildByTag(kBackTag)->setColor(even ? engine::Rgb{70, 52, 110}
                                                 : engine::Rgb{52, 40, 86});
    cell->getChildByTag(kBackTag)->setOpacity(230);
    // The level stays within 1 to 99: idx 0 gives 1, idx 14 gives 98 + 1 = 99, and idx 15 wraps to
    // 105 % 99 + 1 = 7.
    char text[96];
    std::snprintf(text, sizeof text, "No.%02td  勇者%td   Lv.%td", idx + 1, idx + 1,
                  (idx * 7) % 99 + 1);
    cell->getChildByTag<Label>(kTextTag)->setText(text);
    return cell;
  }

  // The label is null until build() has finished, hence the check. The index counts from 0, so
  // adding 1 matches the number shown in the row.
  void cellTouched(engine::TableView*, engine::TableCell* cell) override {
    if (status_) status_->setText("勇者" + std::to_string(cell->index() + 1) + " を選んだ");
  }

 private:
  static constexpr int kBackTag = 1;
  static constexpr int kTextTag = 2;
  // A reference to the scene's pointer, not a copy: the list is constructed while that pointer is
  // still null and must see the label assigned later.
  Label*& status_;
};

class ShowcaseScene : public engine::Scene {
 public:
  ShowcaseScene() : heroes_(status_) { build(); }
  ~ShowcaseScene() override {
    // The table is a child and outlives this class's members.
    if (table_) {
      // Members are destroyed before the base class releases the children, so without this the
      // table would hold pointers to a dead heroes_.
      table_->setSource(nullptr);
      table_->setObserver(static_cast<engine::TableObserver*>(nullptr));
    }
  }

 private:
  void build();
  void addScenery();
  void addFigures();
  void addMenu();
  void addTable();

  // Declared before heroes_, which binds to it in the constructor.
  Label* status_ = nullptr;
  HeroTable heroes_;
  engine::TableView* table_ = nullptr;
  // Not owned; the order is that of creation, and the facing toggle relies on index 2 being the
  // mirrored figure.
  std::vector<engine::anim::AnimationPlayer*> figures_;
};

// The z values decide what covers what: table frame 1, table 2, icons 3, figures 4, labels 5, menu
// 6. The status label can come last because the callbacks that use it run only on a touch.
void ShowcaseScene::build() {
  addChild(engine::ColorLayer::create({24, 18, 40, 255}));
  addScenery();
  addFigures();
  addMenu();
  addTable();
  auto status = outlined("マウスで表をスクロールできます", 14, {255, 236, 160});
  status->setPosition(160, 22);
  status_ = addChild(std::move(status), 5);
}

void ShowcaseScene::addScenery() {
  auto back = engine::Sprite::create("bg/bg_battle1.png");
  // Anchored at its top centre, the picture hangs from the upper edge of the 320 x 568 design
  // area.
  back->setAnchorPoint({0.5f, 1.0f});
  back->setPosition(160, 568);
  addChild(std::move(back));
  auto title = outlined("ゼンテル エンジン見本", 24);
  title->setPosition(160, 540);
  addChild(std::move(title), 5);

  auto coin = engine::Sprite::create("icon_coin_big.png");
  coin->setPosition(40, 470);
  coin->setScale(1.5f);
  // With a zero offset the coin lands where it started, so endless repeats don't drift; two hops
  // in 1.2 s make 0.6 s each.
  coin->runAction(engine::Forever::create(engine::JumpBy::create(1.2, {0, 0}, 24, 2)));
  addChild(std::move(coin), 3);

  auto crystal = engine::Sprite::create("icon_crystal_big.png");
  crystal->setPosition(280, 470);
  crystal->runAction(engine::Forever::create(engine::Sequence::create(
      engine::ScaleTo::create(0.6, 1.8f), engine::ScaleTo::create(0.6, 1.2f))));
  addChild(std::move(crystal), 3);

  auto hint = outlined("タッチしてね！", 16, {255, 200, 200});
  hint->setPosition(160, 500);
  hint->runAction(engine::Forever::create(engine::Blink::create(2.0, 2)));
  addChild(std::move(hint), 5);
}

void ShowcaseScene::addFigures() {
  const char* names[] = {"chara1", "chara2", "chara3"};
  const char* motions[] = {"stay", "attack", "run"};
  for (int i = 0; i < 3; ++i) {
    auto player = figure(names[i], motions[i]);
    // Gives x = 75, 160 and 245, centred on the middle of the screen.
    player->setPosition(75.0f + 85.0f * i, 318);
    player->setScale(0.55f);
    player->setFlippedX(i == 2);
    figures_.push_back(addChild(std::move(player), 4));
  }
}

void ShowcaseScene::addMenu() {
  auto next = engine::ImageItem::create("btn_yes.png", "", [](engine::MenuItem*) {
    engine::SceneRunner::getInstance().replace(
        engine::CrossFadeTransition::create(0.5, createSecondPage()));
  });
  auto caption = outlined("次へ", 16);
  caption->setPosition(next->getContentSize().width / 2, next->getContentSize().height / 2);
  next->addChild(std::move(caption));

  auto speed = engine::ToggleItem::create(
      [this](engine::MenuItem* item) {
        // The item handed in is the toggle itself, which makes the downcast valid.
        const int index = static_cast<engine::ToggleItem*>(item)->getSelectedIndex();
        for (auto* player : figures_)
          player->setStep(index == 0 ? 1.0f : 2.0f);
        status_->setText(index == 0 ? "ふつうの速さ" : "二倍の速さ");
      },
      engine::TextItem::create(outlined("速さ ×1", 16)),
      engine::TextItem::create(outlined("速さ ×2", 16, {160, 255, 160})));
  auto facing = engine::ToggleItem::create(
      [this](engine::MenuItem* item) {
        const bool turned = static_cast<engine::ToggleItem*>(item)->getSelectedIndex() == 1;
        for (size_t i = 0; i < figures_.size(); ++i)
          figures_[i]->setFlippedX((i == 2) != turned);
        status_->setText(turned ? "向きを変えた" : "元の向き");
      },
      engine::TextItem::create(outlined("向き →", 16)),
      engine::TextItem::create(outlined("向き ←", 16, {160, 200, 255})));
  auto menu = engine::Menu::create(std::move(speed), std::move(next), std::move(facing));
  menu->arrangeInRow(14);
  menu->setPosition(160, 255);
  addChild(std::move(menu), 6);
}

void ShowcaseScene::addTable() {
  // Two points larger than the table on each side, so it shows as a border around it.
  auto frame = engine::ColorLayer::create({255, 236, 160, 255}, 304, 184);
  frame->setPosition(8, 48);
  addChild(std::move(frame), 1);
  // The table keeps using heroes_ through this pointer; the destructor takes it back.
  auto table = engine::TableView::create(&heroes_, {300, 180});
  table->setObserver(&heroes_);
  table->setPosition(10, 50);
  table_ = addChild(std::move(table), 2);
}

// The page the button crosses to, and the way back.
std::unique_ptr<engine::Scene> createSecondPage() {
  auto scene = engine::Scene::create();
  scene->addChild(engine::Sprite::create("splash.png"))->setPosition(160, 284);
  // A half-transparent black veil over the splash picture, added before the texts so that it
  // doesn't dim them.
  scene->addChild(engine::ColorLayer::create({0, 0, 0, 120}));
  auto title = outlined("二ページ目", 26);
  title->setPosition(160, 420);
  scene->addChild(std::move(title));
  auto text = Label::create("クロスフェードで来ました。\n戻るときは時計の針と逆に回ります。", kFont,
                            16, {280, 0}, engine::HAlign::Center);
  text->setOutline(kOutline, 1);
  text->setPosition(160, 340);
  scene->addChild(std::move(text));
  auto back = engine::TextItem::create(outlined("戻る", 22, {255, 220, 120}), [](auto*) {
    engine::SceneRunner::getInstance().replace(
        engine::SweepTransition::create(1.0, createShowcase()));
  });
  auto menu = engine::Menu::create(std::move(back));
  menu->setPosition(160, 200);
  scene->addChild(std::move(menu));
  return scene;
}

}  // namespace

std::unique_ptr<engine::Scene> createShowcase() {
  return std::make_unique<ShowcaseScene>();
}

std::unique_ptr<engine::Scene> createOpening() {
  auto scene = engine::Scene::create();
  scene->addChild(engine::Sprite::create("splash.png"))->setPosition(160, 284);
  auto title = outlined("ゼンテル", 40);
  title->setPosition(160, 350);  // above the name on the splash picture
  // Starts invisible so that the fade-in has something to raise; it is done well before the scene
  // changes.
  title->setOpacity(0);
  title->runAction(engine::FadeIn::create(0.5));
  scene->addChild(std::move(title));
  scene->scheduleOnce(
      [](double) {
        engine::SceneRunner::getInstance().replace(
            engine::OpeningBoxTransition::create(0.5, createShowcase()));
      },
      kSecondsUntilShown - 0.5, "next");
  return scene;
}

}  // namespace showcase
