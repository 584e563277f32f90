/*
 * Drives the SDL backend end to end, comparing saved PNG pixels and recorded touches with values
 * worked out by hand. Design space is 320 x 568 points with y going up, and a frame is 640 x 1136
 * pixels with row 0 at the top, so the checks double and flip coordinates. Drawing tests build a
 * scene or draw list, call drawFrame, save a screenshot, then load it and probe pixels. A frame
 * must be drawn before it is saved. The text tests need neither window nor renderer: they call a
 * TtfTextRenderer directly and inspect its sizes, texture bytes and font choice.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlSurface.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/TtfTextRenderer.h"
#include "engine/core/Files.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Textures.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::Rgba;
using engine::SceneRunner;
using engine::SdlRenderer;

using Image = engine::SurfacePtr;

// The pixel at (x, y) from the top left, as RGBA.
Rgba pixelAt(SDL_Surface* image, int x, int y) {
  // RGBA32 is SDL's alias for R, G, B, A in byte order on either endianness, so p[0] is red
  // whatever format the PNG was loaded in. Rows are stepped by pitch, which may exceed width * 4.
  // Nothing checks the bounds: x and y must lie inside the image.
  Image rgba(SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0));
  const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// SDL's offscreen driver loads system graphics libraries that keep a few
// allocations for the life of the process (also from a bare SDL program);
// they are not ours, so tests that open a window tell the leak checker to
// ignore what is allocated meanwhile. The renderer's own code is checked by
// the tests that draw offscreen without a window.
#if defined(__SANITIZE_ADDRESS__)
#define IGNORE_SYSTEM_LIBRARY_LEAKS() __lsan::ScopedDisabler systemLibraries
#else
// Expands to a harmless expression so that the semicolon after the macro still compiles. In the
// sanitizer build it declares a scope object instead, so it has to stand first in a test and
// covers everything up to the closing brace.
#define IGNORE_SYSTEM_LIBRARY_LEAKS() (void)0
#endif

// Fixture for the tests that draw or open a window; its helpers make a picture with a known colour
// in each corner and check it.
class SdlBackendTest : public GameTest {
 protected:
  void SetUp() override {
    // Tests run without a display; CTest sets this too.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The driver variable is set before the base set-up and before a test body can open a window.
    // The last setenv argument, 0, keeps a driver already chosen in the environment.
    GameTest::SetUp();
  }

  // Red lower half, green upper right quarter, black elsewhere.
  static std::unique_ptr<engine::Scene> quarters() {
    // 568 points split into two halves of 284. The red layer stays at the origin, the lower left
    // corner, and the green one moves up by 284 and right by 160. The upper left quarter is
    // covered by nothing and shows the background.
    auto scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create({255, 0, 0, 255}, 320, 284));
    auto* green = scene->addChild(engine::ColorLayer::create({0, 255, 0, 255}, 160, 284));
    green->setPosition(160, 284);
    return scene;
  }

  // Takes a full 640 x 1136 frame. Row 1130 is six rows above the bottom, inside red's rows 568 to
  // 1135, and column 630 is inside green's columns 320 to 639. With three different corners, a
  // picture that is upside down or mirrored fails.
  void expectQuarters(SDL_Surface* image) {
    EXPECT_EQ(pixelAt(image, 10, 1130), (Rgba{255, 0, 0, 255})) << "lower left";
    EXPECT_EQ(pixelAt(image, 630, 10), (Rgba{0, 255, 0, 255})) << "upper right";
    EXPECT_EQ(pixelAt(image, 10, 10), (Rgba{0, 0, 0, 255})) << "upper left";
  }
};

TEST_F(SdlBackendTest, AWindowUnderTheOffscreenDriverSavesItsFrameAsAPng) {
  IGNORE_SYSTEM_LIBRARY_LEAKS();
  auto window = engine::SdlWindow::open({"test", true});
  ASSERT_NE(window, nullptr);
  SceneRunner::getInstance().runFirst(quarters());
  SceneRunner::getInstance().drawFrame(window->renderer());
  window->present();
  const std::string path = writable() + "shot.png";
  ASSERT_TRUE(window->renderer().saveScreenshot(path));

  const std::optional<engine::PngPixelSize> size = engine::readPngPixelSize(path);
  ASSERT_TRUE(size) << "not a PNG";
  // Two pixels per design point: 320 x 568 points become 640 x 1136.
  EXPECT_EQ(size->wide, 640);
  EXPECT_EQ(size->high, 1136);
  // No file with this suffix may be left beside a finished screenshot.
  EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
  Image image(IMG_Load(path.c_str()));
  ASSERT_NE(image, nullptr);
  expectQuarters(image.get());
}

TEST_F(SdlBackendTest, AScreenshotToAFolderThatDoesNotExistFailsWithALogLine) {
  auto renderer = SdlRenderer::createOffscreen();
  ASSERT_NE(renderer, nullptr);
  engine::DrawList empty;
  // A frame is drawn even though it is empty, so the refused save can be put down to the missing
  // folder and not to a missing frame.
  renderer->drawFrame(empty);
  EXPECT_FALSE(renderer->saveScreenshot(writable() + "no/such/folder/shot.png"));
  EXPECT_TRUE(logContains("cannot write"));
}

// An 8 x 2 texture, red on the left half and blue on the right, shown 100 x
// 25 points large at the centre: flips and rotation must move the colours.
struct PlacementCase {
  const char* name;
  bool flipX;
  float rotation;        // degrees clockwise
  engine::Point probeA;  // design points
  Rgba expectA;
  engine::Point probeB;
  Rgba expectB;
};

TEST_F(SdlBackendTest, TexturesAreMirroredAndRotatedAsTheirNodesSay) {
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  // The sprite covers x 110 to 210 and y 271.5 to 296.5 before turning, so 125 and 195 lie in its
  // left and right halves. A clockwise quarter turn carries the left end to the top, hence red at
  // y 320. "tilted" probes (130, 300), which the unturned sprite does not reach. "flipped quarter
  // turn" fixes the order: mirroring comes first, in the sprite's own axes, because flipping the
  // turned picture would leave red at the top.
  const PlacementCase cases[] = {
      {"plain", false, 0, {125, 284}, red, {195, 284}, blue},
      {"flipped", true, 0, {125, 284}, blue, {195, 284}, red},
      {"quarter turn", false, 90, {160, 320}, red, {160, 250}, blue},
      {"half turn", false, 180, {125, 284}, blue, {195, 284}, red},
      {"tilted", false, 30, {130, 300}, red, {190, 268}, blue},
      {"flipped quarter turn", true, 90, {160, 320}, blue, {160, 250}, red},
      {"three quarters", false, 270, {160, 320}, blue, {160, 250}, red},
  };
  auto renderer = SdlRenderer::createOffscreen();
  ASSERT_NE(renderer, nullptr);
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 16; ++i) {
    // i counts pixels row by row, so i % 8 is the column: 0 to 3 are red, 4 to 7 blue.
    const bool left = i % 8 < 4;
    pixels.insert(pixels.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), 255});
  }
  auto texture = engine::Texture::fromPixels(std::move(pixels), 8, 2);
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene = engine::Scene::create();
    auto* sprite = scene->addChild(engine::Sprite::create(texture));
    sprite->setPosition(160, 284);
    // At two pixels per point the 8 x 2 texture is 4 x 1 points; times 25 that gives 100 x 25.
    sprite->setScale(25);
    sprite->setFlippedX(c.flipX);
    sprite->setRotation(c.rotation);
    engine::DrawList list;
    // Visiting turns the nodes' current state into draw commands, so position, flip and rotation
    // must be set before it.
    scene->visit(list, engine::VisitState{});
    renderer->drawFrame(list);
    const std::string path = writable() + "placement.png";
    ASSERT_TRUE(renderer->saveScreenshot(path));
    Image image(IMG_Load(path.c_str()));
    ASSERT_NE(image, nullptr);
    auto probe = [&](engine::Point p) {
      // Design y goes up and image rows go down: (125, 284) becomes column 250, row 1136 - 568 =
      // 568. A y of 0 would give row 1136, one past the last, so probes must lie above the bottom
      // edge.
      return pixelAt(image.get(), static_cast<int>(p.x * 2), static_cast<int>(1136 - p.y * 2));
    };
    EXPECT_EQ(probe(c.probeA), c.expectA);
    EXPECT_EQ(probe(c.probeB), c.expectB);
  }
}

TEST_F(SdlBackendTest, ClipsTintAndOpacityShapeWhatIsDrawn) {
  auto renderer = SdlRenderer::createOffscreen();
  ASSERT_NE(renderer, nullptr);
  engine::DrawList list;
  engine::DrawCommand clipped;
  clipped.size = {320, 568};
  clipped.color = {255, 255, 255, 255};
  // 160 points are 320 pixels, so column 100 lies inside the clip and column 500 outside it.
  clipped.clip = engine::Rect(0, 0, 160, 568);  // left half only
  list.add(clipped);
  engine::DrawCommand tinted;
  tinted.kind = engine::DrawCommand::Kind::Texture;
  tinted.texture = engine::Texture::fromPixels({255, 255, 255, 255}, 1, 1);
  tinted.textureRect = engine::Rect(0, 0, 1, 1);
  tinted.size = {100, 100};
  // Covers columns 400 to 599 and rows 936 to 1135, so the probe at (500, 1100) hits it while
  // (500, 100) stays black. It lies wholly outside the first command's clip, so it would vanish if
  // that clip carried over.
  tinted.transform.tx = 200;  // on the right half, over black
  // A white texel times the tint gives the tint itself. Alpha 128 over black leaves green at 255 *
  // 128 / 255 = 128, and the check allows two levels for rounding.
  tinted.color = {0, 255, 0, 128};
  list.add(tinted);
  renderer->drawFrame(list);
  const std::string path = writable() + "clip.png";
  ASSERT_TRUE(renderer->saveScreenshot(path));
  Image image(IMG_Load(path.c_str()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixelAt(image.get(), 100, 100), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixelAt(image.get(), 500, 100), (Rgba{0, 0, 0, 255})) << "drawn outside its clip";
  const Rgba half = pixelAt(image.get(), 500, 1100);
  EXPECT_EQ(half.r, 0);
  EXPECT_NEAR(half.g, 128, 2) << "half-transparent green over black";
  EXPECT_EQ(half.b, 0);
}

TEST_F(SdlBackendTest, BrokenTexturesAreLoggedAndSkipped) {
  auto renderer = SdlRenderer::createOffscreen();
  ASSERT_NE(renderer, nullptr);
  writeContent("images/fake.png", "not an image");
  engine::DrawList list;
  // Two ways to be broken: a file whose content is not an image, and three bytes where 4 x 4 RGBA
  // pixels need 64.
  for (auto texture : {engine::Texture::fromFile(contentRoot() + "/images/fake.png", 4, 4),
                       engine::Texture::fromPixels({1, 2, 3}, 4, 4)}) {
    engine::DrawCommand command;
    command.kind = engine::DrawCommand::Kind::Texture;
    command.texture = texture;
    command.size = {10, 10};
    list.add(command);
  }
  renderer->drawFrame(list);
  EXPECT_TRUE(logContains("cannot decode"));
  // Lines are counted because the first frame's message stays in the log, so searching for its
  // text again could not tell whether the second frame repeated it.
  const size_t reported = logLines().size();
  renderer->drawFrame(list);
  EXPECT_EQ(logLines().size(), reported) << "a broken texture is reported once";
}

TEST_F(SdlBackendTest, TheMouseIsTouchZeroInDesignPoints) {
  IGNORE_SYSTEM_LIBRARY_LEAKS();
  auto window = engine::SdlWindow::open({"test", true});
  ASSERT_NE(window, nullptr);
  struct Seen {
    std::string what;
    int id;
    engine::Point at;
  };
  std::vector<Seen> seen;
  auto listener = std::make_shared<engine::TouchListener>();
  // The press is answered with true, and the test then relies on the drag and the release reaching
  // this same listener.
  listener->onPress = [&](const engine::Touch& t) {
    seen.push_back({"began", t.id, t.location});
    return true;
  };
  listener->onDrag = [&](const engine::Touch& t) { seen.push_back({"moved", t.id, t.location}); };
  listener->onRelease = [&](const engine::Touch& t) {
    seen.push_back({"ended", t.id, t.location});
  };
  engine::TouchDispatcher::getInstance().listenWithPriority(listener, -1);

  // The offscreen driver has no high-density scaling: window units are pixels.
  const SceneRunner& runner = SceneRunner::getInstance();
  // The positions pushed below come from the runner's viewport but are sent to the window, so both
  // must agree on the size in pixels.
  ASSERT_EQ(runner.pixelSize(), window->pixelSize());
  const engine::Rect viewport = runner.viewportInPixels();
  // Takes fractions of the viewport from its top left corner and only queues the event; nothing
  // reaches the listener until pollEvents runs. The event is zeroed and a motion's button state is
  // left at 0, so a drag has to be recognised from the earlier button press, not from the motion
  // event itself.
  auto push = [&](Uint32 type, float fx, float fy) {
    const int x = static_cast<int>(std::lround(viewport.origin.x + viewport.size.width * fx));
    const int y = static_cast<int>(std::lround(viewport.origin.y + viewport.size.height * fy));
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.windowID = SDL_GetWindowID(window->sdlWindow());
      event.motion.x = x, event.motion.y = y;
    } else {
      event.button.windowID = SDL_GetWindowID(window->sdlWindow());
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = x, event.button.y = y;
    }
    SDL_PushEvent(&event);
  };
  push(SDL_MOUSEMOTION, 0, 0);  // not pressed: no touch
  push(SDL_MOUSEBUTTONDOWN, 0.5f, 0.5f);
  push(SDL_MOUSEMOTION, 0.5f, 0.25f);
  // Released at a place no motion event reported, so "ended" must carry the release's own position
  // and not the last dragged one.
  push(SDL_MOUSEBUTTONUP, 0.25f, 0.25f);
  push(SDL_MOUSEMOTION, 0.5f, 0.5f);  // released: no touch
  window->pollEvents();
  // y turns over on the way: a quarter down from the top is 568 - 142 = 426 points up, and a
  // quarter across is 80. The two motions without a button held must add no entry.
  const Seen expected[] = {
      {"began", 0, {160, 284}}, {"moved", 0, {160, 426}}, {"ended", 0, {80, 426}}};
  // Fatal on a mismatch, since the loop below indexes expected by seen's length.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].what, expected[i].what);
    EXPECT_EQ(seen[i].id, expected[i].id);
    // Positions were rounded to whole pixels when pushed, hence a tolerance of one point.
    EXPECT_NEAR(seen[i].at.x, expected[i].at.x, 1.0);
    EXPECT_NEAR(seen[i].at.y, expected[i].at.y, 1.0);
  }
}

// The game's font at a size, everything else as by default.
engine::TextStyle gameFont(float size) {
  engine::TextStyle style;
  style.fontFile = "LOGOG_UG.TTF";
  style.fontSize = size;
  return style;
}

// Fixture for the text tests. GoogleTest builds a new one for each test, so whatever text_
// remembers about fonts and sizes is not carried over to the next test.
class TtfTextTest : public GameTest {
 protected:
  engine::TtfTextRenderer text_;
};

TEST_F(TtfTextTest, TheGamesFontFallsBackToVlGothicUnlessTheContentHasIt) {
  // Must come before the lookup of "Other.ttf": that one does log, and the log has to be empty
  // here.
  EXPECT_EQ(text_.fonts().resolve("LOGOG_UG.TTF"), engine::TtfFonts::kFallbackFonts[0]);
  EXPECT_TRUE(logLines().empty()) << "the expected fallback is not worth a line";
  EXPECT_EQ(text_.fonts().resolve("Other.ttf"), engine::TtfFonts::kFallbackFonts[0]);
  EXPECT_TRUE(logContains("Other.ttf"));
  // The second fallback's bytes stand in for the game's font. The name was already resolved to a
  // fallback above, and that answer must give way to the new file with no change of search paths
  // in between.
  writeContent("fonts/LOGOG_UG.TTF", readFile(engine::TtfFonts::kFallbackFonts[1]));
  EXPECT_EQ(text_.fonts().resolve("LOGOG_UG.TTF"), contentRoot() + "/fonts/LOGOG_UG.TTF");
}

TEST_F(TtfTextTest, OutlinedJapaneseTextHasItsGlyphsInsideItsOutline) {
  engine::TextStyle style = gameFont(20);
  style.color = {255, 255, 255};
  style.outlineColor = {0, 0, 0, 255};
  style.outlineWidth = 2;
  const engine::RenderedText plain = text_.render("勇者", gameFont(20));
  const engine::RenderedText outlined = text_.render("勇者", style);
  ASSERT_NE(plain.texture, nullptr);
  ASSERT_NE(outlined.texture, nullptr);
  // Two full-width glyphs of 20 points; the outline adds 2 points a side.
  EXPECT_NEAR(plain.size.width, 40, 2);
  EXPECT_FLOAT_EQ(outlined.size.width, plain.size.width + 4);
  EXPECT_FLOAT_EQ(outlined.size.height, plain.size.height + 4);
  // Textures hold two pixels per point, while RenderedText sizes are in points.
  EXPECT_EQ(outlined.texture->widthInPixels(), static_cast<int>(outlined.size.width * 2));
  int white = 0, dark = 0;
  const auto& px = outlined.texture->pixels();
  for (size_t i = 0; i < px.size(); i += 4) {
    // Skips transparent and soft edge pixels, so only nearly opaque ones are sorted into white
    // glyph or dark outline.
    if (px[i + 3] < 250) continue;
    if (px[i] > 240 && px[i + 1] > 240 && px[i + 2] > 240) ++white;
    if (px[i] < 15 && px[i + 1] < 15 && px[i + 2] < 15) ++dark;
  }
  EXPECT_GT(white, 50) << "the glyphs";
  EXPECT_GT(dark, 50) << "the outline";
}

TEST_F(TtfTextTest, BoxedTextWrapsAndAligns) {
  engine::TextStyle style = gameFont(10);
  const float oneLine = text_.render("あ", style).size.height;
  // Full-width characters are about 10 points wide at this size: four take 40 and a fifth would
  // need 50. Ten characters therefore split 4 + 4 + 2, the three lines expected below. A height of
  // 0 lets the box grow with its text.
  style.dimensions = {45, 0};  // room for four full-width characters
  const engine::RenderedText wrapped = text_.render("あいうえおかきくけこ", style);
  EXPECT_FLOAT_EQ(wrapped.size.width, 45);
  EXPECT_FLOAT_EQ(wrapped.size.height, 3 * oneLine);
  // With both sides given, the result has exactly the box's size, whatever height the text needs.
  style.dimensions = {45, 100};
  EXPECT_EQ(text_.render("あいうえおかきくけこ", style).size, (engine::Size{45, 100}));
  style.dimensions = {};
  // No box, so only the newlines break lines. The empty line between b and c counts: a, b, empty,
  // c make four.
  EXPECT_FLOAT_EQ(text_.render("a\nb\n\nc", style).size.height, 4 * oneLine);
  // Latin text breaks at the space, not inside the word.
  style.dimensions = {40, 0};
  EXPECT_FLOAT_EQ(text_.render("ab cdefgh", style).size.height, 2 * oneLine);

  // Right alignment puts the ink at the right of the box.
  style = gameFont(10);
  style.hAlign = engine::HAlign::Right;
  style.dimensions = {100, 20};
  const engine::RenderedText right = text_.render("i", style);
  const auto& px = right.texture->pixels();
  const int w = right.texture->widthInPixels();
  int leftmostInk = w;
  // Steps through RGBA bytes: i / 4 is the pixel's index and its remainder by w the column. Any
  // alpha above 0 counts as ink.
  for (size_t i = 0; i < px.size(); i += 4)
    if (px[i + 3] > 0) leftmostInk = std::min(leftmostInk, static_cast<int>((i / 4) % w));
  // The 100-point box is 200 pixels wide, so the ink has to begin within its last 20 pixels, or 10
  // points.
  EXPECT_GT(leftmostInk, w - 20);
}

TEST_F(TtfTextTest, TextItCannotDrawGetsTheEstimate) {
  engine::TextStyle style = gameFont(12);
  const engine::RenderedText empty = text_.render("", style);
  EXPECT_EQ(empty.texture, nullptr);
  EXPECT_EQ(empty.size, engine::estimateTextSize("", style));
  // Broken UTF-8 and absurd sizes still give a bounded texture.
  style.fontSize = 1e9f;
  // 0xff and 0xfe never occur in UTF-8, and the final two bytes begin a three-byte character that
  // is cut short.
  const engine::RenderedText huge = text_.render("\xff\xfe ok \xe3\x81", style);
  // Having no texture is an accepted outcome here; the side limit applies only when there is one.
  if (huge.texture) {
    EXPECT_LE(huge.texture->widthInPixels(), engine::TtfTextRenderer::kMaxSide);
    EXPECT_LE(huge.texture->heightInPixels(), engine::TtfTextRenderer::kMaxSide);
  }
}

TEST_F(TtfTextTest, MeasuringGivesTheSizeOfTheRenderedText) {
  struct Case {
    const char* what;
    std::string text;
    float size;
    int outline;
    engine::Size box;
    float lineHeight;
  };
  const Case cases[] = {
      {"plain", "ゴールド 1,234", 9, 0, {}, 0},
      {"outlined", "98765432100", 12, 1, {}, 0},
      {"lines", "現在3回目の冒険\n(過去最高12ステージ)", 8, 1, {}, 0},
      {"wrapped in a box", "あいうえおかきくけこ ab cdefgh", 10, 1, {45, 0}, 0},
      {"box and line height", "ボス出現!", 8, 1, {120, 0}, 19},
      {"fixed box", "a", 10, 0, {100, 60}, 0},
      {"empty", "", 10, 1, {}, 0},
      {"broken utf-8", "\xff\xfe ok \xe3\x81", 10, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::TextStyle style = gameFont(c.size);
    style.outlineWidth = c.outline;
    style.dimensions = c.box;
    style.lineHeight = c.lineHeight;
    // Measured before the text is first rendered, so the size cannot come from a finished
    // rendering. The third call, after rendering, must still give the same answer. Sizes are
    // compared exactly, so measuring and rendering have to break lines and round alike.
    const engine::Size measured = text_.measure(c.text, style);
    EXPECT_EQ(measured, text_.render(c.text, style).size);
    EXPECT_EQ(text_.measure(c.text, style), measured) << "asked again";
  }
}

TEST_F(TtfTextTest, AFontThatArrivesWithNewSearchPathsIsMeasuredWithIt) {
  // "Custom.ttf" is missing: the fixed-width fallback measures it. The
  // proportional one, put into the content as that font, is used once the
  // search paths are set again (as a content update does).
  engine::TextStyle style = gameFont(20);
  style.fontFile = "Custom.ttf";
  const std::string text = "iiiiiiii";
  // Measures while the font is missing, so a size from the fallback already exists for this text
  // and style and must not be given again later.
  const engine::Size before = text_.measure(text, style);
  writeContent("fonts/Custom.ttf", readFile(engine::TtfFonts::kFallbackFonts[1]));
  // Sets the very same folders again: the call itself, not a changed list, is what must make the
  // earlier size obsolete.
  engine::Files::getInstance().setSearchDirs(engine::Files::getInstance().searchDirs());
  const engine::Size after = text_.measure(text, style);
  // A run of i's shows the change of font clearly: a proportional font makes them narrow, a
  // fixed-width one gives each a full cell.
  EXPECT_NE(after.width, before.width);
  EXPECT_EQ(after, text_.render(text, style).size);
}

}  // namespace
