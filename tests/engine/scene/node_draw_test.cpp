/*
 * These tests visit small trees of nodes and inspect the draw commands that come out: their order,
 * colour, transform, clip and size. Boxes are told apart by the red channel of their colour, which
 * lets an expected order be written as a list of numbers. Visiting gives tree order, and a
 * separate sort by global Z then gives the final drawing order.
 */
#include <memory>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using engine::ColorLayer;
using engine::DrawList;
using engine::Node;
using engine::Rgb;
using engine::Rgba;

class NodeDrawTest : public GameTest {};

// A small filled box whose red channel names it in the draw list.
ColorLayer* addBox(Node* parent, uint8_t id, int localZ = 0) {
  // The id must be a red value that nothing tints, since it is read back from the drawn colour;
  // the nodes in the ordering tests keep their default colour for that reason.
  auto box = ColorLayer::create(Rgba{id, 0, 0, 255}, 10, 10);
  return static_cast<ColorLayer*>(parent->addChild(std::move(box), localZ));
}

// Pass false for sorted to see the plain visiting order, before global Z has any effect.
std::vector<int> drawnIds(Node& root, bool sorted = true) {
  DrawList list;
  root.visit(list, engine::VisitState{});
  if (sorted) list.sortByGlobalZ();
  std::vector<int> ids;
  for (const auto& command : list.commands())
    ids.push_back(command.color.r);
  return ids;
}

TEST_F(NodeDrawTest, NegativeZChildrenGoBeforeTheirParentAndInvisibleSubtreesAreSkipped) {
  auto scene = engine::Scene::create();
  ColorLayer* parent = addBox(scene.get(), 1);
  addBox(parent, 2, 1);
  addBox(parent, 3, -1);
  addBox(parent, 4, -2);
  ColorLayer* hidden = addBox(scene.get(), 5);
  addBox(hidden, 6);
  hidden->setVisible(false);
  // Children of box 1 with negative local Z come first, lowest first: 4 at -2, then 3 at -1, then
  // 1 itself, then 2 at 1. Box 6 is visible in its own right but goes with its hidden parent 5.
  EXPECT_EQ(drawnIds(*scene), (std::vector<int>{4, 3, 1, 2}));
}

TEST_F(NodeDrawTest, GlobalZOrderLiftsANodeAboveEverythingWhereverItSits) {
  auto scene = engine::Scene::create();
  ColorLayer* back = addBox(scene.get(), 1);
  ColorLayer* deep = addBox(back, 2);
  addBox(scene.get(), 3);
  ColorLayer* front = addBox(scene.get(), 4);
  deep->setGlobalZOrder(5);
  front->setGlobalZOrder(-1);
  // Global Z leaves the visiting order alone; the sort is what applies it.
  EXPECT_EQ(drawnIds(*scene, false), (std::vector<int>{1, 2, 3, 4}));
  // Box 4 is at -1 and box 2 at 5. Boxes 1 and 3 are both at 0 and must keep their visiting order,
  // so the sort has to be stable.
  EXPECT_EQ(drawnIds(*scene), (std::vector<int>{4, 1, 3, 2}));
}

TEST_F(NodeDrawTest, OpacityAndColourCascadeOnlyFromCascadingParents) {
  struct Case {
    std::string what;
    bool cascadeOpacity, cascadeColor;
    uint8_t expectedAlpha;
    Rgb expectedColor;
  };
  // Grandparent 128 opacity, colour (255, 128, 0) → parent 128, (128, 255, 255)
  // → child 255, white.
  const Case cases[] = {
      {"no cascade", false, false, 255, {255, 255, 255}},
      {"opacity only", true, false, 64, {255, 255, 255}},
      {"colour only", false, true, 255, {128, 128, 0}},
      {"both", true, true, 64, {128, 128, 0}},
  };
  // With opacity cascading, 255 becomes 128 under the parent and 128 × 128 / 255, about 64, under
  // the grandparent. Colours multiply channel by channel: red 255 × 128 / 255 = 128, green 128 ×
  // 255 / 255 = 128, blue 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto scene = engine::Scene::create();
    auto* grand = scene->addChild(Node::create());
    grand->setOpacity(128);
    grand->setColor({255, 128, 0});
    auto* parent = grand->addChild(Node::create());
    parent->setOpacity(128);
    parent->setColor({128, 255, 255});
    // The flags belong to the nodes that pass their values down, so the child needs none set.
    for (Node* n : {grand, parent}) {
      n->setOpacityCascades(c.cascadeOpacity);
      n->setColorCascades(c.cascadeColor);
    }
    auto child = ColorLayer::create(Rgba{255, 255, 255, 255}, 10, 10);
    ColorLayer* box = static_cast<ColorLayer*>(parent->addChild(std::move(child)));

    DrawList list;
    scene->visit(list, engine::VisitState{});
    ASSERT_EQ(list.commands().size(), 1u);
    const Rgba drawn = list.commands()[0].color;
    EXPECT_EQ(drawn.a, c.expectedAlpha);
    EXPECT_EQ((Rgb{drawn.r, drawn.g, drawn.b}), c.expectedColor);
    EXPECT_EQ(box->shownOpacity(), c.expectedAlpha);
    EXPECT_EQ(box->shownColor(), c.expectedColor);
  }
}

TEST_F(NodeDrawTest, CommandsCarryTheWorldTransformAndTheEnclosingClip) {
  auto scene = engine::Scene::create();
  Node* holder = scene->addChild(Node::create());
  holder->setPosition(100, 50);
  ColorLayer* box = addBox(holder, 1);
  box->setPosition(5, 5);
  DrawList list;
  engine::VisitState root;
  // A clip given to the root state must reach the command of a node two levels down unchanged.
  root.clip = engine::Rect(0, 0, 200, 200);
  scene->visit(list, root);
  ASSERT_EQ(list.commands().size(), 1u);
  const auto& command = list.commands()[0];
  EXPECT_EQ(command.kind, engine::DrawCommand::Kind::Rect);
  EXPECT_EQ(command.size, engine::Size(10, 10));
  // The positions add up, 100 + 5 and 50 + 5. The box's lower left corner lands there, so its 10 ×
  // 10 size does not shift it.
  const engine::Point origin = command.transform.apply({0, 0});
  EXPECT_FLOAT_EQ(origin.x, 105);
  EXPECT_FLOAT_EQ(origin.y, 55);
  ASSERT_TRUE(command.clip.has_value());
  EXPECT_EQ(*command.clip, engine::Rect(0, 0, 200, 200));
}

TEST_F(NodeDrawTest, ColorLayerFillsItsContentSizeAndSkipsWhenTransparent) {
  auto layer = ColorLayer::create(Rgba{10, 20, 30, 40});
  // Created without a size, the layer fills 320 × 568, and the alpha of its colour becomes the
  // node's opacity.
  EXPECT_EQ(layer->getContentSize(), engine::Size(320, 568));
  EXPECT_EQ(layer->getOpacity(), 40);
  layer->setContentSize(engine::Size(50, 60));
  DrawList list;
  layer->visit(list, engine::VisitState{});
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].size, engine::Size(50, 60));
  EXPECT_EQ(list.commands()[0].color, (Rgba{10, 20, 30, 40}));
  layer->setOpacity(0);
  // The earlier command has to go first, or the empty check below would find it.
  list.clear();
  layer->visit(list, engine::VisitState{});
  EXPECT_TRUE(list.commands().empty());
}

}  // namespace
