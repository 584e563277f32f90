// Every asset the game can ask for is in the package: the packaged content
// folder plus the content made at build time (pictures, animation sets,
// sounds, the font), found the way the game finds them.
//
// The names come from three places, so that a name added to the code is
// checked without anyone remembering to list it:
// - the string literals of the game's sources that name a picture, an
//   animation file, a sound or a font; printf-style patterns are expanded
//   over the ids the master tables give;
// - the sound numbers the code plays, through the sound table;
// - the pieces the loading scene and the battle scene show, whether or not
//   their code is written yet.
// A literal that is only the tail of a name built by concatenation (".png",
// "_off.png") says nothing by itself: each one is listed below with the names
// it completes, and an unlisted one fails until it is listed. The same holds
// for a pattern without an expansion and for a sound played from a variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/anim/AnimationFile.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Files.h"
#include "frame/Csv.h"
#include "frame/SearchPaths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSourceRoot = fs::path(ZENTREL_CONTENT_DIR) / ".." / "Classes";
const fs::path kTableRoot = fs::path(ZENTREL_CONTENT_DIR) / "csv";
const fs::path kGenerated = ZENTREL_GENERATED_DIR;

using Names = std::vector<std::string>;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// ---- the sources ------------------------------------------------------------

struct SourceFile {
  std::string name;  // below Classes/, e.g. "battle/MainScene.cpp"
  std::string code;  // comments blanked out (line breaks kept), literals intact
};

struct Literal {
  std::string where;  // "file:line"
  std::string file;
  std::string text;
};

// Blanks out // and /* */ comments so that names mentioned in prose are not
// taken for names the code asks for.
std::string withoutComments(const std::string& text) {
  std::string out = text;
  enum { Code, Line, Block, String, Char } state = Code;
  for (size_t i = 0; i < out.size(); ++i) {
    char c = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
    switch (state) {
      case Code:
        if (c == '/' && next == '/')
          state = Line, out[i] = ' ';
        else if (c == '/' && next == '*')
          state = Block, out[i] = ' ', out[++i] = ' ';
        else if (c == '"')
          state = String;
        else if (c == '\'')
          state = Char;
        break;
      case Line:
        if (c == '\n')
          state = Code;
        else
          out[i] = ' ';
        break;
      case Block:
        if (c == '*' && next == '/')
          state = Code, out[i] = ' ', out[++i] = ' ';
        else if (c != '\n')
          out[i] = ' ';
        break;
      case String:
      case Char:
        if (c == '\\')
          ++i;
        else if (c == (state == String ? '"' : '\''))
          state = Code;
        break;
    }
  }
  return out;
}

std::vector<SourceFile> readSources() {
  std::vector<SourceFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    files.push_back({fs::relative(entry.path(), kSourceRoot).generic_string(),
                     withoutComments(readText(entry.path()))});
  }
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
  return files;
}

// The string literals of one file; literals written side by side ("a" "b")
// are one.
std::vector<Literal> literalsOf(const SourceFile& file) {
  std::vector<Literal> out;
  const std::string& code = file.code;
  int line = 1;
  bool joining = false;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '\n') ++line;
    if (code[i] == '\'') {  // a character literal, perhaps '"'
      for (++i; i < code.size() && code[i] != '\''; ++i)
        if (code[i] == '\\') ++i;
      continue;
    }
    if (code[i] != '"') {
      if (!std::isspace(static_cast<unsigned char>(code[i]))) joining = false;
      continue;
    }
    std::string text;
    for (++i; i < code.size() && code[i] != '"'; ++i) {
      if (code[i] == '\\' && i + 1 < code.size()) ++i;
      text += code[i];
    }
    if (joining) {
      out.back().text += text;
    } else {
      out.push_back({file.name + ":" + std::to_string(line), file.name, text});
    }
    joining = true;
  }
  return out;
}

enum class Kind { None, Image, Animation, Sound, Font };

