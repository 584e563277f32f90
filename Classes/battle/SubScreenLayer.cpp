/*
 * Builds the common backdrop of a list screen and keeps its reincarnation listener alive just
 * while the screen is on stage. A derived screen calls initSubScreen before adding its own content
 * and gives up when that answers false. onEnter registers the listener; onExit and the destructor
 * both remove it through stopListening. listener_ ties these together: 0 means not registered, so
 * a repeated enter or stop does nothing.
 */
#include "battle/SubScreenLayer.h"

#include <algorithm>

#include <string>

#include "battle/SubScreens.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"

namespace {
constexpr const char* kFrameImage = "bord_bg.png";
constexpr const char* kBarImage = "bord_bar.png";
constexpr int kScreenZ = 1;
}  // namespace

SubScreenLayer::~SubScreenLayer() {
  // The listener's callback captures this screen, so it must not outlive it, even if onExit never
  // ran.
  stopListening();
}

bool SubScreenLayer::initSubScreen(int tag) {
  const std::string frameImage = subScreenFrameImage(tag);
  if (frameImage.empty()) {
    engine::logWarning("sub-screen tag " + std::to_string(tag) + " has no frame");
    return false;
  }
  setTag(tag);
  auto frame = engine::Sprite::create(kFrameImage);
  if (frameImage != kFrameImage) frame->setTexture(frameImage);
  frame->setPosition(0.0f, 0.0f);
  frame_ = addChild(std::move(frame));
  auto bar = engine::Sprite::create(kBarImage);
  bar->setPosition(0.0f, 0.0f);
  const engine::Size barSize = bar->getContentSize();
  bar_ = addChild(std::move(bar));
  setContentSize(barSize);

  const engine::SceneRunner& runner = engine::SceneRunner::getInstance();
  // Frame and bar are centred on the screen's origin, hence half the bar's height: a bar 300 high
  // gives y = 250 and a lower edge at 100.
  setPosition(runner.designSize().width / 2 + runner.designOrigin().x,
              barSize.height / 2 + kAboveTabBar);
  setLocalZOrder(kScreenZ);
  return true;
}

void SubScreenLayer::onEnter() {
  engine::Layer::onEnter();
  if (listener_ != 0) return;
  listener_ = engine::EventDispatcher::getInstance().listen(
      kReincarnationEvent, [this](const engine::Value*) { reincarnationStarted(); }, this);
}

void SubScreenLayer::onExit() {
  unscheduleUpdate();
  stopListening();
  engine::Layer::onExit();
}

void SubScreenLayer::reincarnationStarted() {
  unscheduleUpdate();
}

void SubScreenLayer::stopListening() {
  if (listener_ == 0) return;
  engine::EventDispatcher::getInstance().removeListener(listener_);
  listener_ = 0;
}

bool SubScreenLayer::closedAlone() const {
  // A screen taken off its parent has already left the parent's children
  // when it exits; one exiting with the whole scene has not.
  const engine::Node* parent = getParent();
  if (!parent) return true;
  const auto& siblings = parent->getChildren();
  return std::none_of(
      siblings.begin(), siblings.end(),
      [this](const std::unique_ptr<engine::Node>& child) { return child.get() == this; });
}
