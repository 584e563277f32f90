/*
 * Plays taps from a phase of the main loop. install() puts a script there and installFeed() a
 * replay's feed, both under the same phase name, so remove() serves either. At each step the
 * script taps the points that are due and then, if asked to, sees to the opening. Every scripted
 * tap goes through tap(), which tells the observer before it dispatches the touch, so a record
 * holds the tap ahead of whatever it sets off.
 */
#include "ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/event/MainLoop.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/SceneRunner.h"
#include "frame/FirstLoadingScene.h"
#include "shop/ReleasePresentLayer.h"

namespace {

constexpr const char* kPhaseName = "launcher.scripted_input";

// The whole text must be one finite number: an empty text, "12x" and "inf" all give nullopt.
std::optional<double> readNumber(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

struct Script {
  std::vector<ScriptedTap> taps;
  size_t next = 0;
  double elapsed = 0.0;
  bool tapOpening = false;
  bool openingTapped = false;
};

std::function<void(engine::Point)>& tapObserver() {
  static std::function<void(engine::Point)> observer;
  return observer;
}

void tap(engine::Point at, const char* why) {
  if (tapObserver()) tapObserver()(at);
  std::printf("tap (%.1f, %.1f) %s\n", at.x, at.y, why);
  std::fflush(stdout);
  engine::TouchDispatcher::getInstance().tap(at);
}

void runScript(Script& script, double dt) {
  script.elapsed += dt;
  // Steps of 1/60 s add up a hair short of round times.
  const double now = script.elapsed + 1e-9;
  // Taps that fall due together go out in the same step: at 60 steps a second, moments 0.010 and
  // 0.016 both fire in the first. The list must be sorted, as only the next tap is looked at.
  while (script.next < script.taps.size() && script.taps[script.next].seconds <= now) {
    char why[48];
    std::snprintf(why, sizeof why, "at %.2f s", script.elapsed);
    tap(script.taps[script.next++].at, why);
  }
  if (!script.tapOpening || script.openingTapped) return;
  FirstLoadingScene* opening = FirstLoadingScene::running();
  if (!opening || !opening->isScrollFinished()) return;
  // The release present comes first: without scripted taps take it and pick
  // the middle box; with them, they play it (to look at it, for instance).
  if (auto* present = PopupLayer::openOn<ReleasePresentLayer>(opening)) {
    if (!script.taps.empty()) return;
    // No flag marks these taps, so they repeat at each step until the page or the picked box
    // changes.
    if (present->page() == 1 && present->yesButton()) {
      const engine::Size button = present->yesButton()->getContentSize();
      tap(present->yesButton()->toWorld({button.width / 2, button.height / 2}),
          "on the release present (nobody at the screen)");
    } else if (present->page() == 2 && present->pickedBox() == 0) {
      if (auto* box = present->box(ReleasePresentLayer::kPrizeBoxTag))
        tap(box->toWorld({0, 0}), "on a treasure box (nobody at the screen)");
    }
    // openingTapped stays false here, so the opening's own tap waits until the present is gone.
    return;
  }
  script.openingTapped = true;
  const engine::Size size = engine::SceneRunner::getInstance().designSize();
  tap({size.width / 2, size.height / 2}, "on the opening (nobody at the screen)");
}

}  // namespace

std::optional<ScriptedTap> parseScriptedTap(std::string_view text) {
  const size_t comma = text.find(',');
  const size_t at = text.find('@');
  if (comma == std::string_view::npos || at == std::string_view::npos || at < comma)
    return std::nullopt;
  std::optional<double> x = readNumber(text.substr(0, comma));
  std::optional<double> y = readNumber(text.substr(comma + 1, at - comma - 1));
  std::optional<double> seconds = readNumber(text.substr(at + 1));
  if (!x || !y || !seconds || *seconds < 0) return std::nullopt;
  return ScriptedTap{{static_cast<float>(*x), static_cast<float>(*y)}, *seconds};
}

namespace scripted_input {

void install(std::vector<ScriptedTap> taps, bool tapOpening) {
  // The state is shared because a std::function may be copied; every copy then advances the same
  // script.
  auto script = std::make_shared<Script>();
  script->taps = std::move(taps);
  std::stable_sort(
      script->taps.begin(), script->taps.end(),
      [](const ScriptedTap& a, const ScriptedTap& b) { return a.seconds < b.seconds; });
  script->tapOpening = tapOpening;
  engine::MainLoop::getInstance().addPhase(kPhaseName,
                                           [script](double dt) { runScript(*script, dt); });
}

void setTapObserver(std::function<void(engine::Point)> observer) {
  tapObserver() = std::move(observer);
}

void installFeed(std::function<void()> feed) {
  engine::MainLoop::getInstance().addPhase(kPhaseName,
                                           [feed = std::move(feed)](double) { feed(); });
}

void remove() {
  engine::MainLoop::getInstance().removePhase(kPhaseName);
}

}  // namespace scripted_input