Kind kindOf(const std::string& name) {
  auto endsWith = [&](std::string_view tail) { return name.ends_with(tail); };
  if (endsWith(".png")) return Kind::Image;
  if (endsWith(".ssbp")) return Kind::Animation;
  if (endsWith(".mp3")) return Kind::Sound;
  if (endsWith(".TTF") || endsWith(".ttf")) return Kind::Font;
  return Kind::None;
}

// A whole name starts with a letter or digit; anything else (".png",
// "_off.png", "/x.png") is the tail of a name put together at run time.
bool isWholeName(const std::string& text) {
  return !text.empty() && std::isalnum(static_cast<unsigned char>(text.front())) &&
         text.find_first_of(" \t\n") == std::string::npos;
}

// ---- the master tables ------------------------------------------------------

class Tables {
 public:
  Tables() {
    for (const auto& entry : fs::recursive_directory_iterator(kTableRoot)) {
      if (entry.path().extension() != ".csv") continue;
      std::string name =
          fs::relative(entry.path(), kTableRoot).replace_extension().generic_string();
      tables_[name] = Csv::parse(readText(entry.path()));
    }
  }

  // The non-empty values of a column in one table.
  std::set<std::string> column(const std::string& table, const std::string& key) const {
    std::set<std::string> values;
    auto found = tables_.find(table);
    if (found == tables_.end()) return values;
    for (const CsvRow& row : found->second) {
      const std::string& value = Csv::cell(row, key);
      if (!value.empty()) values.insert(value);
    }
    return values;
  }

  // The non-empty values of a column in every table that has it.
  std::set<std::string> column(const std::string& key) const {
    std::set<std::string> values;
    for (const auto& [name, rows] : tables_) {
      std::set<std::string> some = column(name, key);
      values.insert(some.begin(), some.end());
    }
    return values;
  }

 private:
  std::map<std::string, CsvTable> tables_;
};

// Fills each printf conversion of `pattern` with the next argument.
std::string fill(const std::string& pattern, const Names& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    ++i;
    out += pattern[i] == '%' ? "%" : next < args.size() ? args[next++] : "?";
  }
  return out;
}

// The pattern filled with each id in every conversion ("ss/%s/%s.ssbp").
Names each(const std::string& pattern, const std::set<std::string>& ids) {
  Names out;
  for (const std::string& id : ids)
    out.push_back(fill(pattern, Names(4, id)));
  return out;
}

std::set<std::string> numbers(int from, int to) {
  std::set<std::string> out;
  for (int i = from; i <= to; ++i)
    out.insert(std::to_string(i));
  return out;
}

// The animation sets of the fighters: heroes, companions, pets, enemies and
// the princess, named "chara" + the table's id.
std::set<std::string> figureSets(const Tables& t) {
  std::set<std::string> sets = {"chara1200"};
  for (const char* key : {"chara_ss_id", "enemy_ss_id"})
    for (const std::string& id : t.column(key))
      sets.insert("chara" + id);
  return sets;
}

const std::set<std::string> kEffectSets = {
    "boss_alert",     "effect31",      "burst",        "effect6",     "effect14", "effect7",
    "ss_gacha_start", "ss_gacha_ball", "ss_gacha_fin", "ss_drop_box", "ss_drop"};

Names stageBackgrounds(const Tables& t) {
  return each("bg/bg_battle%s.png", t.column("stage_master", "stage_bg"));
}

// Downloaded stage music falls back to the packaged file of the same name.
Names stageMusic(const Tables& t) {
  return each("sounds/bgm_stage_%s.mp3", t.column("stage_master", "stage_bgm"));
}

Names companionPictures(const std::string& pattern, const Tables& t) {
  Names out;
  for (int a = 1; a <= 5; ++a)
    for (const std::string& id : t.column("summons" + std::to_string(a) + "_master", "summons_id"))
      out.push_back(fill(pattern, {std::to_string(a), id}));
  return out;
}

using Expansion = std::function<Names(const Tables&)>;

Expansion over(std::string pattern, std::string table, std::string key) {
  return [=](const Tables& t) { return each(pattern, t.column(table, key)); };
}
Expansion overRange(std::string pattern, int from, int to) {
  return [=](const Tables&) { return each(pattern, numbers(from, to)); };
}

