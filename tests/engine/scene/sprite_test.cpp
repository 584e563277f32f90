#include "engine/scene/Sprite.h"

#include <string>

#include "TestEnvironment.h"
#include "engine/core/Files.h"
#include "engine/scene/Textures.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Textures;

// The start of a PNG file: signature and IHDR chunk with the given size. The
// size reader needs nothing more.
std::string pngHeader(uint32_t wide, uint32_t high) {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (uint32_t v : {wide, high}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes += static_cast<char>((v >> shift) & 0xff);
  }
  bytes += std::string("\x08\x06\0\0\0", 5);  // depth, colour type, methods
  bytes += std::string(4, '\0');              // CRC, not checked
  return bytes;
}

class SpriteTest : public GameTest {};

TEST_F(SpriteTest, ContentSizeIsTheImageInPointsAtContentScaleTwo) {
  writeContent("images/icon.png", pngHeader(96, 50));
  auto sprite = Sprite::create("images/icon.png");
  ASSERT_NE(sprite->getTexture(), nullptr);
  EXPECT_EQ(sprite->getTexture()->widthInPixels(), 96);
  EXPECT_EQ(sprite->getContentSize(), Size(48, 25));
  EXPECT_EQ(sprite->region(), Rect(0, 0, 96, 50));

  sprite->setRegion(Rect(10, 0, 20, 30));
  EXPECT_EQ(sprite->getContentSize(), Size(10, 15));

  engine::DrawList list;
  sprite->setFlippedX(true);
  sprite->visit(list, engine::VisitState{});
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].kind, engine::DrawCommand::Kind::Texture);
  EXPECT_EQ(list.commands()[0].textureRect, Rect(10, 0, 20, 30));
  EXPECT_TRUE(list.commands()[0].flipX);
}

TEST_F(SpriteTest, OneTexturePerFullPathFoundThroughTheSearchPaths) {
  writeContent("images/a.png", pngHeader(4, 4));
  writeContent("override/images/a.png", pngHeader(8, 8));
  auto first = Sprite::create("images/a.png");
  auto second = Sprite::create("images/a.png");
  EXPECT_EQ(first->getTexture(), second->getTexture());
  EXPECT_EQ(first->getContentSize(), Size(2, 2));

  // A search path that shadows the file gives a different full path.
  engine::Files::getInstance().setSearchDirs({"override"});
  auto shadowed = Sprite::create("images/a.png");
  EXPECT_EQ(shadowed->getContentSize(), Size(4, 4));
  EXPECT_NE(shadowed->getTexture(), first->getTexture());

  // Textures no sprite shows any more can be dropped.
  first.reset();
  second.reset();
  Textures::getInstance().dropUnused();
  EXPECT_EQ(Textures::getInstance().size(), 1u);
}

TEST_F(SpriteTest, UnusableImagesGiveAnEmptySpriteAndOneLogLinePerName) {
  writeContent("images/text.png", "not an image at all, but long enough to read a header");
  writeContent("images/short.png", std::string("\x89PNG", 4));
  writeContent("images/zero.png", pngHeader(0, 10));
  writeContent("images/huge.png", pngHeader(100000, 10));
  for (const char* name : {"images/missing.png", "images/text.png", "images/short.png",
                           "images/zero.png", "images/huge.png"}) {
    SCOPED_TRACE(name);
    const size_t before = logLines().size();
    auto sprite = Sprite::create(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(logLines().size(), before + 1);
    auto again = Sprite::create(name);
    EXPECT_EQ(logLines().size(), before + 1);

    // Still a node: it holds children and draws nothing itself.
    sprite->addChild(engine::Node::create());
    engine::DrawList list;
    sprite->visit(list, engine::VisitState{});
    EXPECT_TRUE(list.commands().empty());
  }
}

TEST_F(SpriteTest, SetTextureSwapsTheImageAndAFileThatAppearsLaterIsFound) {
  writeContent("images/a.png", pngHeader(20, 20));
  auto sprite = Sprite::create("images/later.png");
  EXPECT_EQ(sprite->getTexture(), nullptr);
  writeContent("images/later.png", pngHeader(40, 10));
  EXPECT_TRUE(sprite->setTexture("images/later.png"));
  EXPECT_EQ(sprite->getContentSize(), Size(20, 5));
  EXPECT_TRUE(sprite->setTexture("images/a.png"));
  EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
  EXPECT_FALSE(sprite->setTexture("images/gone.png"));
  EXPECT_EQ(sprite->getTexture(), nullptr);
}

TEST_F(SpriteTest, SettingTheImageItShowsAgainKeepsItUntilTheSearchOrderChanges) {
  writeContent("images/a.png", pngHeader(20, 20));
  auto sprite = Sprite::create("images/a.png", Rect(0, 0, 4, 4));
  EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
  // The same name again shows the whole image, not the part.
  EXPECT_TRUE(sprite->setTexture("images/a.png"));
  EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
  const auto shown = sprite->getTexture();
  EXPECT_TRUE(sprite->setTexture("images/a.png"));
  EXPECT_EQ(sprite->getTexture(), shown);

  // New content comes with new search paths: the same name finds it.
  const std::string downloads = root() + "/downloads";
  writeFile(downloads + "/images/a.png", pngHeader(40, 10));
  engine::Files::getInstance().setSearchDirs({downloads});
  EXPECT_TRUE(sprite->setTexture("images/a.png"));
  EXPECT_EQ(sprite->getContentSize(), Size(20, 5));
  // A texture given directly is not taken for the named image.
  sprite->setTexture(shown);
  EXPECT_TRUE(sprite->setTexture("images/a.png"));
  EXPECT_EQ(sprite->getContentSize(), Size(20, 5));
}

TEST_F(SpriteTest, InMemoryTextureWithARect) {
  auto texture = engine::Texture::fromPixels(std::vector<uint8_t>(16 * 8 * 4, 255), 16, 8);
  auto sprite = Sprite::create(texture, Rect(0, 0, 8, 8));
  EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
  EXPECT_EQ(Sprite::create(std::shared_ptr<const engine::Texture>())->getContentSize(), Size(0, 0));

  // Pixels that do not fill the stated size must never reach a backend.
  auto bad = engine::Texture::fromPixels(std::vector<uint8_t>(10), 16, 8);
  EXPECT_EQ(bad->widthInPixels(), 0);
  EXPECT_TRUE(bad->pixels().empty());
  EXPECT_TRUE(logContains("RGBA"));
}

}  // namespace
