/*
 * These tests cover how a label gets its size and when it makes pixels. Size comes from the
 * installed text renderer, or matches the built-in estimate when there is none. A counting
 * renderer records its calls, so the tests can tell measuring, which happens as soon as a sizing
 * property changes, from rendering, which waits for a visit. The renderer is global state: a test
 * that installs one puts null back at its end.
 */
#include "engine/scene/Label.h"

#include <limits>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/render/TextRenderer.h"

namespace {

using engine::Label;
using engine::Size;
using engine::TextStyle;

class LabelTest : public GameTest {};

TEST_F(LabelTest, EstimateMeasuresUtf8LinesAndBoxes) {
  struct Case {
    std::string what;
    std::string text;
    Size box;
    float lineHeight;
    Size expected;
  };
  // Font size 20: ASCII 10 wide, others 20, lines 24 high.
  const Case cases[] = {
      {"empty", "", {}, 0, {0, 0}},
      {"ascii", "abcd", {}, 0, {40, 24}},
      {"japanese", "ゴールド", {}, 0, {80, 24}},
      {"mixed", "Lv.99 勇者", {}, 0, {100, 24}},
      {"lines", "ab\nあいう", {}, 0, {60, 48}},
      {"line height", "a\nb\nc", {}, 30, {10, 90}},
      {"wrapped in a box", "あいうえお", {50, 0}, 0, {50, 72}},
      {"fixed box", "a", {100, 60}, 0, {100, 60}},
      // Each stray byte shows as one replacement character; "a" survives.
      {"cut-off utf-8", std::string("\xe3\x81", 2) + "a", {}, 0, {50, 24}},
  };
  // "Lv.99 勇者" has six ASCII characters and two wide ones: 6 × 10 + 2 × 20 = 100. In a box 50
  // wide, two 20-wide characters fit on a line, so five take three lines, 3 × 24 = 72, and the
  // width reported is the box's. The cut-off text gives two replacements and an "a": 20 + 20 + 10
  // = 50.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextStyle style;
    style.fontSize = 20;
    style.dimensions = c.box;
    style.lineHeight = c.lineHeight;
    EXPECT_EQ(engine::estimateTextSize(c.text, style), c.expected);
  }
}

// Counts measurements and renders; both report a fixed size per byte.
class CountingRenderer : public engine::TextRenderer {
 public:
  engine::RenderedText render(const std::string& utf8, const TextStyle& style) override {
    texts.push_back(utf8);
    styles.push_back(style);
    // 4 × 4 pixels of four bytes each; the texture's size is unrelated to the text size returned
    // with it.
    auto texture = engine::Texture::fromPixels(std::vector<uint8_t>(4 * 4 * 4), 4, 4);
    return {texture, sizeOf(utf8, style)};
  }
  Size measure(const std::string& utf8, const TextStyle& style) override {
    ++measures;
    return sizeOf(utf8, style);
  }
  static Size sizeOf(const std::string& utf8, const TextStyle& style) {
    // Width counts UTF-8 bytes, not characters: "残り 3" is 3 + 3 + 1 + 1 = 8 wide. Box, outline and
    // line height are left out, so a size check sees just text and font size.
    return Size(static_cast<float>(utf8.size()), style.fontSize);
  }
  std::vector<std::string> texts;  // of every render
  std::vector<TextStyle> styles;
  int measures = 0;
};

// Visiting the label is what makes it render, so a call here may add an entry to the renderer's
// texts as well as return the count.
size_t drawnCommands(Label& label) {
  engine::DrawList list;
  label.visit(list, engine::VisitState{});
  return list.commands().size();
}