// Every printf-style name pattern the game may use, with the ids it takes.
const std::map<std::string, Expansion>& patternExpansions() {
  static const std::map<std::string, Expansion> rules = {
      {"bg/bg_battle%s.png", stageBackgrounds},
      {"ss/%s/%s.ssbp", [](const Tables& t) { return each("ss/%s/%s.ssbp", figureSets(t)); }},
      {"ss_effect/%s/%s.ssbp",
       [](const Tables&) { return each("ss_effect/%s/%s.ssbp", kEffectSets); }},
      {"%s/sounds/bgm_stage_%s.mp3", stageMusic},
      {"mixmaterial/%s.png", over("mixmaterial/%s.png", "mix_materials", "item_img")},
      {"mixitem/%s.png", over("mixitem/%s.png", "mix_items", "item_img")},
      {"item/item_%s.png", over("item/item_%s.png", "item_master", "item_id")},
      {"magic/magic_%s.png", over("magic/magic_%s.png", "magic_master", "magic_id")},
      {"quest/quest_%s.png", over("quest/quest_%s.png", "quest_master", "quest_id")},
      {"shop/shop_%s.png", over("shop/shop_%s.png", "shop_master", "shop_id")},
      {"login/loginbonus_%i.png", over("login/loginbonus_%i.png", "loginbonus", "day")},
      {"login/loginbonus_%d.png", over("login/loginbonus_%d.png", "loginbonus", "day")},
      {"gacha/rare%d.png", over("gacha/rare%d.png", "gacha_master", "gacha_star")},
      {"chara/chara_%s.png",
       [](const Tables& t) { return each("chara/chara_%s.png", t.column("chara_img")); }},
      {"summons/summons%d_%d.png",
       [](const Tables& t) { return companionPictures("summons/summons%d_%d.png", t); }},
      {"summons/summons%d_%s.png",
       [](const Tables& t) { return companionPictures("summons/summons%d_%s.png", t); }},
      {"btn_mix_select%d.png", overRange("btn_mix_select%d.png", 1, 4)},
      {"btn_mix_select%d_selected.png", overRange("btn_mix_select%d_selected.png", 1, 4)},
      {"btn_spitem_cate%d.png", overRange("btn_spitem_cate%d.png", 1, 5)},
      {"btn_spitem_cate%d_off.png", overRange("btn_spitem_cate%d_off.png", 1, 5)},
      {"icon_spitem%d.png", overRange("icon_spitem%d.png", 1, 3)},
      {"icon_spitem%d_off.png", overRange("icon_spitem%d_off.png", 1, 3)},
      {"btn_tab%d.png", overRange("btn_tab%d.png", 1, 5)},
      {"btn_tab%d_off.png", overRange("btn_tab%d_off.png", 1, 5)},
      {"bord_tab%d.png", overRange("bord_tab%d.png", 1, 5)},
      {"icon_tab%d.png", overRange("icon_tab%d.png", 1, 5)},
      {"sounds/se_gacha_get_%d.mp3", overRange("sounds/se_gacha_get_%d.mp3", 1, 6)},
  };
  return rules;
}

// The tails of names put together at run time, by the file that holds them,
// with the whole names they complete there.
struct Fragment {
  std::string file;
  std::string literal;
  Expansion names;
};

