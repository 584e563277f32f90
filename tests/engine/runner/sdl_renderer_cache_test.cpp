// The software renderer's short cuts must draw what the plain draw would:
// translucent fills blended by our own code, images drawn only where they
// can show (and copied where they hide everything), scaled or mirrored
// images drawn from copies prepared in an earlier frame, and turned, skewed
// or freshly scaled images drawn by our own span rasteriser as SDL's own
// drawing would (edge pixels aside).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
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
    return drawBy(*renderer_, commands, frames);
  }
  engine::SurfacePtr drawBy(engine::SdlRenderer& renderer, const std::vector<DrawCommand>& commands,
                            int frames) {
    engine::DrawList list;
    list.add(fill(engine::Rect(0, 0, 320, 568), kRed));
    for (const DrawCommand& command : commands)
      list.add(command);
    for (int i = 0; i < frames; ++i)
      renderer.drawFrame(list);
    const std::string path = writable() + "frame.png";
    if (!renderer.saveScreenshot(path)) return nullptr;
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
    // The first frame is blended by our own code and the copy by SDL's,
    // which round a few levels apart where colours mix.
    int differing = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Rgba a = at(first.get(), x, y), b = at(third.get(), x, y);
        if (std::abs(a.r - b.r) > 4 || std::abs(a.g - b.g) > 4 || std::abs(a.b - b.b) > 4)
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

// A 20 x 16 image telling its corners apart: quarters of red-less colours,
// a fully transparent column and a half-transparent row.
std::shared_ptr<engine::Texture> quarteredImage() {
  std::vector<std::vector<Rgba>> rows;
  for (int y = 0; y < 16; ++y) {
    std::vector<Rgba> row;
    for (int x = 0; x < 20; ++x) {
      Rgba p = x < 10 ? (y < 8 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255})
                      : (y < 8 ? Rgba{255, 255, 255, 255} : Rgba{0, 120, 120, 255});
      if (x == 13) p.a = 0;
      if (y == 4) p.a = 128;
      row.push_back(p);
    }
    rows.push_back(row);
  }
  return pixelRows(rows);
}

struct TurnCase {
  const char* name;
  engine::Transform transform;  // of the 20 x 16 point quad
  Rgba color;
  bool flipX, flipY;
  std::optional<engine::Rect> clip;
  std::optional<engine::Rect> part;  // of the texture
};

engine::Transform turned(float degrees, float sx, float sy, float x, float y) {
  const float r = degrees * 3.14159265f / 180;
  return {std::cos(r) * sx, std::sin(r) * sx, -std::sin(r) * sy, std::cos(r) * sy, x, y};
}

DrawCommand turnedImage(const TurnCase& c) {
  DrawCommand command = image(quarteredImage(), engine::Rect(0, 0, 20, 16));
  command.transform = c.transform;
  command.color = c.color;
  command.flipX = c.flipX, command.flipY = c.flipY;
  command.clip = c.clip;
  if (c.part) command.textureRect = *c.part;
  return command;
}

