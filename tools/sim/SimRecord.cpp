/*
 * Copies the running game's stores into rows and milestones kept in memory, and writes those out
 * as CSV and Markdown. Taking samples and checking progress need a launched game, because they go
 * through its singletons; writing works from the record's own copies and can follow after the game
 * has quit. The files are written anew from the start, so writing may be repeated during a run.
 */
#include "SimRecord.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "effects/EffectData.h"
#include "engine/core/Value.h"
#include "roster/CharaData.h"
#include "roster/CharaListLayer.h"
#include "roster/QuestData.h"
#include "roster/QuestKeys.h"
#include "roster/QuestListLayer.h"
#include "state/AppData.h"

namespace sim {

namespace {

constexpr int kStageMilestones[] = {50, 100, 200, 300};

// Adds up pay per run time over the owned businesses, as if one run followed the next without a
// pause, on 24-hour operation or not. With 4 seconds, a tick of 0.5 and a pay of 100, a run lasts
// (4 + 1) * 0.5 = 2.5 s and adds 40 gold per second.
double businessIncomePerSecond() {
  QuestData& quests = QuestData::getInstance();
  const double tick = quests.getQuestSpeed();
  double total = 0;
  for (const engine::Value& value : quests.getQuestList()) {
    const engine::ValueMap& entry = value.asMap();
    const std::string id = engine::valueAt(entry, QuestKeys::kId).asString();
    const int level = engine::valueAt(entry, QuestKeys::kLevel).asInt();
    if (level <= 0) continue;
    const engine::ValueMap info = quests.getQuestInfo(id, level);
    if (info.empty()) continue;
    // A run counts its seconds down one tick at a time and pays on the tick
    // after the last one.
    const double runSeconds =
        (engine::valueAt(info, QuestKeys::kSecond).asDouble() + 1.0) * std::max(tick, 1e-3);
    const double pay =
        QuestListLayer::convQuestGetCoin(engine::valueAt(info, QuestKeys::kIncome).asString())
            .toDouble();
    total += pay / runSeconds;
  }
  return total;
}

}  // namespace

std::string effectLine() {
  static constexpr int kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 34, 35};
  std::string line;
  char part[48];
  for (int type : kTypes) {
    std::snprintf(part, sizeof part, "%s%d=%.4g", line.empty() ? "" : " ", type,
                  EffectData::getInstance().getEffect(static_cast<ZtItemConfigType>(type)));
    line += part;
  }
  return line;
}

// The stores are read whatever `open` says; the flag is just copied into the row. The row that
// closes a session must therefore be taken before quit() drops the singletons.
SimSample takeSample(double seconds, bool open) {
  SimSample sample;
  sample.seconds = seconds;
  sample.open = open;
  AppData& app = AppData::getInstance();
  sample.stage = app.getNowStageMain();
  sample.maxStage = app.getMaxStageMain();
  sample.run = app.getReincarnationCount();
  sample.coin = app.getCoin().toDouble();
  sample.crystal = app.getCrystal().toDouble();
  sample.gem = app.getGem().toDouble();
  const engine::ValueMap hero = CharaData::getInstance().getCurrentData(false);
  sample.heroId = engine::valueAt(hero, "chara_id").asInt();
  sample.heroLevel = engine::valueAt(hero, "chara_lv").asInt();
  sample.attack =
      CharaListLayer::convCharaAttack(engine::valueAt(hero, "chara_atk").asString()).toDouble();
  sample.incomePerSecond = businessIncomePerSecond();
  return sample;
}

void SimRecord::add(const SimSample& sample) {
  samples_.push_back(sample);
}

void SimRecord::milestone(const std::string& key, const std::string& what, double seconds) {
  // Keeps the first time and text; order_ moves on just for new keys, so it records the order of
  // arrival.
  if (milestones_.count(key)) return;
  milestones_.emplace(key, Milestone{what, seconds, order_++});
}

