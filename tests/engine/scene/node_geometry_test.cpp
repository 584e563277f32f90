/*
 * These tests check where points of a node land in its parent and in the world, and back again.
 * Content size, anchor, scale, rotation and position together make the local transform; world
 * conversion chains those transforms through the ancestors, and its inverse leads back. The y axis
 * points up, positive rotation is clockwise, and the default anchor is the centre.
 */
#include <cmath>
#include <string>

#include "TestEnvironment.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Node;
using engine::Point;
using engine::Size;

class NodeGeometryTest : public GameTest {};

// Rotation goes through floating-point sines and cosines, so the corners are compared within a
// thousandth instead of exactly.
void expectNear(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A 40 × 20 node at (100, 200); where its corners land in the parent.
TEST_F(NodeGeometryTest, AnchorScaleAndRotationActAboutTheAnchorPoint) {
  struct Case {
    std::string what;
    Point anchor;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Point lowerLeft, upperRight;  // node (0,0) and (40,20) in the parent
  };
  const Case cases[] = {
      {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, false, {80, 190}, {120, 210}},
      {"lower left anchor", {0, 0}, 1, 1, 0, false, {100, 200}, {140, 220}},
      {"upper right anchor", {1, 1}, 1, 1, 0, false, {60, 180}, {100, 200}},
      {"ignored anchor", {0.5f, 0.5f}, 1, 1, 0, true, {100, 200}, {140, 220}},
      {"scale about centre", {0.5f, 0.5f}, 2, 0.5f, 0, false, {60, 195}, {140, 205}},
      {"mirrored scale", {0, 0}, -1, 1, 0, false, {100, 200}, {60, 220}},
      // Clockwise: the node's +x axis turns to the parent's -y.
      {"rotate 90 about anchor", {0, 0}, 1, 1, 90, false, {100, 200}, {120, 160}},
      {"rotate 180 about centre", {0.5f, 0.5f}, 1, 1, 180, false, {120, 210}, {80, 190}},
  };
  // With a centre anchor the lower left corner is (100 - 20, 200 - 10) = (80, 190). Scaled by 2
  // and 0.5 the half sizes become 40 and 5, which gives (60, 195). Rotated by 90 about the lower
  // left, the 40 along x goes down to y 160 and the 20 along y goes right to x 120.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node node;
    node.setContentSize(Size(40, 20));
    node.setAnchorPoint(c.anchor);
    // Ignoring the anchor puts the lower left corner on the position, as the anchor (0, 0) does in
    // these rows.
    node.setAnchorIgnored(c.ignoreAnchor);
    node.setPosition(100, 200);
    node.setScaleX(c.scaleX);
    node.setScaleY(c.scaleY);
    node.setRotation(c.rotation);
    const auto t = node.localTransform();
    expectNear(t.apply({0, 0}), c.lowerLeft);
    expectNear(t.apply({40, 20}), c.upperRight);
  }
}

TEST_F(NodeGeometryTest, ConvertBetweenWorldAndNestedNodeSpace) {
  auto scene = engine::Scene::create();
  Node* outer = scene->addChild(Node::create());
  outer->setContentSize(Size(100, 100));
  outer->setPosition(160, 284);
  outer->setScale(2);
  outer->setRotation(90);
  Node* inner = outer->addChild(Node::create());
  inner->setContentSize(Size(10, 10));
  inner->setAnchorPoint({0, 0});
  inner->setPosition(50, 50);  // outer's centre = its anchor

  // inner's origin sits on outer's anchor, which sits on (160, 284).
  expectNear(inner->toWorld({0, 0}), {160, 284});
  // One point along inner's x: rotated clockwise to -y, doubled.
  expectNear(inner->toWorld({1, 0}), {160, 282});
  // The way back must undo outer's rotation and scale as well as the offsets: two units down in
  // the world are one unit along inner's x.
  expectNear(inner->toLocal({160, 282}), {1, 0});
  for (Point p : {Point{3, 4}, Point{-7, 12.5f}}) {
    expectNear(inner->toLocal(inner->toWorld(p)), p);
  }
}

TEST_F(NodeGeometryTest, NodeScaledToZeroContainsNoPoint) {
  Node node;
  node.setContentSize(Size(50, 50));
  node.setScale(0);
  // A scale of zero squashes the whole node into one point, so its transform has no inverse. The
  // local point returned must still fall outside the content box, or a node shrunk to nothing
  // could be hit.
  const Point local = node.toLocal({0, 0});
  const engine::Rect box(0, 0, 50, 50);
  EXPECT_FALSE(box.contains(local));
}

TEST_F(NodeGeometryTest, BoundsAreAxisAlignedInTheParent) {
  Node node;
  node.setContentSize(Size(40, 20));
  node.setPosition(100, 100);
  node.setRotation(90);
  // The node turns about its centre at (100, 100), so its 40 × 20 becomes 20 wide and 40 high: x
  // starts at 100 - 10 and y at 100 - 20.
  const auto box = node.bounds();
  EXPECT_NEAR(box.minX(), 90, 1e-3);
  EXPECT_NEAR(box.minY(), 80, 1e-3);
  EXPECT_NEAR(box.size.width, 20, 1e-3);
  EXPECT_NEAR(box.size.height, 40, 1e-3);
}

}  // namespace
