#include "shop/MovieReword.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "state/AppData.h"
#include "state/AppDataKeys.h"

namespace MovieReword {

namespace {

constexpr int kPressSound = 102;

const char* timestampKey(ztMovieRewordType type) {
  return type == ztMovieRewordTypeCoin ? AppDataKeys::kMovieCoinSec : AppDataKeys::kMovieGemSec;
}

int64_t coolDownOf(ztMovieRewordType type) {
  return type == ztMovieRewordTypeCoin ? kCoinCoolDownSeconds : kGemCoolDownSeconds;
}

int64_t rewardTimeOf(ztMovieRewordType type) {
  return AppData::getInstance().getValue(timestampKey(type)).asInt();
}

std::string rangeText(const std::string& low, const std::string& high, std::string_view unit) {
  return low + std::string(unit) + " - " + high + std::string(unit) + "を即Get！";
}

// The gold base times a factor, made whole, in the short number form.
std::string coinOfferText(double base, int factor) {
  return Common::getInstance().convZtUnit(Bigint::fromDouble(base * factor).toString());
}

// The alert's message for a reward of `amount` (as credited: made whole).
std::string rewardMessage(int type, double amount) {
  // The amount as it is credited: the whole number the balance grows by. Its
  // full digits stay readable at any size, where a six-digit rounded form
  // would turn into an exponent the digit grouping cannot read.
  std::string whole = Bigint::fromDouble(amount).toString();
  Common& common = Common::getInstance();
  if (type == ztMovieRewordTypeCoin)
    return "動画閲覧で" + common.convZtUnit(whole) + "ゴールド獲得しました。";
  if (type == ztMovieRewordTypeGem)
    return "動画閲覧でジュエルを" + common.getNumComma(whole) + "個獲得しました。";
  return "";
}

}  // namespace

void updateTimers() {
  Common& common = Common::getInstance();
  AppData& app = AppData::getInstance();
  if (rewardTimeOf(ztMovieRewordTypeGem) > 0 && common.getMovieRewordGem() > kGemCoolDownSeconds)
    app.resetMovieRewordGem();
  if (rewardTimeOf(ztMovieRewordTypeCoin) > 0 && common.getMovieRewordCoin() > kCoinCoolDownSeconds)
    app.resetMovieRewordCoin();
}

std::string initialButtonText(ztMovieRewordType type) {
  if (type == ztMovieRewordTypeCoin)
    return rangeText(std::to_string(kCoinMin), std::to_string(kCoinMax), "個");
  return rangeText(std::to_string(kGemMin), std::to_string(kGemMax), "個");
}

ButtonState buttonState(ztMovieRewordType type, bool canShow, int64_t rewardTime, int64_t now,
                        std::string_view coinBase) {
  if (canShow && rewardTime == 0) {
    if (type != ztMovieRewordTypeCoin) return {true, initialButtonText(type)};
    double base = Bigint(coinBase).toDouble();
    return {true, rangeText(coinOfferText(base, kCoinMin), coinOfferText(base, kCoinMax), "")};
  }
  // While the timer is released (0) the seconds since it are the current
  // time itself, so the remainder is negative and the text stays.
  int64_t remaining = coolDownOf(type) - (now - rewardTime);
  if (remaining < 0) return {false, std::nullopt};
  return {false, Common::getInstance().convMSFormat2(static_cast<double>(remaining))};
}

ButtonState currentButtonState(ztMovieRewordType type) {
  std::string base =
      engine::UserDefault::getInstance().getString(UserDefaultKeys::kMovieRewordCoinBase);
  return buttonState(type, ZTNative::canMovieReword(), rewardTimeOf(type),
                     engine::Clock::current().nowSeconds(), base);
}

void requestVideo(ztMovieRewordType type) {
  Sound::play(kPressSound);
  if (type == ztMovieRewordTypeCoin) {
    ZTNative::requestMovieReword(type, kCoinMin, kCoinMax);
  } else {
    ZTNative::requestMovieReword(type, kGemMin, kGemMax);
  }
}

void onMovieReword(int type, double amount) {
  if (!std::isfinite(amount) || amount < 0) {
    engine::logWarning("rewarded video: reward of type " + std::to_string(type) +
                       " with an unusable amount ignored");
    return;
  }
  AppData& app = AppData::getInstance();
  // The cool-down goes in first so that the credit's write carries it: a
  // reward on disk without its cool-down would unlock the next video at once.
  if (type == ztMovieRewordTypeCoin) app.setMovieRewordCoin();
  if (type == ztMovieRewordTypeGem) app.setMovieRewordGem();
  app.addMovieReword(type, amount);  // credits nothing for another type
  ZTNative::showAlert("報酬獲得", rewardMessage(type, amount), "OK");
}

}  // namespace MovieReword