void SimRecord::checkProgress(double seconds) {
  AppData& app = AppData::getInstance();
  const int best = app.getMaxStageMain();
  // Goes on after a match: a best stage that jumps from 40 to 120 between two checks marks both 50
  // and 100, at the same second.
  for (int stage : kStageMilestones) {
    if (best >= stage)
      milestone("stage" + std::to_string(stage), "stage " + std::to_string(stage), seconds);
  }
  if (app.getReincarnationCount() >= 2) milestone("reincarnation", "first reincarnation", seconds);
  for (const engine::Value& value : QuestData::getInstance().getQuestList()) {
    const engine::ValueMap& entry = value.asMap();
    if (engine::valueAt(entry, QuestKeys::kAuto).asInt() != 1) continue;
    // The first match in list order gives the name, which need not be the business automated first
    // if two were bought since the last check.
    milestone("auto",
              "first 24-hour business (" + engine::valueAt(entry, "quest_name").asString() + ")",
              seconds);
    break;
  }
}

bool SimRecord::write(const std::string& folder, const std::string& title) const {
  // Both writers run even if the first one fails. The folder must end in a slash, as the file
  // names are simply appended.
  const bool timeline = writeTimeline(folder + "timeline.csv");
  const bool milestones =
      writeMilestones(folder + "milestones.csv", folder + "milestones.md", title);
  return timeline && milestones;
}

bool SimRecord::writeTimeline(const std::string& path) const {
  std::ofstream out(path);
  if (!out) return false;
  out << "seconds,days,stage,max_stage,run,coin,crystal,gem,hero_id,hero_level,attack,"
         "income_per_second,open\n";
  char line[512];
  for (const SimSample& s : samples_) {
    std::snprintf(line, sizeof line, "%.1f,%.5f,%d,%d,%d,%.6e,%.6e,%.6e,%d,%d,%.6e,%.6e,%d\n",
                  s.seconds, s.seconds / 86400.0, s.stage, s.maxStage, s.run, s.coin, s.crystal,
                  s.gem, s.heroId, s.heroLevel, s.attack, s.incomePerSecond, s.open ? 1 : 0);
    out << line;
  }
  return static_cast<bool>(out);
}

bool SimRecord::writeMilestones(const std::string& csvPath, const std::string& mdPath,
                                const std::string& title) const {
  // The map is sorted by key text, with "stage100" before "stage50", so the entries are copied and
  // sorted by time; order of arrival settles equal times.
  std::vector<std::pair<std::string, Milestone>> ordered(milestones_.begin(), milestones_.end());
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.second.seconds != b.second.seconds ? a.second.seconds < b.second.seconds
                                                : a.second.order < b.second.order;
  });
  std::ofstream csv(csvPath);
  std::ofstream md(mdPath);
  if (!csv || !md) return false;
  csv << "milestone,seconds,time\n";
  md << "# " << title << "\n\n| milestone | game time |\n|---|---|\n";
  for (const auto& [key, m] : ordered) {
    csv << '"' << m.what << "\"," << static_cast<long long>(m.seconds) << ','
        << formatSpan(m.seconds) << '\n';
    md << "| " << m.what << " | " << formatSpan(m.seconds) << " |\n";
  }
  // Stages not reached get a row with an empty seconds field; the other milestones are left out
  // until they happen.
  for (int stage : kStageMilestones) {
    const std::string key = "stage" + std::to_string(stage);
    if (!milestones_.count(key)) {
      csv << "\"stage " << stage << "\",,not reached\n";
      md << "| stage " << stage << " | not reached |\n";
    }
  }
  return static_cast<bool>(csv) && static_cast<bool>(md);
}

// Rounds before splitting, so 59.6 gives 00:01:00; negative spans count as zero. 184507 s is 2
// whole days, 51 % 24 = 3 hours, 3075 % 60 = 15 minutes and 7 seconds: "2 d 03:15:07".
std::string formatSpan(double seconds) {
  const long long total = std::llround(std::max(seconds, 0.0));
  char text[64];
  std::snprintf(text, sizeof text, "%lld d %02lld:%02lld:%02lld", total / 86400, total / 3600 % 24,
                total / 60 % 60, total % 60);
  return text;
}

}  // namespace sim
