// The software renderer's short cuts must draw what the plain draw would:
// translucent fills copied from strips, images drawn only where they can
// show (and copied where they hide everything), and scaled or mirrored
// images drawn from copies prepared in an earlier frame.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlSurface.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace {

using engine::DrawCommand;
using engine::Rgba;

constexpr Rgba kRed{255, 0, 0, 255};

// What the blend of `over` on `under` gives, at `over`'s alpha.
Rgba blend(Rgba over, Rgba under) {
  auto mix = [&](int o, int u) {
    return static_cast<uint8_t>((o * over.a + u * (255 - over.a)) / 255);
  };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

DrawCommand fill(engine::Rect area, Rgba color) {
  DrawCommand command;
  command.transform.tx = area.origin.x;
  command.transform.ty = area.origin.y;
  command.size = area.size;
  command.color = color;
  return command;
}

DrawCommand image(std::shared_ptr<engine::Texture> texture, engine::Rect area) {
  DrawCommand command = fill(area, {255, 255, 255, 255});
  command.kind = DrawCommand::Kind::Texture;
  command.texture = std::move(texture);
  return command;
}

// A texture from rows of pixels, top row first.
std::shared_ptr<engine::Texture> pixelRows(const std::vector<std::vector<Rgba>>& rows) {
  std::vector<uint8_t> bytes;
  for (const auto& row : rows)
    for (const Rgba& p : row)
      bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
  return engine::Texture::fromPixels(std::move(bytes), static_cast<int>(rows.front().size()),
                                     static_cast<int>(rows.size()));
}

class SdlRendererCacheTest : public GameTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameTest::SetUp();
    renderer_ = engine::SdlRenderer::createOffscreen();
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    renderer_.reset();
    GameTest::TearDown();
  }

  // Draws `list` over a red screen `frames` times and returns the last frame.
  engine::SurfacePtr draw(const std::vector<DrawCommand>& commands, int frames = 1) {
    engine::DrawList list;
    list.add(fill(engine::Rect(0, 0, 320, 568), kRed));
    for (const DrawCommand& command : commands)
      list.add(command);
    for (int i = 0; i < frames; ++i)
      renderer_->drawFrame(list);
    const std::string path = writable() + "frame.png";
    if (!renderer_->saveScreenshot(path)) return nullptr;
    engine::SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) return nullptr;
    return engine::SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  }

  // The pixel at target pixel (x, y), from the top left.
  static Rgba at(SDL_Surface* frame, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch + x * 4;
    return {p[0], p[1], p[2], 255};
  }

  static void expectNear(Rgba got, Rgba expected, const std::string& where) {
    EXPECT_NEAR(got.r, expected.r, 2) << where;
    EXPECT_NEAR(got.g, expected.g, 2) << where;
    EXPECT_NEAR(got.b, expected.b, 2) << where;
  }

  std::unique_ptr<engine::SdlRenderer> renderer_;
};

struct Probe {
  int x, y;  // target pixels
  Rgba expected;
};

struct FillCase {
  const char* name;
  DrawCommand command;
  std::vector<Probe> probes;
};

