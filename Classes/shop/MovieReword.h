// The game's side of the rewarded videos: the offer on the list screens'
// panel, the request, the crediting when the host reports a finished video,
// and the cool-downs that lock each reward after it was paid.
//
// Each reward type has a timestamp in AppData ("movie_reword_gem_sec",
// "movie_reword_coin_sec"): the time of its last payment, 0 while its video
// may be offered. A paid reward locks its video until updateTimers() finds the
// cool-down passed by more than its length and releases it. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shop/ztMovieRewordType.h"

namespace MovieReword {

constexpr int64_t kGemCoolDownSeconds = 86400;
constexpr int64_t kCoinCoolDownSeconds = 7200;
// The rewards a panel offers: jewels outright, gold as a factor on the base.
constexpr int kGemMin = 40;
constexpr int kGemMax = 160;
constexpr int kCoinMin = 50;
constexpr int kCoinMax = 100;

// Releases every cool-down that has run out. The main scene runs it once a
// second; a timer is released in the first second after its length, not at it.
void updateTimers();

// A panel button after a refresh: whether it takes a press, and its new text
// (none: the button keeps the text it has).
struct ButtonState {
  bool enabled = false;
  std::optional<std::string> text;
};

// The text a fresh panel's button shows before its first refresh.
std::string initialButtonText(ztMovieRewordType type);
// The button of `type` when the host can(not) show a video, the type's
// timestamp is `rewardTime`, it is `now`, and the gold base is `coinBase`
// (decimal text). Reads only the "unit" table, for the short number form.
ButtonState buttonState(ztMovieRewordType type, bool canShow, int64_t rewardTime, int64_t now,
                        std::string_view coinBase);
// The same from the live host, store, clock and user defaults.
ButtonState currentButtonState(ztMovieRewordType type);

// A panel button was released: the press sound, then the video request with
// the panel's range for that type.
void requestVideo(ztMovieRewordType type);

// The host reports a finished video: credits the reward, starts the type's
// cool-down and shows the "報酬獲得" alert. An unknown type credits nothing
// and starts nothing, and the alert comes with an empty message. An amount
// that is not a finite number of at least 0 is logged and ignored.
void onMovieReword(int type, double amount);

}  // namespace MovieReword