const std::vector<Fragment>& fragments() {
  static const std::vector<Fragment> list = {
      {"effects/OtherEffectData.cpp", ".ssbp",
       [](const Tables&) { return each("ss_effect/%s/%s.ssbp", kEffectSets); }},
      {"arena/ArenaData.cpp", ".ssbp",
       [](const Tables& t) {
         Names out;
         for (const std::string& id : t.column("arena", "enemy_ss_id"))
           out.push_back(fill("ss/chara%s/chara%s.ssbp", {id, id}));
         return out;
       }},
      {"battle/FighterNode.cpp", ".ssbp",
       [](const Tables& t) { return each("ss/%s/%s.ssbp", figureSets(t)); }},
      {"battle/MainSceneBattle.cpp", ".png", stageBackgrounds},
      {"battle/DropItemLayer.cpp", ".png", over("mixmaterial/%s.png", "mix_materials", "item_img")},
      {"battle/MainSceneHeader.cpp", ".png", overRange("icon_spitem%d.png", 1, 3)},
      {"battle/MainSceneHeader.cpp", "_off.png", overRange("icon_spitem%d_off.png", 1, 3)},
      {"frame/Sound.cpp", ".mp3", stageMusic},
      {"effects/ItemListCell.cpp", ".png", over("item/item_%s.png", "item_master", "item_id")},
      {"shop/ShopListLayer.cpp", ".png", over("shop/shop_%s.png", "shop_master", "shop_id")},
      // A mixing piece shows its table's own picture; the one literal
      // completes the names of both tables.
      {"mixing/MixItemLayerParts.cpp", ".png",
       [](const Tables& t) {
         Names out = over("mixitem/%s.png", "mix_items", "item_img")(t);
         Names materials = over("mixmaterial/%s.png", "mix_materials", "item_img")(t);
         out.insert(out.end(), materials.begin(), materials.end());
         return out;
       }},
  };
  return list;
}

// ---- the pieces of the loading and battle scenes -------------------------------

const Names kSceneImages = {
    // loading and opening
    "splash.png", "bar_time.png", "bar_time_frame.png", "bar_time_frame_back.png", "bg_opening.png",
    "txt_opening.png",
    // header and status bar
    "bord_coin.png", "bord_crystal.png", "bord_dia.png", "btn_plus.png", "btn_header_mix.png",
    "bord_mainbar.png", "btn_gohelp.png", "btn_menu.png", "icon_spitem1.png", "icon_spitem2.png",
    "icon_spitem3.png", "icon_spitem1_off.png", "icon_spitem2_off.png", "icon_spitem3_off.png",
    "icon_stage.png", "header_txtbox2.png",
    // battle strip and popups
    "bg_arena.png", "bar_hp.png", "bar_hp_frame.png", "bar_hp_frame_back.png", "icon_coin.png",
    "icon_crystal.png", "icon_dia.png",
    // tab bar and sub-screen frames
    "btn_tab1.png", "btn_tab2.png", "btn_tab3.png", "btn_tab4.png", "btn_tab5.png",
    "btn_tab1_off.png", "btn_tab2_off.png", "btn_tab3_off.png", "btn_tab4_off.png",
    "btn_tab5_off.png", "tab_tab_tensei_on.png", "tab_tab_gacha_on.png", "tab_tab_mission_on.png",
    "tab_tab_party_on.png", "tab_tab_tensei_off.png", "tab_tab_gacha_off.png",
    "tab_tab_mission_off.png", "tab_tab_party_off.png", "bord_bg.png", "bord_bar.png",
    "bord_tab1.png", "bord_tab2.png", "bord_tab3.png", "bord_tab4.png", "bord_tab5.png",
    "bord_arena.png", "bord_gacha.png", "bord_mission.png", "bord_party.png", "bord_mix.png"};

// The battle effects with the animation each popup plays.
const std::vector<std::pair<std::string, std::string>> kBattleEffects = {
    {"effect6", "effect6/effect"},   {"effect14", "effect14/effect"},
    {"effect31", "effect31/effect"}, {"effect7", "effect7/effect"},
    {"burst", "e038/hit"},           {"boss_alert", "Animation/anime_1"}};

// ---- the fixture ----------------------------------------------------------------

class AssetNamesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (!fs::exists(kGenerated / "art.stamp")) GTEST_SKIP() << "no generated art in this build";
    auto& files = engine::Files::getInstance();
    files.setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    files.setSearchDirs(gameSearchPaths(files.writableDir()));
  }

  static bool packaged(const std::string& name) {
    return !engine::Files::getInstance().resolve(name).empty();
  }

  // Records a problem unless the name is packaged.
  void require(const std::string& name, const std::string& why) {
    if (!packaged(name)) problems_.push_back(why + ": " + name + " is not in the package");
  }
  void requireAll(const Names& names, const std::string& why) {
    for (const std::string& name : names)
      require(name, why);
  }

  void expectNoProblems() {
    std::string text;
    for (const std::string& line : problems_)
      text += line + "\n";
    EXPECT_TRUE(problems_.empty()) << text;
  }

  Tables tables_;
  std::vector<std::string> problems_;
};

TEST_F(AssetNamesTest, EveryNameInTheSourcesIsPackaged) {
  std::vector<SourceFile> sources = readSources();
  std::set<std::pair<std::string, std::string>> fragmentsSeen;
  std::set<std::string> wholeNames;
  for (const SourceFile& file : sources) {
    for (const Literal& literal : literalsOf(file)) {
      if (kindOf(literal.text) == Kind::None) continue;
      if (literal.text.find('%') != std::string::npos) {
        auto rule = patternExpansions().find(literal.text);
        if (rule == patternExpansions().end()) {
          problems_.push_back(literal.where + ": no ids known for the pattern \"" + literal.text +
                              "\"; add it to patternExpansions");
        } else {
          requireAll(rule->second(tables_), literal.where + " (\"" + literal.text + "\")");
        }
        continue;
      }
      auto fragment = std::find_if(fragments().begin(), fragments().end(), [&](const Fragment& f) {
        return f.file == literal.file && f.literal == literal.text;
      });
      if (fragment != fragments().end()) {
        fragmentsSeen.insert({fragment->file, fragment->literal});
        requireAll(fragment->names(tables_), literal.where + " (\"" + literal.text + "\")");
      } else if (isWholeName(literal.text)) {
        wholeNames.insert(literal.text);
        require(literal.text, literal.where);
      } else {
        problems_.push_back(literal.where + ": \"" + literal.text +
                            "\" ends a name put together at run time; list the names it "
                            "completes in fragments()");
      }
    }
  }
  for (const Fragment& f : fragments()) {
    if (!fragmentsSeen.count({f.file, f.literal}))
      problems_.push_back("fragments() lists \"" + f.literal + "\" in " + f.file +
                          ", which no longer holds it");
  }
  // A scan that finds nothing would pass whatever the package holds.
  EXPECT_TRUE(wholeNames.count("splash.png")) << "the scan of " << kSourceRoot << " found no names";
  expectNoProblems();
}

TEST_F(AssetNamesTest, EveryPieceOfTheLoadingAndBattleScenesIsPackaged) {
  requireAll(kSceneImages, "scene picture");
  requireAll(stageBackgrounds(tables_), "stage background");
  requireAll(each("mixmaterial/%s.png", tables_.column("mix_materials", "item_img")),
             "dropped material");
  requireAll(each("ss/%s/%s.ssbp", figureSets(tables_)), "fighter");
  for (const auto& [set, animation] : kBattleEffects)
    require(fill("ss_effect/%s/%s.ssbp", {set, set}), "battle effect");
  require("LOGOG_UG.TTF", "game font");
  expectNoProblems();
}

// The animations the fighters and popups play are in their files, and each
// file's sheet is found.
TEST_F(AssetNamesTest, AnimationSetsHoldTheMotionsTheGamePlays) {
  auto& library = engine::anim::AnimationLibrary::getInstance();
  auto expectSet = [&](const std::string& set, const std::string& path, const Names& animations) {
    if (!library.add(set, path)) {
      problems_.push_back(path + " does not load");
      return;
    }
    auto file = library.find(set);
    if (!file->texture) problems_.push_back(path + ": its sheet is missing");
    for (const std::string& name : animations) {
      if (!file->findAnimation(name)) problems_.push_back(path + " has no animation " + name);
    }
  };
  std::set<std::string> companions;
  for (int a = 1; a <= 5; ++a)
    for (const std::string& id :
         tables_.column("summons" + std::to_string(a) + "_master", "chara_ss_id"))
      companions.insert("chara" + id);
  for (const std::string& set : figureSets(tables_)) {
    Names motions = {set + "/stay", set + "/run", set + "/attack", set + "/win"};
    if (companions.count(set)) motions.push_back(set + "/skill");
    expectSet(set, fill("ss/%s/%s.ssbp", {set, set}), motions);
  }
  for (const auto& [set, animation] : kBattleEffects)
    expectSet(set, fill("ss_effect/%s/%s.ssbp", {set, set}), {animation});
  expectNoProblems();
}