TEST_F(SdlRendererCacheTest, TranslucentFillsBlendExactlyWhereTheyLie) {
  const Rgba dim{0, 0, 0, 120}, green{0, 255, 0, 128};
  DrawCommand clipped = fill(engine::Rect(0, 0, 320, 568), green);
  clipped.clip = engine::Rect(0, 0, 100, 568);
  const FillCase cases[] = {
      // Taller than one strip: every strip's first and last rows.
      {"the whole screen",
       fill(engine::Rect(0, 0, 320, 568), dim),
       {{0, 0, blend(dim, kRed)},
        {639, 63, blend(dim, kRed)},
        {320, 64, blend(dim, kRed)},
        {5, 1135, blend(dim, kRed)}}},
      // Points 10 … 20 are pixels 20 … 39 across; 100 … 110 up are rows 916 … 935.
      {"its edges",
       fill(engine::Rect(10, 100, 10, 10), green),
       {{19, 925, kRed},
        {20, 925, blend(green, kRed)},
        {39, 925, blend(green, kRed)},
        {40, 925, kRed},
        {30, 915, kRed},
        {30, 916, blend(green, kRed)},
        {30, 935, blend(green, kRed)},
        {30, 936, kRed}}},
      {"partly off the screen",
       fill(engine::Rect(-50, 540, 150, 100), green),
       {{0, 0, blend(green, kRed)}, {199, 50, blend(green, kRed)}, {200, 50, kRed}}},
      {"inside its clip only", clipped, {{199, 500, blend(green, kRed)}, {200, 500, kRed}}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Twice: the second frame draws from the strips the first one made.
    engine::SurfacePtr frame = draw({c.command}, 2);
    ASSERT_NE(frame, nullptr);
    for (const Probe& p : c.probes)
      expectNear(at(frame.get(), p.x, p.y), p.expected,
                 "at " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
}

TEST_F(SdlRendererCacheTest, ManyFillColoursInOneFrameEachKeepTheirOwn) {
  // More colours than the renderer keeps strips for at once.
  std::vector<DrawCommand> bands;
  for (int i = 0; i < 24; ++i)
    bands.push_back(fill(engine::Rect(0, i * 20, 320, 20), {0, uint8_t(i * 10), 255, 100}));
  for (int frames : {1, 3}) {
    engine::SurfacePtr frame = draw(bands, frames);
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < 24; ++i) {
      const int row = 1136 - (i * 20 + 10) * 2;
      expectNear(at(frame.get(), 300, row), blend({0, uint8_t(i * 10), 255, 100}, kRed),
                 "band " + std::to_string(i) + " after " + std::to_string(frames) + " frames");
    }
  }
}

// An 8 x 8 image, 1:1 at 4 x 4 points: its two left columns and top two
// rows transparent, rows 2-3 half-transparent green, rows 4-7 opaque blue.
std::shared_ptr<engine::Texture> framedImage() {
  const Rgba clear{0, 0, 0, 0}, halfGreen{0, 255, 0, 128}, blue{0, 0, 255, 255};
  std::vector<std::vector<Rgba>> rows;
  for (int y = 0; y < 8; ++y) {
    std::vector<Rgba> row;
    for (int x = 0; x < 8; ++x)
      row.push_back(x < 2 || y < 2 ? clear : y < 4 ? halfGreen : blue);
    rows.push_back(row);
  }
  return pixelRows(rows);
}

struct ShapeCase {
  const char* name;
  float x;          // design points; the image's top row lands on target row 528
  Rgba tint;        // colour and alpha of the command
  int firstColumn;  // target column of the image's column 0
};

TEST_F(SdlRendererCacheTest, ImagesShowWhatBlendingWouldThroughTheirTransparentParts) {
  const ShapeCase cases[] = {
      {"at full alpha", 100, {255, 255, 255, 255}, 200},
      {"at half alpha", 100, {255, 255, 255, 128}, 200},
      {"on a fraction of a pixel", 100.3f, {255, 255, 255, 255}, 200},
      {"partly off the left edge", -0.5f, {255, 255, 255, 255}, 0},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    DrawCommand command = image(framedImage(), engine::Rect(c.x, 300, 4, 4));
    command.color = c.tint;
    engine::SurfacePtr frame = draw({command}, 2);
    ASSERT_NE(frame, nullptr);
    // The image's column 2 (its first visible one), and row 1 (transparent).
    const int column = c.x < 0 ? c.firstColumn + 1 : c.firstColumn + 2;
    const Rgba shownGreen = blend({0, 255, 0, uint8_t(128 * c.tint.a / 255)}, kRed);
    const Rgba shownBlue = blend({0, 0, 255, c.tint.a}, kRed);
    expectNear(at(frame.get(), column, 529), kRed, "a transparent row");
    expectNear(at(frame.get(), column, 531), shownGreen, "the half-transparent band");
    expectNear(at(frame.get(), column, 535), shownBlue, "the opaque rows");
    if (c.x >= 0) {
      expectNear(at(frame.get(), column - 1, 535), kRed, "a transparent column");
      expectNear(at(frame.get(), column + 5, 531), shownGreen, "the band's last column");
      expectNear(at(frame.get(), column + 5, 535), shownBlue, "the opaque rows' last column");
      expectNear(at(frame.get(), column + 6, 535), kRed, "right of the image");
    }
    expectNear(at(frame.get(), column, 536), kRed, "below the image");
  }
}

TEST_F(SdlRendererCacheTest, APartOfAnImageShowsOnlyThatPart) {
  DrawCommand command = image(framedImage(), engine::Rect(100, 300, 2, 2));
  command.textureRect = engine::Rect(2, 3, 4, 4);  // one green row, three blue ones
  engine::SurfacePtr frame = draw({command}, 2);
  ASSERT_NE(frame, nullptr);
  // Rows 3 … 6 of the image land on target rows 532 … 535.
  expectNear(at(frame.get(), 201, 532), blend({0, 255, 0, 128}, kRed), "the green row");
  expectNear(at(frame.get(), 201, 533), {0, 0, 255, 255}, "a blue row");
  expectNear(at(frame.get(), 203, 535), {0, 0, 255, 255}, "the last blue row shown");
  expectNear(at(frame.get(), 201, 531), kRed, "above the part");
  expectNear(at(frame.get(), 201, 536), kRed, "below the part");
  expectNear(at(frame.get(), 204, 533), kRed, "right of the part");
}

struct CopyCase {
  const char* name;
  bool flipX;
  engine::Size size;  // points; the texture is 4 x 2 pixels
  Rgba color;
};

TEST_F(SdlRendererCacheTest, ScaledAndMirroredImagesLookTheSameFromTheirPreparedCopies) {
  const CopyCase cases[] = {
      {"scaled up", false, {40, 20}, {255, 255, 255, 255}},
      {"mirrored", true, {2, 1}, {255, 255, 255, 255}},
      {"scaled and mirrored", true, {40, 20}, {255, 255, 255, 255}},
      {"scaled, tinted and faded", false, {40, 20}, {0, 255, 255, 160}},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Left half opaque yellow, right half half-transparent blue; a texture
    // of its own, so no copy prepared in another case is used.
    const std::vector<Rgba> row{
        {255, 255, 0, 255}, {255, 255, 0, 255}, {0, 0, 255, 128}, {0, 0, 255, 128}};
    auto texture = pixelRows({row, row});
    DrawCommand command = image(texture, engine::Rect(100, 300, c.size.width, c.size.height));
    command.flipX = c.flipX;
    command.color = c.color;
    // The first frame draws the image itself; the third one its prepared copy.
    engine::SurfacePtr first = draw({command}, 1);
    engine::SurfacePtr third = draw({command}, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    const int x0 = 196, x1 = 200 + static_cast<int>(c.size.width * 2) + 4;
    const int y1 = 1136 - 600 + 4, y0 = y1 - static_cast<int>(c.size.height * 2) - 8;
    int differing = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Rgba a = at(first.get(), x, y), b = at(third.get(), x, y);
        if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2)
          ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
    // The left target pixel shows yellow, or the blue half when mirrored.
    const Rgba left = at(third.get(), 200, 1136 - 600 - 1);
    EXPECT_EQ(left.b > left.g, c.flipX && c.color.g == 255) << "mirrored as asked";
  }
}

TEST_F(SdlRendererCacheTest, AnImageDrawnAtANewSizeIsNotDrawnFromTheOldCopy) {
  auto white = pixelRows({{{255, 255, 255, 255}, {255, 255, 255, 255}}});
  draw({image(white, engine::Rect(0, 0, 10, 10))}, 3);
  engine::SurfacePtr frame = draw({image(white, engine::Rect(0, 0, 20, 20))}, 1);
  ASSERT_NE(frame, nullptr);
  expectNear(at(frame.get(), 30, 1136 - 30), {255, 255, 255, 255}, "inside the new size");
  expectNear(at(frame.get(), 45, 1136 - 45), kRed, "outside it");
  frame = draw({image(white, engine::Rect(0, 0, 10, 10))}, 1);
  ASSERT_NE(frame, nullptr);
  expectNear(at(frame.get(), 30, 1136 - 30), kRed, "back at the old size");
}

}  // namespace
