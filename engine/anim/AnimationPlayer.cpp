/*
 * Plays sprite animations from a loaded data set and turns the current moment into draw commands.
 * setDataSet() picks the file, play() points animation_ into it and rewinds, advance() moves time_
 * on in fractional frames, and draw() samples the parts' poses at that time. finish() is reached
 * only from advance(), when a finite play runs out. Because animation_ points inside file_, the
 * two must change together.
 */
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Log.h"

namespace engine::anim {

namespace {

constexpr Transform translation(float x, float y) {
  return Transform{1, 0, 0, 1, x, y};
}

// Clockwise by `degrees` in a y-up space.
Transform rotation(float degrees) {
  float radians = degrees * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(radians);
  float s = std::sin(radians);
  return Transform{c, -s, s, c, 0, 0};
}

constexpr Transform scaling(float x, float y) {
  return Transform{x, 0, 0, y, 0, 0};
}

}  // namespace

std::unique_ptr<AnimationPlayer> AnimationPlayer::create(const std::string& dataSetName) {
  auto player = std::make_unique<AnimationPlayer>();
  player->setDataSet(dataSetName);
  return player;
}

AnimationPlayer::AnimationPlayer() {
  scheduleUpdate();
}

bool AnimationPlayer::setDataSet(const std::string& dataSetName) {
  stop();
  // This pointer leads into the old file, which may be freed once file_ is replaced below, so it
  // is cleared first.
  animation_ = nullptr;
  dataSetName_ = dataSetName;
  file_ = AnimationLibrary::getInstance().find(dataSetName);
  if (!file_) logWarning("animation data set " + dataSetName + " is not loaded");
  return file_ != nullptr;
}

bool AnimationPlayer::play(const std::string& animationName, int loops) {
  animationName_ = animationName;
  animation_ = file_ ? file_->findAnimation(animationName) : nullptr;
  time_ = 0.0;
  loops_ = loops > 0 ? loops : 0;
  finishedLoops_ = 0;
  // Set even when the animation is unknown, so that advance() can still end a finite play. A pause
  // from pauseAnimation() is not lifted here and holds the new play too.
  playing_ = true;
  if (!animation_) {
    logWarning("animation " + animationName + " is not in data set " + dataSetName_);
  }
  return animation_ != nullptr;
}

void AnimationPlayer::stop() {
  playing_ = false;
}

std::string AnimationPlayer::getMotionName() const {
  size_t slash = animationName_.rfind('/');
  return slash == std::string::npos ? animationName_ : animationName_.substr(slash + 1);
}

int AnimationPlayer::getCurrentFrame() const {
  if (!animation_) return 0;
  int frame = static_cast<int>(std::floor(time_));
  return std::clamp(frame, 0, animation_->frameCount - 1);
}

void AnimationPlayer::setStep(float step) {
  step_ = std::isfinite(step) && step > 0.0f ? step : 0.0f;
}

void AnimationPlayer::advance(float dt) {
  if (!playing_ || animationPaused_) return;
  if (!animation_) {
    // Nothing to show; a finite play still ends so that its callback runs.
    if (loops_ > 0) finish();
    return;
  }
  if (!std::isfinite(dt) || dt <= 0.0f) return;
  const double frames = animation_->frameCount;
  time_ += static_cast<double>(dt) * animation_->fps * step_;
  if (time_ < frames) return;
  if (loops_ == 0) {
    // Added up in double and capped at INT_MAX, so an endless play cannot overflow the int.
    double total = finishedLoops_ + std::floor(time_ / frames);
    finishedLoops_ = static_cast<int>(std::min(total, static_cast<double>(INT_MAX)));
    time_ = std::fmod(time_, frames);
    return;
  }
  double whole = std::floor(time_ / frames);
  // One large dt can cover several loops. With 10 frames, 3 loops and time_ at 20.5, whole is 2,
  // so two loops are counted and 0.5 remains; at 30.5 whole is 3 and the play finishes.
  if (finishedLoops_ + whole < loops_) {
    finishedLoops_ += static_cast<int>(whole);
    time_ -= whole * frames;
    return;
  }
  finish();
}

void AnimationPlayer::finish() {
  finishedLoops_ = loops_;
  time_ = animation_ ? animation_->frameCount - 1 : 0.0;
  // The state is final before the callback runs, so a play() made inside it is not overwritten
  // afterwards.
  playing_ = false;
  // A copy: the callback may replace itself.
  EndCallback callback = endCallback_;
  if (callback) callback(*this);
}

// Dividing by density turns sheet pixels into player units. At density 2, a cell 100 pixels high
// gives a quad 50 high, and a pivot 20 pixels below its top lands at y = 50 - 10 = 40.
Transform AnimationPlayer::partTransform(const Cell& cell, const Pose& pose, Size quad) const {
  // The pivot in the quad's space (y up) rather than the sheet's (y down).
  Point pivot{cell.pivot.x / file_->density, quad.height - cell.pivot.y / file_->density};
  Transform local = translation(pose.position.x, pose.position.y) * rotation(pose.rotation) *
                    scaling(pose.scale.x, pose.scale.y) * translation(-pivot.x, -pivot.y);
  return isFlippedX() ? scaling(-1.0f, 1.0f) * local : local;
}

void AnimationPlayer::draw(DrawList& list, const Transform& world, const VisitState& state) {
  if (!animation_ || !file_->texture) return;
  const uint8_t nodeOpacity = shownOpacityFor(state);
  const Rgb color = shownColorFor(state);
  // Held at the last frame: in a 10-frame animation a time of 9.5 is sampled as 9, with no blend
  // towards frame 0.
  const float frame = static_cast<float>(std::min(time_, animation_->frameCount - 1.0));
  for (const Part& part : animation_->parts) {
    Pose pose = part.poseAt(frame);
    float alpha = std::round(pose.opacity * nodeOpacity / 255.0f);
    if (alpha <= 0.0f) continue;
    const Cell& cell = file_->cells[static_cast<size_t>(part.cell)];
    DrawCommand command;
    command.kind = DrawCommand::Kind::Texture;
    command.globalZ = getGlobalZOrder();
    command.size =
        Size(cell.rect.size.width / file_->density, cell.rect.size.height / file_->density);
    command.transform = world * partTransform(cell, pose, command.size);
    // Renderers expect orientation-preserving quads: a mirrored one is drawn
    // as the unmirrored quad with its picture flipped.
    const Transform& t = command.transform;
    if (t.a * t.d - t.b * t.c < 0.0f) {
      // Maps x to width - x ahead of t, so the quad covers the same area while the determinant
      // turns positive; flipX then keeps the picture mirrored.
      command.transform = t * translation(command.size.width, 0.0f) * scaling(-1.0f, 1.0f);
      command.flipX = true;
    }
    command.texture = file_->texture;
    command.textureRect = cell.rect;
    command.color = Rgba{color.r, color.g, color.b, static_cast<uint8_t>(alpha)};
    command.clip = state.clip;
    list.add(std::move(command));
  }
}

}  // namespace engine::anim