// ---- sounds ---------------------------------------------------------------------

// The text of the first argument of each call `callee(...)` in the code.
std::vector<std::pair<size_t, std::string>> firstArguments(const std::string& code,
                                                           const std::string& callee) {
  std::vector<std::pair<size_t, std::string>> out;
  for (size_t at = code.find(callee); at != std::string::npos; at = code.find(callee, at + 1)) {
    size_t i = at + callee.size();
    int depth = 0;
    std::string argument;
    for (; i < code.size(); ++i) {
      char c = code[i];
      if (c == '(') ++depth;
      if (c == ')' && depth-- == 0) break;
      if (c == ',' && depth == 0) break;
      argument += c;
    }
    out.push_back({at, argument});
  }
  return out;
}

int lineAt(const std::string& code, size_t offset) {
  return 1 + static_cast<int>(std::count(code.begin(), code.begin() + offset, '\n'));
}

// Calls whose sound number arrives in a variable, with where it comes from:
// the numbers themselves are named with their ZT_SOUND_ names by the callers.
const std::set<std::pair<std::string, std::string>> kIndirectSoundCalls = {
    {"battle/EffectNodeBase.cpp", "sound"},
    {"effects/GachaAnimationParts.cpp", "look.sound"},
};

class SoundNumbersTest : public AssetNamesTest {
 protected:
  void SetUp() override {
    AssetNamesTest::SetUp();
    if (IsSkipped()) return;
    const std::regex enumerator(R"((ZT_SOUND_\w+)\s*=\s*(\d+))");
    std::string header = readText(kSourceRoot / "frame/Sound.h");
    for (std::sregex_iterator m(header.begin(), header.end(), enumerator), end; m != end; ++m) {
      // The channel selectors share the prefix but are no sounds.
      if (!(*m)[1].str().starts_with("ZT_SOUND_TYPE_")) enumerators_[(*m)[1]] = std::stoi((*m)[2]);
    }
    const std::regex entry(R"(\{\s*(\d+)\s*,\s*"([^"]+)\")");
    std::string table = readText(kSourceRoot / "frame/Sound.cpp");
    for (std::sregex_iterator m(table.begin(), table.end(), entry), end; m != end; ++m)
      files_[std::stoi((*m)[1])] = (*m)[2];
  }

  // The numbers an argument can stand for: integer literals, sound names,
  // and constants of the same file defined as either.
  std::set<int> numbersIn(const std::string& argument, const SourceFile& file) const {
    std::set<int> out;
    const std::regex token(R"(\b(\d+|[A-Za-z_]\w*)\b)");
    for (std::sregex_iterator m(argument.begin(), argument.end(), token), end; m != end; ++m) {
      std::string word = (*m)[1];
      if (std::isdigit(static_cast<unsigned char>(word[0]))) {
        out.insert(std::stoi(word));
      } else if (auto found = enumerators_.find(word); found != enumerators_.end()) {
        out.insert(found->second);
      } else {
        std::smatch value;
        const std::regex constant("\\b" + word + R"(\s*=\s*(\d+|ZT_SOUND_\w+)\b)");
        if (std::regex_search(file.code, value, constant)) {
          std::string v = value[1];
          if (std::isdigit(static_cast<unsigned char>(v[0])))
            out.insert(std::stoi(v));
          else if (enumerators_.count(v))
            out.insert(enumerators_.at(v));
        }
      }
    }
    return out;
  }

  std::map<std::string, int> enumerators_;
  std::map<int, std::string> files_;  // the sound table: number -> file
};

TEST_F(SoundNumbersTest, EverySoundTheCodePlaysHasItsFile) {
  ASSERT_FALSE(files_.empty()) << "the sound table was not found in frame/Sound.cpp";
  std::map<int, std::string> played;  // number -> where
  for (const SourceFile& file : readSources()) {
    if (file.name == "frame/Sound.h" || file.name == "frame/Sound.cpp") continue;
    // Every sound name the code mentions is one it means to play.
    const std::regex name(R"(\bZT_SOUND_\w+\b)");
    for (std::sregex_iterator m(file.code.begin(), file.code.end(), name), end; m != end; ++m) {
      auto found = enumerators_.find(m->str());
      if (found != enumerators_.end() && found->second != 100)
        played.emplace(found->second,
                       file.name + ":" + std::to_string(lineAt(file.code, m->position())));
    }
    for (const char* callee : {"Sound::play(", "Sound::playFxLoop("}) {
      for (const auto& [offset, argument] : firstArguments(file.code, callee)) {
        std::string where = file.name + ":" + std::to_string(lineAt(file.code, offset));
        std::set<int> numbers = numbersIn(argument, file);
        std::string trimmed = std::regex_replace(argument, std::regex(R"(^\s+|\s+$)"), "");
        if (numbers.empty() && !kIndirectSoundCalls.count({file.name, trimmed})) {
          problems_.push_back(where + ": the sound played from \"" + trimmed +
                              "\" is not known; list it in kIndirectSoundCalls");
        }
        for (int n : numbers)
          played.emplace(n, where);
      }
    }
  }
  for (const auto& [number, where] : played) {
    if (!files_.count(number))
      problems_.push_back(where + ": sound " + std::to_string(number) +
                          " has no file in the table");
  }
  if (!fs::exists(kGenerated / "sounds")) GTEST_SKIP() << "no placeholder sounds in this build";
  for (const auto& [number, file] : files_)
    require(file, "sound " + std::to_string(number));
  requireAll(stageMusic(tables_), "stage music");
  expectNoProblems();
}

// ---- sizes ----------------------------------------------------------------------

// Width and height from a PNG's header; {0, 0} when the file is not a PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& path) {
  std::string head = readText(path).substr(0, 24);
  if (head.size() < 24 || head.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
      v = v << 8 | static_cast<unsigned char>(head[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

// The pictures whose size the layout fixes are drawn at twice the 320 x 568
// design: full-screen pictures fill it, the tiles of the battle strip are
// one screen wide and 225 points high at least, and each row of tabs fills
// the width of the screen.
TEST_F(AssetNamesTest, LaidOutPicturesAreAtTwiceTheDesignSize) {
  struct Expected {
    std::string name;
    uint32_t wide, minHigh, maxHigh;
  };
  std::vector<Expected> cases = {{"splash.png", 640, 1136, 1136},
                                 {"bg_opening.png", 640, 1136, 1136},
                                 {"bg_arena.png", 640, 450, 1136}};
  for (const std::string& name : stageBackgrounds(tables_))
    cases.push_back({name, 640, 450, 1136});
  for (int i = 1; i <= 5; ++i) {
    cases.push_back({"btn_tab" + std::to_string(i) + ".png", 128, 100, 100});
    cases.push_back({"btn_tab" + std::to_string(i) + "_off.png", 128, 100, 100});
  }
  for (const char* tab : {"tensei", "gacha", "mission", "party"}) {
    cases.push_back({std::string("tab_tab_") + tab + "_on.png", 160, 100, 100});
    cases.push_back({std::string("tab_tab_") + tab + "_off.png", 160, 100, 100});
  }
  for (const Expected& e : cases) {
    std::string path = engine::Files::getInstance().resolve(e.name);
    auto [w, h] = pngSize(path);
    EXPECT_TRUE(w == e.wide && h >= e.minHigh && h <= e.maxHigh)
        << e.name << " is " << w << " x " << h << " pixels";
  }
}

}  // namespace
