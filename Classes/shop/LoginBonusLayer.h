// The daily login present: a calendar of the days of the "loginbonus" cycle
// (one picture per row, two lines of five), a stamp on every day taken so far
// and on today's, today's picture shown large, and a collect button.
//
// Contract:
// - create(n) takes "LoginBonusNum", the day of the last present taken in the
//   cycle (0 = none). Today is day 1 when n is 0 or n + 1 passes the last row,
//   else n + 1.
// - Today's stamp starts invisible and large; after 0.5 s it fades in and
//   shrinks onto today's picture, then sound 121 plays.
// - The collect button credits today's amount once, by the row's present:
//   1 gold, 2 jewels, 3 crystals (this table's own ids); stores today's day in
//   "LoginBonusNum" (flushed) and closes the popup 1 s later. A row with a
//   missing or non-numeric column shows an empty place (one log line); when it
//   is today's, the button credits nothing but still records the day.
// Drawn at the middle order. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Sprite.h"
#include "frame/Csv.h"
#include "shop/PopupLayer.h"

class LoginBonusLayer : public PopupLayer {
 public:
  static constexpr const char* kTable = "loginbonus";
  static constexpr const char* kFrame = "frame_login_presentget.png";
  static constexpr const char* kStamp = "icon_presentget.png";
  static constexpr const char* kCollectImage = "btn_arenapresentget.png";
  static constexpr float kCollectY = 170.0f;
  static constexpr float kDayScale = 0.725f;
  static constexpr double kStampDelay = 0.5;
  static constexpr double kCloseDelay = 1.0;

  // The currencies of the table's `present` column.
  enum Present { kGold = 1, kJewels = 2, kCrystals = 3 };

  struct Day {
    int day = 0;
    int present = 0;
    double amount = 0;
  };

  static std::unique_ptr<LoginBonusLayer> create(int lastDay);

  // Builds the calendar and answers today's row (none when the table has no
  // usable row for today).
  std::optional<Day> setLoginBonus();

  int today() const { return today_; }
  // The picture of each row (null for a row that could not be read).
  const std::vector<engine::Sprite*>& dayPictures() const { return pictures_; }
  engine::Sprite* todayStamp() const { return todayStamp_; }
  engine::Sprite* todayPicture() const { return todayPicture_; }
  engine::MenuItem* collectButton() const { return collect_; }
  bool isCollected() const { return collected_; }

 private:
  void placeDay(size_t index, const Day& day);
  void collect();

  int lastDay_ = 0;
  int today_ = 1;
  std::optional<Day> todayRow_;
  std::vector<engine::Sprite*> pictures_;  // children
  engine::Sprite* todayStamp_ = nullptr;
  engine::Sprite* todayPicture_ = nullptr;
  engine::MenuItem* collect_ = nullptr;  // child of the frame
  bool collected_ = false;
};
