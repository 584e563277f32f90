#include "Images.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "Canvas.h"

namespace art {

namespace {

enum class Look {
  Board,
  DarkBoard,
  Clear,
  Bar,
  BarFrame,
  BarBack,
  Button,
  Round,
  Icon,
  Tab,
  Text,
  Background,
  Picture
};

struct Image {
  std::string name;  // below the images folder
  float w, h;        // points
  Look look;
  Rgba color;
  std::string words;  // shown on the picture ("" for none)
};

constexpr Rgba kWood{176, 120, 64, 255};
constexpr Rgba kCream{250, 236, 200, 255};
constexpr Rgba kBrown{60, 27, 2, 255};
constexpr Rgba kGold{240, 190, 40, 255};
constexpr Rgba kRed{214, 64, 52, 255};
constexpr Rgba kBlue{60, 130, 220, 255};
constexpr Rgba kGreen{70, 170, 80, 255};
constexpr Rgba kPurple{150, 90, 200, 255};
constexpr Rgba kCyan{60, 200, 220, 255};
constexpr Rgba kGrey{130, 130, 130, 255};
constexpr Rgba kOrange{240, 140, 40, 255};
constexpr Rgba kPink{236, 110, 170, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// One colour per attribute, in the order of its toggles; the companions share them.
constexpr Rgba kAttributeColors[] = {kRed, kBlue, kGreen, kGold, kPurple};

constexpr float kScale = 2.0f;  // pixels per point

struct Painter {
  TTF_Font* font;

  void words(Canvas& c, const std::string& text, float sizePx, float cy, Rgba color = kWhite) {
    if (text.empty()) return;
    c.text(font, static_cast<int>(sizePx), text, c.wide() / 2.0f, cy, c.wide() * 0.9f, color,
           std::max(1, static_cast<int>(sizePx / 12)), kBrown);
  }

  void board(Canvas& c, Rgba color, bool dark) {
    float W = c.wide(), H = c.high(), r = std::min(W, H) * 0.12f;
    Rgba edge = darker(color, 0.45);
    Rgba face = dark ? Rgba{40, 30, 24, 210} : color;
    c.roundRect(0, 0, W, H, r, edge);
    c.roundRect(3, 3, W - 6, H - 6, r - 2, Paint(mix(face, kWhite, 0.25), face, 0, H));
    c.roundRectBorder(6, 6, W - 12, H - 12, r - 4, 2, mix(edge, kCream, 0.5));
  }

  void button(Canvas& c, Rgba color, const std::string& text) {
    float W = c.wide(), H = c.high(), r = H * 0.3f;
    c.roundRect(0, 2, W, H - 2, r, darker(color, 0.5));
    c.roundRect(0, 0, W, H - 5, r, Paint(mix(color, kWhite, 0.35), color, 0, H - 5));
    c.roundRect(W * 0.08f, 3, W * 0.84f, (H - 5) * 0.35f, r * 0.6f, Rgba{255, 255, 255, 70});
    words(c, text, std::min(H * 0.45f, 30.0f), (H - 5) / 2.0f);
  }

  void icon(Canvas& c, Rgba color, const std::string& glyph, bool round) {
    float W = c.wide(), H = c.high(), s = std::min(W, H);
    if (round) {
      c.circle(W / 2, H / 2, s / 2, darker(color, 0.5));
      c.circle(W / 2, H / 2, s / 2 - std::max(2.0f, s * 0.08f),
               Paint(mix(color, kWhite, 0.4), color, 0, H));
    } else {
      c.roundRect(0, 0, W, H, s * 0.2f, darker(color, 0.5));
      c.roundRect(2, 2, W - 4, H - 4, s * 0.18f, Paint(mix(color, kWhite, 0.4), color, 0, H));
    }
    words(c, glyph, s * 0.5f, H / 2.0f);
  }

  void tab(Canvas& c, Rgba color, const std::string& text) {
    float W = c.wide(), H = c.high();
    c.roundRect(1, 1, W - 2, H - 2, 10, darker(color, 0.5));
    c.roundRect(4, 4, W - 8, H - 8, 8, Paint(mix(color, kWhite, 0.3), color, 0, H));
    words(c, text, H * 0.3f, H / 2.0f);
  }

  void bar(Canvas& c, Look look, Rgba color) {
    float W = c.wide(), H = c.high();
    if (look == Look::Bar)
      c.roundRect(0, 0, W, H, H / 2, Paint(mix(color, kWhite, 0.4), color, 0, H));
    if (look == Look::BarBack) c.roundRect(0, 0, W, H, H / 2, Rgba{30, 20, 16, 220});
    if (look == Look::BarFrame)
      c.roundRectBorder(0, 0, W, H, H / 2, std::max(2.0f, H * 0.2f), kCream);
  }

  void background(Canvas& c, Rgba color, const std::string& text) {
    float W = c.wide(), H = c.high();
    c.roundRect(0, 0, W, H, 0, Paint(mix(color, kWhite, 0.5), darker(color, 0.6), 0, H));
    // Soft hills at the bottom, so that scrolling shows.
    Rgba hill = darker(color, 0.45);
    hill.a = 160;
    for (int i = 0; i < 5; ++i)
      c.circle(W * (i * 0.25f), H * 0.95f, W * 0.22f, hill);
    words(c, text, std::min(W, H) * 0.12f, H / 2.0f);
  }

  void picture(Canvas& c, Rgba color, const std::string& text) {
    float W = c.wide(), H = c.high();
    c.roundRect(0, 0, W, H, W * 0.15f, darker(color, 0.5));
    c.roundRect(3, 3, W - 6, H - 6, W * 0.13f, Paint(mix(color, kWhite, 0.45), color, 0, H));
    c.star(W / 2, H * 0.42f, W * 0.28f, W * 0.12f, 5, Rgba{255, 255, 255, 120});
    words(c, text, H * 0.3f, H * 0.72f);
  }

  void draw(Canvas& c, const Image& image) {
    switch (image.look) {
      case Look::Board: board(c, image.color, false); break;
      case Look::DarkBoard: board(c, image.color, true); break;
      case Look::Clear:
        c.roundRect(0, 0, c.wide(), c.high() * 0.17f, 8, Rgba{60, 27, 2, 170});
        break;
      case Look::Bar:
      case Look::BarFrame:
      case Look::BarBack: bar(c, image.look, image.color); break;
      case Look::Button: button(c, image.color, image.words); break;
      case Look::Round: icon(c, image.color, image.words, true); break;
      case Look::Icon: icon(c, image.color, image.words, false); break;
      case Look::Tab: tab(c, image.color, image.words); break;
      case Look::Text: words(c, image.words, c.high() * 0.7f, c.high() / 2.0f, image.color); break;
      case Look::Background: background(c, image.color, image.words); break;
      case Look::Picture: picture(c, image.color, image.words); break;
    }
  }
};

void addFixedImages(std::vector<Image>& out) {
  const std::vector<Image> fixed = {
      // Full-screen and strip backgrounds (the battle strip is 280 points high).
      {"splash.png", 320, 568, Look::Background, kBlue, "Zentrel"},
      {"bg_opening.png", 320, 568, Look::Background, kPurple, ""},
      {"bg_mix.png", 320, 568, Look::Background, kPurple, ""},
      {"gacha/bg_gacha.png", 320, 568, Look::Background, kPink, ""},
      {"bg_arena.png", 320, 280, Look::Background, kRed, ""},
      {"bg_clear.png", 240, 160, Look::Board, kGold, "成功!"},
      {"bg_miss.png", 240, 160, Look::DarkBoard, kGrey, "失敗..."},
      // Sub-screen frames and bars: every list screen is 320 × 240.
      {"bord_bg.png", 320, 240, Look::Board, kWood, ""},
      {"bord_bar.png", 320, 240, Look::Clear, kBrown, ""},
      {"bord_tab1.png", 320, 240, Look::Board, kGreen, ""},
      {"bord_tab2.png", 320, 240, Look::Board, kBlue, ""},
      {"bord_tab3.png", 320, 240, Look::Board, kPurple, ""},
      {"bord_tab4.png", 320, 240, Look::Board, kOrange, ""},
      {"bord_tab5.png", 320, 240, Look::Board, kPink, ""},
      {"bord_arena.png", 320, 240, Look::Board, kRed, ""},
      {"bord_gacha.png", 320, 240, Look::Board, kPink, ""},
      {"bord_mission.png", 320, 240, Look::Board, kCyan, ""},
      {"bord_party.png", 320, 240, Look::Board, kGreen, ""},
      {"bord_mix.png", 320, 240, Look::Board, kPurple, ""},
      {"bord_status.png", 300, 180, Look::DarkBoard, kWood, ""},
      // Rows of the list screens.
      {"bord_1.png", 312, 66, Look::Board, kCream, ""},
      {"bord_1_off.png", 312, 66, Look::Board, kGrey, ""},
      {"bord_2.png", 312, 88, Look::Board, kCream, ""},
      {"bord_2_off.png", 312, 88, Look::Board, kGrey, ""},
      {"icon_bord.png", 60, 60, Look::Board, kCream, ""},
      // Header and status bar.
      {"bord_coin.png", 80, 24, Look::DarkBoard, kGold, ""},
      {"bord_coin2.png", 80, 20, Look::DarkBoard, kGold, ""},
      {"bord_crystal.png", 80, 24, Look::DarkBoard, kPurple, ""},
      {"bord_dia.png", 80, 24, Look::DarkBoard, kCyan, ""},
      {"bord_mainbar.png", 320, 24, Look::DarkBoard, kWood, ""},
      {"header_txtbox.png", 200, 32, Look::DarkBoard, kWood, ""},
      {"header_txtbox2.png", 280, 24, Look::DarkBoard, kWood, ""},
      {"header_frame_jewel.png", 100, 30, Look::DarkBoard, kCyan, ""},
      {"subpopup.png", 80, 24, Look::Board, kCream, ""},
      // Popups and footers.
      {"popup.png", 280, 200, Look::Board, kWood, ""},
      {"popup_tensei.png", 300, 340, Look::Board, kPurple, ""},
      {"bord_mixstep1.png", 300, 300, Look::Board, kPurple, ""},
      {"bord_mixstep2.png", 300, 300, Look::Board, kPurple, ""},
      {"frame_footer.png", 320, 50, Look::DarkBoard, kWood, ""},
      {"frame_arena_present.png", 280, 240, Look::Board, kRed, ""},
      {"frame_arena_presentget.png", 280, 240, Look::Board, kGold, ""},
      {"frame_login_presentget.png", 300, 380, Look::Board, kGold, ""},
      // Bars: the enemy's hit points and the time bars.
      {"bar_hp.png", 220, 12, Look::Bar, kRed, ""},
      {"bar_hp_frame.png", 220, 12, Look::BarFrame, kCream, ""},
      {"bar_hp_frame_back.png", 220, 12, Look::BarBack, kBrown, ""},
      {"bar_time.png", 160, 10, Look::Bar, kGreen, ""},
      {"bar_time_frame.png", 160, 10, Look::BarFrame, kCream, ""},
      {"bar_time_frame_back.png", 160, 10, Look::BarBack, kBrown, ""},
      // Buttons with words.
      {"btn_1.png", 70, 40, Look::Button, kOrange, ""},
      {"btn_2.png", 200, 40, Look::Button, kOrange, ""},
      {"btn_back.png", 80, 36, Look::Button, kGrey, "戻る"},
      {"btn_yes.png", 100, 36, Look::Button, kGreen, "はい"},
      {"btn_no.png", 100, 36, Look::Button, kRed, "いいえ"},
      {"btn_mixnext.png", 80, 36, Look::Button, kGreen, "次へ"},
      {"btn_mixstart.png", 100, 36, Look::Button, kOrange, "合成開始"},
      {"btn_mix.png", 60, 30, Look::Button, kPurple, "合成"},
      {"btn_mix_no.png", 60, 30, Look::Button, kGrey, "合成"},
      {"btn_sell.png", 60, 30, Look::Button, kGold, "売却"},
      {"btn_sell_no.png", 60, 30, Look::Button, kGrey, "売却"},
      {"btn_mix1.png", 100, 30, Look::Button, kGold, "売却リスト"},
      {"btn_mix2.png", 100, 30, Look::Button, kPurple, "合成レシピ"},
      {"btn_gacha1.png", 100, 30, Look::Button, kPink, "1回ガチャ"},
      {"btn_gacha2.png", 100, 30, Look::Button, kRed, "11連ガチャ"},
      {"btn_play_1.png", 100, 30, Look::Button, kCyan, "▶"},
      {"btn_play_2.png", 100, 30, Look::Button, kGold, "▶"},
      {"btn_tensei_nomal.png", 100, 30, Look::Button, kBlue, "通常転生"},
      {"btn_tensei_special.png", 100, 30, Look::Button, kPurple, "特別転生"},
      {"btn_spitem_change.png", 70, 40, Look::Button, kBlue, "変更"},
      {"btn_spitem_selectnow.png", 70, 40, Look::Button, kGrey, "選択中"},
      {"btn_shopstart.png", 60, 60, Look::Round, kGreen, "開始"},
      {"btn_arenabattle.png", 120, 40, Look::Button, kRed, "バトル開始"},
      {"btn_arenabattle_auto.png", 120, 40, Look::Button, kOrange, "オート"},
      {"btn_arenapresent.png", 80, 36, Look::Button, kGold, "報酬"},
      {"btn_arenapresentget.png", 100, 36, Look::Button, kGreen, "受け取る"},
      {"btn_gohelp.png", 24, 24, Look::Round, kBlue, "?"},
      {"btn_menu.png", 24, 24, Look::Round, kWood, "≡"},
      {"btn_plus.png", 18, 18, Look::Round, kGreen, "+"},
      {"btn_popupclose.png", 30, 30, Look::Round, kRed, "×"},
      {"btn_right.png", 30, 30, Look::Round, kOrange, "→"},
      {"btn_header_mix.png", 36, 36, Look::Round, kPurple, "合成"},
      // Icons with a glyph.
      {"icon_coin.png", 16, 16, Look::Round, kGold, "G"},
      {"icon_crystal.png", 16, 16, Look::Round, kPurple, "C"},
      {"icon_dia.png", 16, 16, Look::Round, kCyan, "J"},
      {"icon_coin_big.png", 24, 24, Look::Round, kGold, "G"},
      {"icon_crystal_big.png", 24, 24, Look::Round, kPurple, "C"},
      {"icon_dia_big.png", 24, 24, Look::Round, kCyan, "J"},
      {"icon_coin_off_big.png", 24, 24, Look::Round, kGrey, "G"},
      {"icon_crystal_off_big.png", 24, 24, Look::Round, kGrey, "C"},
      {"icon_dia_off_big.png", 24, 24, Look::Round, kGrey, "J"},
      {"icon_24h.png", 30, 16, Look::Icon, kRed, "24h"},
      {"icon_stage.png", 40, 40, Look::Round, kWood, "ST"},
      {"icon_stamina.png", 16, 16, Look::Round, kPink, "♥"},
      {"icon_stamina_off.png", 16, 16, Look::Round, kGrey, "♥"},
      {"icon_try.png", 14, 14, Look::Round, kGold, "★"},
      {"icon_presentget.png", 60, 60, Look::Round, kRed, "済"},
      {"icon_chance_atari.png", 60, 60, Look::Round, kGold, "当たり"},
      {"icon_chance_hazure.png", 60, 60, Look::Round, kGrey, "はずれ"},
      {"target.png", 60, 60, Look::Round, kRed, "◎"},
      {"icon_arena.png", 50, 50, Look::Icon, kRed, "闘"},
      {"icon_gacha.png", 50, 50, Look::Icon, kPink, "ガ"},
      {"icon_mission.png", 50, 50, Look::Icon, kCyan, "任"},
      {"icon_mix.png", 50, 50, Look::Icon, kPurple, "合"},
      {"icon_party.png", 50, 50, Look::Icon, kGreen, "陣"},
      {"icon_tab1.png", 50, 50, Look::Icon, kGreen, "ク"},
      {"icon_tab2.png", 50, 50, Look::Icon, kBlue, "キ"},
      {"icon_tab3.png", 50, 50, Look::Icon, kPurple, "転"},
      {"icon_tab4.png", 50, 50, Look::Icon, kOrange, "ア"},
      {"icon_tab5.png", 50, 50, Look::Icon, kPink, "シ"},
      // Pictures that are words.
      {"txt_opening.png", 280, 60, Look::Text, kGold, "ゼントレル"},
      {"txt_lvupfin.png", 160, 40, Look::Text, kGold, "レベルアップ!"},
      {"txt_mix.png", 100, 30, Look::Text, kGold, "合成!"},
      {"gacha/txt_gachaskip.png", 200, 20, Look::Text, kWhite, "タップでスキップ"},
  };
  out.insert(out.end(), fixed.begin(), fixed.end());

  // Tabs in both states: lower row 64 × 50, upper row 80 × 50.
  const char* lower[] = {"クエスト", "キャラ", "アイテム", "アリーナ", "ショップ"};
  const Rgba lowerColors[] = {kGreen, kBlue, kOrange, kRed, kPink};
  for (int i = 0; i < 5; ++i) {
    std::string base = "btn_tab" + std::to_string(i + 1);
    out.push_back({base + ".png", 64, 50, Look::Tab, lowerColors[i], lower[i]});
    out.push_back({base + "_off.png", 64, 50, Look::Tab, kGrey, lower[i]});
  }
  const char* upperNames[] = {"tensei", "gacha", "mission", "party"};
  const char* upper[] = {"転生", "ガチャ", "ミッション", "陣形"};
  const Rgba upperColors[] = {kPurple, kPink, kCyan, kGreen};
  for (int i = 0; i < 4; ++i) {
    std::string base = std::string("tab_tab_") + upperNames[i];
    out.push_back({base + "_on.png", 80, 50, Look::Tab, upperColors[i], upper[i]});
    out.push_back({base + "_off.png", 80, 50, Look::Tab, kGrey, upper[i]});
  }
  // Attribute toggles and mixing methods, selected and not.
  const char* attributes[] = {"火", "水", "風", "光", "闇"};
  for (int i = 0; i < 5; ++i) {
    std::string base = "btn_spitem_cate" + std::to_string(i + 1);
    out.push_back({base + ".png", 56, 30, Look::Button, kAttributeColors[i], attributes[i]});
    out.push_back({base + "_off.png", 56, 30, Look::Button, kGrey, attributes[i]});
  }
  for (int i = 1; i <= 4; ++i) {
    std::string base = "btn_mix_select" + std::to_string(i);
    std::string words = "合成法" + std::to_string(i);
    out.push_back({base + ".png", 150, 150, Look::Icon, kGrey, words});
    out.push_back({base + "_selected.png", 150, 150, Look::Icon, kPurple, words});
  }
  // Rarity badges.
  for (int s = 1; s <= 6; ++s) {
    std::string stars;
    for (int i = 0; i < s; ++i)
      stars += "★";
    out.push_back({"gacha/rare" + std::to_string(s) + ".png", 120, 40, Look::Text, kGold, stars});
  }
}

// FNV-1a: the same colours on every machine and library.
uint32_t stableHash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text)
    h = (h ^ c) * 16777619u;
  return h;
}

// The ids 1 … defaultCount, so that pictures exist before a table names
// them, plus every id the tables give in `column`.
std::set<std::string> idsWithDefaults(const IdsByColumn& ids, const std::string& column,
                                      int defaultCount) {
  std::set<std::string> names;
  for (int i = 1; i <= defaultCount; ++i)
    names.insert(std::to_string(i));
  if (auto found = ids.find(column); found != ids.end()) {
    names.insert(found->second.begin(), found->second.end());
  }
  return names;
}

// The per-id pictures: file prefix, column that gives the ids, default ids
// used when no table has that column yet, look.
void addIdPictures(std::vector<Image>& out, const IdsByColumn& ids) {
  struct Family {
    std::string prefix, column;
    int defaultCount;
    float size;
    Look look;
  };
  const Family families[] = {
      {"item/item_", "item_id", 40, 60, Look::Picture},
      {"magic/magic_", "magic_id", 40, 60, Look::Picture},
      {"quest/quest_", "quest_id", 40, 60, Look::Picture},
      {"chara/chara_", "chara_img", 40, 60, Look::Picture},
      {"shop/shop_", "shop_id", 20, 60, Look::Picture},
      {"mixitem/", "item_img", 40, 60, Look::Picture},
      {"mixmaterial/", "item_img", 40, 40, Look::Picture},
      {"login/loginbonus_", "day", 7, 60, Look::Picture},
      {"bg/bg_battle", "stage_bg", 10, 0, Look::Background},
  };
  for (const Family& f : families) {
    for (const std::string& id : idsWithDefaults(ids, f.column, f.defaultCount)) {
      Rgba color = fromHsv(stableHash(f.prefix + id) % 997 / 997.0, 0.55, 0.85);
      if (f.look == Look::Background) {
        out.push_back({f.prefix + id + ".png", 320, 280, f.look, color, ""});
      } else {
        out.push_back({f.prefix + id + ".png", f.size, f.size, f.look, color, id});
      }
    }
  }
  // Companions by attribute and id ("summons_type" and "summons_id" rows).
  const std::set<std::string> summons = idsWithDefaults(ids, "summons_id", 30);
  for (int a = 1; a <= 5; ++a) {
    for (const std::string& id : summons) {
      out.push_back({"summons/summons" + std::to_string(a) + "_" + id + ".png", 60, 60,
                     Look::Picture, kAttributeColors[a - 1], id});
    }
  }
}

}  // namespace

int writeImages(const std::string& imagesDir, TTF_Font* font, const IdsByColumn& ids,
                SaveQueue& saves) {
  std::vector<Image> images;
  addFixedImages(images);
  addIdPictures(images, ids);
  Painter painter{font};
  for (const Image& image : images) {
    std::filesystem::path path = std::filesystem::path(imagesDir) / image.name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    Canvas canvas(static_cast<int>(std::lround(image.w * kScale)),
                  static_cast<int>(std::lround(image.h * kScale)));
    painter.draw(canvas, image);
    saves.add(std::move(canvas), path.string());
  }
  return static_cast<int>(images.size());
}

}  // namespace art
