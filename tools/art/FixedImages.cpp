// The fixed pictures of the game: screens' backgrounds and frames, the
// header and status bar, bars, buttons, icons, tabs and word pictures.
#include <string>
#include <vector>

#include "Glyphs.h"
#include "ImageList.h"
#include "Palette.h"
#include "Panels.h"
#include "Scenery.h"

namespace art {

namespace {

using Draw = std::function<void(Canvas&)>;

// Makers of drawing functions, so the catalogue below reads as a table.
struct Kit {
  // Functions that write text copy this pointer, so the font must stay open until the last of them
  // has run. The Kit itself may be gone by then.
  TTF_Font* font;

  // The returned function owns copies of its arguments, here the colour, and can be called long
  // after this call has ended.
  Draw board(Rgba color) const {
    return [=](Canvas& c) { drawBoard(c, color); };
  }
  Draw darkBoard(Rgba rim) const {
    return [=](Canvas& c) { drawDarkBoard(c, rim); };
  }
  Draw frame(Rgba ribbon) const {
    return [=](Canvas& c) { drawFrame(c, ribbon); };
  }
  Draw button(Rgba color, std::string text) const {
    // The pointer is copied as f on purpose: naming font inside the lambda would capture this
    // instead, and the Kit is a local of addFixedImages that is gone when the pictures are drawn.
    return [=, f = font](Canvas& c) { drawButton(c, f, color, text); };
  }
  // The label is left empty and the glyph carries the meaning; dim is passed on for the
  // unavailable look.
  Draw round(Rgba color, Glyph glyph, bool dim = false) const {
    return [=, f = font](Canvas& c) { drawRoundButton(c, f, color, glyph, "", dim); };
  }
  // The counterpart of round for buttons that carry a word or sign; callers choose the text, and
  // the glyph argument is fixed.
  Draw roundText(Rgba color, std::string text) const {
    return [=, f = font](Canvas& c) { drawRoundButton(c, f, color, Glyph::Star, text); };
  }
  Draw plate(Rgba color, Glyph glyph, bool dim = false) const {
    return [=](Canvas& c) { drawIconPlate(c, color, glyph, dim); };
  }
  // A symbol alone, filling its picture.
  Draw bare(Glyph glyph, bool dim = false, Rgba tint = kWhite) const {
    // Everything is measured from the canvas, so one maker serves icons of any size. The shorter
    // side decides: on a canvas of 48 by 32 the symbol gets size 30.08 and stays centred.
    return [=](Canvas& c) {
      drawGlyph(c, glyph, c.wide() / 2.0f, c.high() / 2.0f, std::min(c.wide(), c.high()) * 0.94f,
                tint, dim);
    };
  }
  // The same call makes the fill, the frame and the back of a bar; piece selects which.
  Draw bar(BarPiece piece, Rgba color) const {
    return [=](Canvas& c) { drawBar(c, piece, color); };
  }
  // The status panel's board, with the captions of its four figures.
  Draw statusBoard() const {
    // The caption table lives inside the function, so the font pointer is all that has to be
    // captured. The board is painted first because the captions lie on it.
    return [f = font](Canvas& c) {
      drawDarkBoard(c, kWood);
      const struct {
        const char* text;
        float cx, cy;
      } captions[] = {{"ステージ", 90, 28},
                      {"攻撃力", 390, 28},
                      {"クエスト収入", 90, 86},
                      {"撃破ゴールド", 390, 86}};
      for (const auto& caption : captions)
        drawWords(c, f, caption.text, 22.0f, caption.cx, caption.cy, 130.0f, kCream);
    };
  }
  // Text size follows the height and the permitted width follows the width: a canvas of 200 by 40
  // gives size 28 and 188 pixels for the words, centred both ways.
  Draw words(std::string text, Rgba color) const {
    return [=, f = font](Canvas& c) {
      drawWords(c, f, text, c.high() * 0.7f, c.wide() / 2.0f, c.high() / 2.0f, c.wide() * 0.94f,
                color);
    };
  }
  Draw tab(Rgba color, Glyph glyph, std::string text, bool on) const {
    return [=, f = font](Canvas& c) { drawTab(c, f, color, glyph, text, on); };
  }
  // A timed item in the status bar: a potion in a round socket.
  Draw timedItem(Rgba liquid, bool on) const {
    return [=](Canvas& c) {
      float W = c.wide(), H = c.high();
      // The inner disc is 2 pixels smaller in radius and leaves a dark rim: on a canvas 44 wide
      // the radii are 22 and 20. When on, the socket is filled with a pale tint of the liquid;
      // when off, it is nearly black and the potion is drawn dimmed.
      c.circle(W / 2, H / 2, W / 2, withAlpha(kInk, 220));
      c.circle(W / 2, H / 2, W / 2 - 2,
               on ? withAlpha(mix(liquid, kWhite, 0.5), 120) : Rgba{30, 22, 18, 200});
      drawGlyph(c, Glyph::Potion, W / 2, H / 2, W * 0.8f, liquid, !on);
    };
  }
};

void addScreens(std::vector<Image>& out, const Kit& k) {
  // Each entry is a file name, a width, a height and a drawing function. Nothing is drawn here;
  // the entries are appended to out, after whatever it already holds.
  const std::vector<Image> list = {
      {"splash.png", 320, 568, [f = k.font](Canvas& c) { drawSplash(c, f); }},
      {"bg_opening.png", 320, 568, drawOpeningSky},
      // The desktop icon the installation puts beside the program.
      {"app_icon.png", 128, 128,
       [](Canvas& c) {
         float W = c.wide(), H = c.high();
         // The ink disc fills the picture, and the gradient disc, 6 pixels smaller in radius,
         // turns its edge into an outline. The swords go on last.
         c.circle(W / 2, H / 2, W / 2, kInk);
         c.circle(W / 2, H / 2, W / 2 - 6,
                  Paint(Rgba{70, 130, 230, 255}, Rgba{255, 214, 160, 255}, 0, H));
         drawGlyph(c, Glyph::Swords, W / 2, H / 2, W * 0.72f, kWhite);
       }},
      {"txt_opening.png", 300, 180, [f = k.font](Canvas& c) { drawOpeningText(c, f); }},
      {"bg_mix.png", 320, 568, [](Canvas& c) { drawLandscape(c, 7); }},
      {"gacha/bg_gacha.png", 320, 568, [](Canvas& c) { drawLandscape(c, 9); }},
      {"bg_arena.png", 320, 280, drawArena},
      {"bg_clear.png", 240, 160,
       [k](Canvas& c) {
         // k is captured by value, which copies the Kit, since the reference would dangle by the
         // time of drawing. The words maker returns a function, called at once on the same canvas,
         // so the text lands on the board.
         drawBoard(c, kGold);
         k.words("成功!", kWhite)(c);
       }},
      {"bg_miss.png", 240, 160,
       [k](Canvas& c) {
         // Built like the success picture and of the same size, but on a dark board with grey and
         // cream.
         drawDarkBoard(c, kGrey);
         k.words("失敗...", kCream)(c);
       }},
  };
  out.insert(out.end(), list.begin(), list.end());
}

// Sub-screen frames (every list screen is 320 x 240), list rows and popups.
void addFrames(std::vector<Image>& out, const Kit& k) {
  // Many entries differ in colour alone, so one frame maker covers them. A row and its "_off" twin
  // keep the same size and change from cream to grey, which lets one replace the other without
  // moving anything.
  const std::vector<Image> list = {
      {"bord_bg.png", 320, 240, k.frame(kWood)},
      {"bord_bar.png", 320, 240, drawTitleBar},
      {"bord_tab1.png", 320, 240, k.frame(kGreen)},
      {"bord_tab2.png", 320, 240, k.frame(kBlue)},
      {"bord_tab3.png", 320, 240, k.frame(kPurple)},
      {"bord_tab4.png", 320, 240, k.frame(kOrange)},
      {"bord_tab5.png", 320, 240, k.frame(kPink)},
      {"bord_arena.png", 320, 240, k.frame(kRed)},
      {"bord_gacha.png", 320, 240, k.frame(kPink)},
      {"bord_mission.png", 320, 240, k.frame(kCyan)},
      {"bord_party.png", 320, 240, k.frame(kGreen)},
      {"bord_mix.png", 320, 240, k.frame(kPurple)},
      {"bord_status.png", 300, 180, k.statusBoard()},
      {"bord_1.png", 312, 66, k.board(kCream)},
      {"bord_1_off.png", 312, 66, k.board(kGrey)},
      {"bord_2.png", 312, 88, k.board(kCream)},
      {"bord_2_off.png", 312, 88, k.board(kGrey)},
      {"icon_bord.png", 60, 60, k.board(kCream)},
      {"popup.png", 280, 200, k.frame(kWood)},
      {"popup_tensei.png", 300, 340, k.frame(kPurple)},
      {"bord_mixstep1.png", 300, 300, k.frame(kPurple)},
      {"bord_mixstep2.png", 300, 300, k.frame(kPurple)},
      {"frame_footer.png", 320, 50, drawStatusBar},
      {"frame_arena_present.png", 300, 440, k.frame(kRed)},
      {"frame_arena_presentget.png", 300, 440, k.frame(kGold)},
      {"frame_login_presentget.png", 300, 380, k.frame(kGold)},
  };
  out.insert(out.end(), list.begin(), list.end());
}

// The header, the status bar and the bars of the battle strip and loading.
void addHeaderAndBars(std::vector<Image>& out, const Kit& k) {
  // The fill, frame and back of one bar share a size, 100 x 10 for hp and 160 x 10 for time, so
  // that they line up when laid over each other. Resize all three together. The timed items come
  // as pairs with the same liquid, differing in the on flag.
  const std::vector<Image> list = {
      {"bord_coin.png", 116, 24, [](Canvas& c) { drawCurrencyBoard(c, Glyph::Coin); }},
      {"bord_coin2.png", 80, 20, [](Canvas& c) { drawCurrencyBoard(c, Glyph::Coin); }},
      {"bord_crystal.png", 80, 24, [](Canvas& c) { drawCurrencyBoard(c, Glyph::Crystal); }},
      {"bord_dia.png", 80, 24, [](Canvas& c) { drawCurrencyBoard(c, Glyph::Jewel); }},
      {"bord_mainbar.png", 320, 24, drawStatusBar},
      {"header_txtbox.png", 200, 32, drawTextBox},
      {"header_txtbox2.png", 280, 24, drawTextBox},
      {"header_frame_jewel.png", 100, 30, k.darkBoard(kCyan)},
      {"subpopup.png", 80, 24, k.board(kCream)},
      {"bar_hp.png", 100, 10, k.bar(BarPiece::Fill, kRed)},
      {"bar_hp_frame.png", 100, 10, k.bar(BarPiece::Frame, kCream)},
      {"bar_hp_frame_back.png", 100, 10, k.bar(BarPiece::Back, kBrown)},
      {"bar_time.png", 160, 10, k.bar(BarPiece::Fill, kGreen)},
      {"bar_time_frame.png", 160, 10, k.bar(BarPiece::Frame, kCream)},
      {"bar_time_frame_back.png", 160, 10, k.bar(BarPiece::Back, kBrown)},
      // The timed items: 1 quickens the attack, 2 doubles gold, 3 strengthens the attack.
      {"icon_spitem1.png", 22, 22, k.timedItem(Rgba{70, 210, 140, 255}, true)},
      {"icon_spitem1_off.png", 22, 22, k.timedItem(Rgba{70, 210, 140, 255}, false)},
      {"icon_spitem2.png", 22, 22, k.timedItem(kGold, true)},
      {"icon_spitem2_off.png", 22, 22, k.timedItem(kGold, false)},
      {"icon_spitem3.png", 22, 22, k.timedItem(kRed, true)},
      {"icon_spitem3_off.png", 22, 22, k.timedItem(kRed, false)},
  };
  out.insert(out.end(), list.begin(), list.end());
}

void addButtons(std::vector<Image>& out, const Kit& k) {
  // The "_no" buttons repeat the words and size of their active twins in grey. btn_1 and btn_2
  // have no words of their own.
  const std::vector<Image> list = {
      {"btn_1.png", 70, 40, k.button(kOrange, "")},
      {"btn_2.png", 200, 40, k.button(kOrange, "")},
      {"btn_back.png", 80, 36, k.button(kGrey, "戻る")},
      {"btn_yes.png", 100, 36, k.button(kGreen, "はい")},
      {"btn_no.png", 100, 36, k.button(kRed, "いいえ")},
      {"btn_mixnext.png", 80, 36, k.button(kGreen, "次へ")},
      {"btn_mixstart.png", 100, 36, k.button(kOrange, "合成開始")},
      {"btn_mix.png", 60, 30, k.button(kPurple, "合成")},
      {"btn_mix_no.png", 60, 30, k.button(kGrey, "合成")},
      {"btn_sell.png", 60, 30, k.button(kGold, "売却")},
      {"btn_sell_no.png", 60, 30, k.button(kGrey, "売却")},
      {"btn_mix1.png", 100, 30, k.button(kGold, "売却リスト")},
      {"btn_mix2.png", 100, 30, k.button(kPurple, "合成レシピ")},
      {"btn_gacha1.png", 100, 30, k.button(kPink, "1回ガチャ")},
      {"btn_gacha2.png", 100, 30, k.button(kRed, "11連ガチャ")},
      {"btn_play_1.png", 100, 30, k.button(kCyan, "▶")},
      {"btn_play_2.png", 100, 30, k.button(kGold, "▶")},
      {"btn_tensei_nomal.png", 100, 30, k.button(kBlue, "通常転生")},
      {"btn_tensei_special.png", 100, 30, k.button(kPurple, "特別転生")},
      {"btn_spitem_change.png", 70, 40, k.button(kBlue, "変更")},
      {"btn_spitem_selectnow.png", 70, 40, k.button(kGrey, "選択中")},
      {"btn_arenabattle.png", 120, 40, k.button(kRed, "バトル開始")},
      {"btn_arenabattle_auto.png", 120, 40, k.button(kOrange, "オート")},
      {"btn_arenapresent.png", 80, 36, k.button(kGold, "報酬")},
      {"btn_arenapresentget.png", 100, 36, k.button(kGreen, "受け取る")},
      {"btn_shopstart.png", 60, 60, k.roundText(kGreen, "開始")},
      {"btn_gohelp.png", 24, 24, k.roundText(kBlue, "?")},
      {"btn_menu.png", 24, 24, k.round(kWood, Glyph::Menu)},
      {"btn_plus.png", 18, 18, k.round(kGreen, Glyph::Plus)},
      {"btn_popupclose.png", 30, 30, k.roundText(kRed, "×")},
      {"btn_right.png", 30, 30, k.roundText(kOrange, "→")},
      {"btn_header_mix.png", 36, 36,
       [k](Canvas& c) {
         // A symbol and a word share this button, so both are placed by hand. On a canvas 72
         // pixels square the flask is centred at height 28.8 with size 34.56, and the word below
         // it at 54.72 with size 19.44. Being fractions, these hold at other sizes too.
         drawRoundButton(c, k.font, kPurple, Glyph::Flask, " ");
         drawGlyph(c, Glyph::Flask, c.wide() / 2.0f, c.high() * 0.4f, c.wide() * 0.48f, kPurple);
         drawWords(c, k.font, "合成", c.high() * 0.27f, c.wide() / 2.0f, c.high() * 0.76f,
                   c.wide() * 0.7f, kWhite);
       }},
  };
  out.insert(out.end(), list.begin(), list.end());
}

void addIcons(std::vector<Image>& out, const Kit& k) {
  // The "_off" icons are the same glyphs with dim set, so shape and size match the lit ones. Those
  // with a word or sign instead of a glyph use the button makers.
  const std::vector<Image> list = {
      {"icon_coin.png", 16, 16, k.bare(Glyph::Coin)},
      {"icon_crystal.png", 16, 16, k.bare(Glyph::Crystal)},
      {"icon_dia.png", 16, 16, k.bare(Glyph::Jewel)},
      {"icon_coin_big.png", 24, 24, k.bare(Glyph::Coin)},
      {"icon_crystal_big.png", 24, 24, k.bare(Glyph::Crystal)},
      {"icon_dia_big.png", 24, 24, k.bare(Glyph::Jewel)},
      {"icon_coin_off_big.png", 24, 24, k.bare(Glyph::Coin, true)},
      {"icon_crystal_off_big.png", 24, 24, k.bare(Glyph::Crystal, true)},
      {"icon_dia_off_big.png", 24, 24, k.bare(Glyph::Jewel, true)},
      {"icon_24h.png", 30, 16, k.button(kRed, "24h")},
      {"icon_stage.png", 40, 40, k.round(kWood, Glyph::Castle)},
      {"icon_stamina.png", 16, 16, k.bare(Glyph::Heart)},
      {"icon_stamina_off.png", 16, 16, k.bare(Glyph::Heart, true)},
      {"icon_try.png", 14, 14, k.bare(Glyph::Star)},
      {"icon_presentget.png", 60, 60, k.roundText(kRed, "済")},
      {"icon_chance_atari.png", 60, 60, k.roundText(kGold, "当たり")},
      {"icon_chance_hazure.png", 60, 60, k.roundText(kGrey, "はずれ")},
      {"target.png", 60, 60, k.roundText(kRed, "◎")},
      {"icon_arena.png", 50, 50, k.plate(kRed, Glyph::Swords)},
      {"icon_gacha.png", 50, 50, k.plate(kPink, Glyph::Capsule)},
      {"icon_mission.png", 50, 50, k.plate(kCyan, Glyph::Scroll)},
      {"icon_mix.png", 50, 50, k.plate(kPurple, Glyph::Flask)},
      {"icon_party.png", 50, 50, k.plate(kGreen, Glyph::Shield)},
      {"txt_lvupfin.png", 160, 40, k.words("レベルアップ!", kGold)},
      {"txt_mix.png", 100, 30, k.words("合成!", kGold)},
      {"gacha/txt_gachaskip.png", 200, 20, k.words("タップでスキップ", kWhite)},
  };
  out.insert(out.end(), list.begin(), list.end());
}

// Tabs in both states: the lower row is 5 x 64 points, the upper 4 x 80, both
// 50 high, so each row spans the screen.
void addTabs(std::vector<Image>& out, const Kit& k) {
  // words points at string literals. tab takes a std::string, so each drawing function keeps its
  // own copy of the text and does not depend on these local tables.
  struct Tab {
    const char* words;
    Rgba color;
    Glyph glyph;
  };
  // The position in this table becomes the number in the file name: the first entry is btn_tab1,
  // the last btn_tab5. Reordering the entries changes which picture each name gets.
  const Tab lower[] = {{"クエスト", kGreen, Glyph::House},
                       {"キャラ", kBlue, Glyph::Sword},
                       {"アイテム", kOrange, Glyph::Potion},
                       {"アリーナ", kRed, Glyph::Swords},
                       {"ショップ", kPink, Glyph::Jewel}};
  for (int i = 0; i < 5; ++i) {
    const Tab& t = lower[i];
    std::string n = std::to_string(i + 1);
    // The lit state has no suffix here, while the upper tabs further down use "_on". Both states
    // come from the same entry, so their words and symbol cannot drift apart.
    out.push_back({"btn_tab" + n + ".png", 64, 50, k.tab(t.color, t.glyph, t.words, true)});
    out.push_back({"btn_tab" + n + "_off.png", 64, 50, k.tab(t.color, t.glyph, t.words, false)});
  }
  // The screen icons follow the menu pages, not the tabs: page 3 is the
  // reincarnation screen, page 4 the effect items.
  const Tab icons[] = {lower[0], lower[1], {"", kPurple, Glyph::Swirl}, lower[2], lower[4]};
  // The numbers follow icons and not lower: icon_tab3 is the swirl, icon_tab4 the potion that
  // btn_tab3 shows, and the arena tab has no picture here. A plate takes no text, so the words in
  // the entries go unused.
  for (int i = 0; i < 5; ++i)
    out.push_back({"icon_tab" + std::to_string(i + 1) + ".png", 50, 50,
                   k.plate(icons[i].color, icons[i].glyph)});
  // Runs parallel to upper below: index 1 pairs "gacha" with the capsule and gives
  // tab_tab_gacha_on.png and tab_tab_gacha_off.png. Insert or move entries in both arrays
  // together.
  const char* upperNames[] = {"tensei", "gacha", "mission", "party"};
  const Tab upper[] = {{"転生", kPurple, Glyph::Swirl},
                       {"ガチャ", kPink, Glyph::Capsule},
                       {"ミッション", kCyan, Glyph::Scroll},
                       {"陣形", kGreen, Glyph::Shield}};
  for (int i = 0; i < 4; ++i) {
    const Tab& t = upper[i];
    std::string base = std::string("tab_tab_") + upperNames[i];
    out.push_back({base + "_on.png", 80, 50, k.tab(t.color, t.glyph, t.words, true)});
    out.push_back({base + "_off.png", 80, 50, k.tab(t.color, t.glyph, t.words, false)});
  }
}

// Attribute toggles, mixing methods and rarity badges.
void addSelectors(std::vector<Image>& out, const Kit& k) {
  // Shares its index with kAttributeColors, which therefore needs at least five colours in this
  // same order. The off state keeps the word and swaps the colour for grey.
  const char* attributes[] = {"火", "水", "風", "光", "闇"};
  for (int i = 0; i < 5; ++i) {
    std::string base = "btn_spitem_cate" + std::to_string(i + 1);
    out.push_back({base + ".png", 56, 30, k.button(kAttributeColors[i], attributes[i])});
    out.push_back({base + "_off.png", 56, 30, k.button(kGrey, attributes[i])});
  }
  const Glyph methods[] = {Glyph::Flask, Glyph::Potion, Glyph::Swirl, Glyph::Star};
  // Counts from 1 so that file name and label carry the same number; the glyph table starts at 0,
  // hence i - 1. Method 2 is btn_mix_select2 with the potion.
  for (int i = 1; i <= 4; ++i) {
    std::string base = "btn_mix_select" + std::to_string(i);
    std::string words = "合成法" + std::to_string(i);
    // The plain file is the unselected state and is drawn dimmed, since the flag passed on is
    // !selected. The lambda copies the glyph array, the words, i and selected, so each picture
    // keeps the values of its own turn of the loops.
    for (bool selected : {false, true}) {
      out.push_back(
          {base + (selected ? "_selected.png" : ".png"), 150, 150, [=, f = k.font](Canvas& c) {
             drawIconPlate(c, kPurple, methods[i - 1], !selected);
             drawWords(c, f, words, c.high() * 0.16f, c.wide() / 2.0f, c.high() * 0.86f,
                       c.wide() * 0.9f, kWhite);
           }});
    }
  }
  // The number of stars equals the number in the file name: s = 3 gives three stars in
  // gacha/rare3.png. The star is appended as a string because it takes several bytes in UTF-8 and
  // cannot be repeated as a single char. All six badges have the same size.
  for (int s = 1; s <= 6; ++s) {
    std::string stars;
    for (int i = 0; i < s; ++i)
      stars += "★";
    out.push_back({"gacha/rare" + std::to_string(s) + ".png", 120, 40, k.words(stars, kGold)});
  }
}

}  // namespace

// Appends the whole catalogue to out group by group and clears nothing. The Kit ends with this
// call, which is why the functions it made hold copies; the font has to outlast them.
void addFixedImages(std::vector<Image>& out, TTF_Font* font) {
  Kit kit{font};
  addScreens(out, kit);
  addFrames(out, kit);
  addHeaderAndBars(out, kit);
  addButtons(out, kit);
  addIcons(out, kit);
  addTabs(out, kit);
  addSelectors(out, kit);
}

}  // namespace art