// SDL's own drawing of these places texels up to one off (its triangles
// stretch texture coordinates, its clipped scaled copies round the cut), so
// each of our pixels is matched against SDL's picture around it: within the
// range of SDL's colours in a window of one texel, a few levels of rounding
// aside. A mirrored, turned or tinted picture gone wrong falls outside it.
TEST_F(SdlRendererCacheTest, TurnedAndScaledImagesLookAsSdlDrawsThem) {
  const Rgba white{255, 255, 255, 255};
  const TurnCase cases[] = {
      {"turned", turned(30, 1, 1, 100, 300), white, false, false, {}, {}},
      {"turned the other way, mirrored",
       turned(-47, 1.5f, 1.5f, 100, 300),
       white,
       true,
       false,
       {},
       {}},
      {"turned, tinted and faded",
       turned(75, 2, 1, 100, 300),
       {0, 200, 255, 150},
       false,
       true,
       {},
       {}},
      {"skewed", {1.2f, 0.3f, 0.6f, 1.1f, 100, 300}, white, false, false, {}, {}},
      {"turned across its clip",
       turned(20, 2, 2, 100, 300),
       white,
       false,
       false,
       engine::Rect(110, 300, 60, 40),
       {}},
      {"turned, partly off the screen", turned(40, 3, 3, -10, 540), white, false, false, {}, {}},
      {"a part, turned",
       turned(120, 2, 2, 130, 320),
       white,
       false,
       false,
       {},
       engine::Rect(5, 3, 12, 10)},
      // Scaled images at a size not seen before (no prepared copy yet).
      {"scaled up", {2.7f, 0, 0, 1.9f, 100, 300}, white, false, false, {}, {}},
      {"scaled down, mirrored, faded",
       {0.6f, 0, 0, 0.8f, 100, 300},
       {255, 255, 255, 100},
       true,
       true,
       {},
       {}},
      {"scaled across its clip",
       {3, 0, 0, 3, 90, 290},
       white,
       false,
       false,
       engine::Rect(110, 300, 30, 30),
       {}},
  };
  auto bySdl = engine::SdlRenderer::createOffscreen();
  ASSERT_NE(bySdl, nullptr);
  bySdl->setAffineRaster(false);
  ASSERT_TRUE(renderer_->affineRaster()) << "the offscreen renderer draws in software";
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawCommand command = turnedImage(c);
    engine::SurfacePtr ours = draw({command}, 1);
    engine::SurfacePtr theirs = drawBy(*bySdl, {command}, 1);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    const engine::Transform& t = c.transform;
    const float scale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
    const int texel = static_cast<int>(std::ceil(2 * scale)) + 1;  // target pixels
    int drawn = 0, outside = 0;
    for (int y = 0; y < 1136; ++y) {
      for (int x = 0; x < 640; ++x) {
        const Rgba here = at(ours.get(), x, y), same = at(theirs.get(), x, y);
        if (here.r != 255 || here.g != 0 || here.b != 0) ++drawn;
        if (std::abs(here.r - same.r) <= 6 && std::abs(here.g - same.g) <= 6 &&
            std::abs(here.b - same.b) <= 6)
          continue;
        int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
        for (int v = std::max(0, y - texel); v <= std::min(1135, y + texel); ++v) {
          for (int u = std::max(0, x - texel); u <= std::min(639, x + texel); ++u) {
            const Rgba p = at(theirs.get(), u, v);
            const int channels[3] = {p.r, p.g, p.b};
            for (int k = 0; k < 3; ++k)
              low[k] = std::min(low[k], channels[k]), high[k] = std::max(high[k], channels[k]);
          }
        }
        const int mine[3] = {here.r, here.g, here.b};
        bool within = true;
        for (int k = 0; k < 3; ++k)
          within = within && mine[k] >= low[k] - 6 && mine[k] <= high[k] + 6;
        if (!within) ++outside;
      }
    }
    EXPECT_GT(drawn, 100) << "the image shows";
    EXPECT_EQ(outside, 0) << "pixels unlike SDL's around them";
  }
}

struct CentreCase {
  const char* name;
  float scale;
  bool flipX;
  int firstColumn;  // target column where the transparent texture column starts
};

// Our drawing takes the texel under each target pixel's centre: a turned
// image's columns land exactly where the image's axis-aligned copy puts
// them. The turn (a hundredth of a degree) moves nothing by a pixel here.
TEST_F(SdlRendererCacheTest, ATurnedImageShowsTheTexelUnderEachPixelCentre) {
  const CentreCase cases[] = {
      {"at its size", 1, false, 200 + 13 * 2},
      {"mirrored", 1, true, 200 + 6 * 2},
      {"scaled", 1.5f, false, 200 + 13 * 3},
      {"scaled and mirrored", 1.5f, true, 200 + 6 * 3},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawCommand command = turnedImage({c.name,
                                             turned(0.01f, c.scale, c.scale, 100, 300),
                                             {255, 255, 255, 255},
                                             c.flipX,
                                             false,
                                             {},
                                             {}});
    engine::SurfacePtr frame = draw({command}, 1);
    ASSERT_NE(frame, nullptr);
    const int row = 1136 - 600 - 10;  // in the image's lower right (teal) quarter
    const int wide = static_cast<int>(2 * c.scale);
    const Rgba teal{0, 120, 120, 255};
    expectNear(at(frame.get(), c.firstColumn - 1, row), teal, "left of it");
    for (int x = c.firstColumn; x < c.firstColumn + wide; ++x)
      expectNear(at(frame.get(), x, row), kRed, "the transparent column");
    expectNear(at(frame.get(), c.firstColumn + wide, row), teal, "right of it");
  }
}

}  // namespace