TEST_F(LabelTest, MeasuresOnEveryChangeThatSizesItAndRendersOnlyWhenDrawn) {
  CountingRenderer renderer;
  engine::TextRenderer::install(&renderer);
  auto label = Label::create("残り 3", "LOGOG_UG.TTF", 14);
  EXPECT_EQ(label->getText(), "残り 3");
  EXPECT_EQ(label->getContentSize(), Size(8, 14));
  EXPECT_TRUE(renderer.texts.empty()) << "nothing drawn yet, no pixels made";
  int measures = renderer.measures;

  // Setting the text it already has must not measure again either.
  label->setText("残り 3");
  label->setTextColor({255, 255, 255, 255});
  label->setAlign(engine::HAlign::Left, engine::VAlign::Top);
  EXPECT_EQ(renderer.measures, measures) << "colour and alignment do not size the text";

  label->setText("残り 12");
  EXPECT_EQ(label->getContentSize(), Size(9, 14));
  label->setOutline({0, 0, 0, 255}, 2);
  label->setFontSize(20);
  label->setDimensions(100, 0);
  // Text, outline, font size and dimensions cost one measurement apiece, even where the resulting
  // size stays the same.
  EXPECT_EQ(renderer.measures, measures + 4);
  EXPECT_EQ(label->getContentSize(), Size(9, 20));
  EXPECT_TRUE(renderer.texts.empty());

  // Drawn: one render of the latest text and style, however many changes
  // came before; drawn again unchanged: none.
  label->setTextColor({255, 0, 0, 128});
  // Text alpha and node opacity multiply: 128 × 128 / 255 is about 64.
  label->setOpacity(128);
  engine::DrawList list;
  label->visit(list, engine::VisitState{});
  ASSERT_EQ(list.commands().size(), 1u);
  // The text colour's alpha fades the drawn text with the node opacity.
  EXPECT_EQ(list.commands()[0].color.a, 64);
  ASSERT_EQ(renderer.texts, std::vector<std::string>{"残り 12"});
  const TextStyle& last = renderer.styles.back();
  EXPECT_EQ(last.outlineWidth, 2);
  EXPECT_EQ(last.fontFile, "LOGOG_UG.TTF");
  EXPECT_EQ(last.dimensions, Size(100, 0));
  // The style handed to the renderer holds the colour without its alpha, which travels in the draw
  // command instead.
  EXPECT_EQ(last.color, (engine::Rgb{255, 0, 0}));
  EXPECT_EQ(drawnCommands(*label), 1u);
  EXPECT_EQ(renderer.texts.size(), 1u);

  // A colour change alone is drawn anew, without measuring again.
  measures = renderer.measures;
  label->setTextColor({0, 255, 0, 255});
  EXPECT_EQ(drawnCommands(*label), 1u);
  EXPECT_EQ(renderer.texts.size(), 2u);
  EXPECT_EQ(renderer.styles.back().color, (engine::Rgb{0, 255, 0}));
  EXPECT_EQ(renderer.measures, measures);
  // The renderer lives on this test's stack, so the global pointer to it has to be cleared before
  // the function returns.
  engine::TextRenderer::install(nullptr);
}

TEST_F(LabelTest, AWholeStyleIsMeasuredOnceAndKeptSane) {
  CountingRenderer renderer;
  engine::TextRenderer::install(&renderer);
  TextStyle style;
  style.fontFile = "LOGOG_UG.TTF";
  style.fontSize = 12;
  style.outlineWidth = -1;  // no outline
  style.outlineColor = {1, 2, 3, 4};
  style.dimensions = Size(-5, 40);
  style.lineHeight = std::numeric_limits<float>::quiet_NaN();
  // Passing the style whole costs a single measurement, where separate setters would cost several.
  // Bad values are replaced one by one: a negative outline width becomes 0 and clears the outline
  // colour, a negative box width becomes 0 while the height 40 stays, and a NaN line height
  // becomes 0.
  auto label = Label::create("1234", style);
  EXPECT_EQ(renderer.measures, 1);
  EXPECT_EQ(label->getContentSize(), Size(4, 12));
  EXPECT_EQ(label->getStyle().outlineWidth, 0);
  EXPECT_EQ(label->getStyle().outlineColor, (engine::Rgba{0, 0, 0, 0}));
  EXPECT_EQ(label->getStyle().dimensions, Size(0, 40));
  EXPECT_EQ(label->getStyle().lineHeight, 0);
  engine::TextRenderer::install(nullptr);
}

TEST_F(LabelTest, HeadlessLabelIsMeasuredButDrawsNothing) {
  auto label = Label::create("はじめる", "LOGOG_UG.TTF", 16);
  // With no renderer installed the size agrees with the estimate: four wide characters of 16 make
  // 64, and one line is 1.2 times the font size.
  EXPECT_EQ(label->getContentSize(), Size(64, 16 * 1.2f));
  label->setFontSize(-3);  // nonsense sizes are not kept
  EXPECT_EQ(label->getStyle().fontSize, 0);
  engine::DrawList list;
  label->visit(list, engine::VisitState{});
  EXPECT_TRUE(list.commands().empty());
}

}  // namespace
