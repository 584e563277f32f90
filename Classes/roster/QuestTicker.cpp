#include "roster/QuestTicker.h"

#include "engine/core/Clock.h"
#include "engine/core/UserDefault.h"
#include "frame/UserDefaultKeys.h"
#include "roster/QuestData.h"
#include "state/AppData.h"

namespace {

// Frame times summed in binary fall a hair short of round figures (ten steps
// of 0.1 s sum to 0.9999999999999999); a tick that is due must not wait a
// whole further step for that.
constexpr double kSumSlack = 1e-9;

}  // namespace

double QuestTicker::advance(double elapsed) {
  sum_ += elapsed;
  if (sum_ + kSumSlack < QuestData::getInstance().getQuestSpeed()) return 0;
  sum_ = 0;
  double gold = QuestData::getInstance().countDown();
  if (gold > 0) AppData::getInstance().addCoin(gold);
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setInt(UserDefaultKeys::kQuestLastUpdateTime,
                  static_cast<int>(engine::Clock::current().nowSeconds()));
  defaults.flush();
  return gold > 0 ? gold : 0;
}
