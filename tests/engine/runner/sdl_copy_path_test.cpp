// The software renderer copies instead of blending where the two give the
// same pixels: opaque images at full alpha and fills at full alpha. Whatever
// lets light through (transparent pixels, partial alpha) must still blend
// with what lies under it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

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

// A 4 x 2 texture: its left half white, its right half white or transparent.
std::shared_ptr<engine::Texture> halves(bool rightTransparent) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 8; ++i) {
    const bool right = i % 4 >= 2;
    pixels.insert(pixels.end(), {255, 255, 255, uint8_t(right && rightTransparent ? 0 : 255)});
  }
  return engine::Texture::fromPixels(std::move(pixels), 4, 2);
}

// The texture over the whole screen (scaled up), or a fill, on red.
DrawCommand picture(std::shared_ptr<engine::Texture> texture, Rgba color) {
  DrawCommand command;
  command.size = {320, 568};
  command.color = color;
  if (texture) {
    command.kind = DrawCommand::Kind::Texture;
    command.texture = std::move(texture);
  }
  return command;
}

struct CopyCase {
  const char* name;
  bool textured;
  bool rightTransparent;
  Rgba color;
  Rgba left;   // at (100, 500) in target pixels
  Rgba right;  // at (540, 500)
};

class SdlCopyPathTest : public GameTest {};

TEST_F(SdlCopyPathTest, OnlyWhatHidesTheBackgroundReplacesIt) {
  const Rgba red{255, 0, 0, 255}, white{255, 255, 255, 255}, green{0, 255, 0, 255};
  const CopyCase cases[] = {
      {"opaque image", true, false, white, white, white},
      {"opaque image, tinted", true, false, green, green, green},
      {"image with a transparent half", true, true, white, white, red},
      {"opaque image at half alpha",
       true,
       false,
       {255, 255, 255, 128},
       {255, 128, 128, 255},
       {255, 128, 128, 255}},
      {"fill", false, false, green, green, green},
      {"fill at half alpha",
       false,
       false,
       {0, 255, 0, 128},
       {127, 128, 0, 255},
       {127, 128, 0, 255}},
  };
  auto renderer = engine::SdlRenderer::createOffscreen();
  ASSERT_NE(renderer, nullptr);
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::DrawList list;
    list.add(picture(nullptr, red));
    list.add(picture(c.textured ? halves(c.rightTransparent) : nullptr, c.color));
    // Twice: the second frame draws with the uploads the first one made.
    renderer->drawFrame(list);
    renderer->drawFrame(list);
    const std::string path = writable() + "copy.png";
    ASSERT_TRUE(renderer->saveScreenshot(path));
    engine::SurfacePtr image(IMG_Load(path.c_str()));
    ASSERT_NE(image, nullptr);
    engine::SurfacePtr rgba(SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGBA32, 0));
    auto at = [&](int x, int y) {
      const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      return Rgba{p[0], p[1], p[2], p[3]};
    };
    for (auto [x, expected] : {std::pair{100, c.left}, std::pair{540, c.right}}) {
      const Rgba got = at(x, 500);
      EXPECT_NEAR(got.r, expected.r, 2) << "x " << x;
      EXPECT_NEAR(got.g, expected.g, 2) << "x " << x;
      EXPECT_NEAR(got.b, expected.b, 2) << "x " << x;
    }
  }
}

}  // namespace
