/*
 * Checks how scene nodes place, order, show and release themselves. Each test builds its own
 * TestEngine, sets up a small tree by hand and compares the result with values worked out on
 * paper. The geometry, order and visibility tests query the tree directly, with no frame run; the
 * removal test needs a running layer and one frame, because destruction waits for the frame to
 * end.
 */
#include "engine/support/TestEngine.h"

#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sptest {
namespace {

using sp::Rect;
using sp::Vec2;

// The tolerance absorbs float rounding in rotated points and the three-decimal figures in the
// table below.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectNear(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.left(), expected.left(), 1e-3f);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

// The node's size is not a field: the loop gives each row the same 100 x 50. The box is in the
// coordinates that position uses, and rotation is in degrees.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    Vec2 position;
    float scaleX, scaleY, rotation;
    Rect box;
};

// The expected box is the upright rectangle around the transformed node. For the upper-right
// anchor its corner is 10 - 100 = -90 and 20 - 50 = -30. For the eighth turn each side is (100 +
// 50) * 0.7071 = 106.066, half of it on either side of the anchor. Scaling first makes 200 x 50,
// which turns into 50 x 200; turning first would give 100 x 100.
TEST(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    // A 100 x 50 node; rotation is clockwise, so a quarter turn sends +x to -y.
    const BoxCase cases[] = {
        {"centre anchor", {0.5f, 0.5f}, {200, 100}, 1, 1, 0, {{150, 75}, {100, 50}}},
        {"lower-left anchor", {0, 0}, {10, 20}, 1, 1, 0, {{10, 20}, {100, 50}}},
        {"upper-right anchor", {1, 1}, {10, 20}, 1, 1, 0, {{-90, -30}, {100, 50}}},
        {"uniform scale about the anchor", {0, 0}, {10, 20}, 2, 2, 0, {{10, 20}, {200, 100}}},
        {"x and y scale", {0.5f, 0.5f}, {200, 100}, 2, 0.5f, 0, {{100, 87.5f}, {200, 25}}},
        {"negative scale mirrors", {0, 0}, {0, 0}, -1, 1, 0, {{-100, 0}, {100, 50}}},
        {"quarter turn about the centre",
         {0.5f, 0.5f},
         {200, 100},
         1,
         1,
         90,
         {{175, 50}, {50, 100}}},
        {"quarter turn clockwise about a corner", {0, 0}, {0, 0}, 1, 1, 90, {{0, -100}, {50, 100}}},
        {"scale before rotation", {0, 0}, {0, 0}, 2, 1, 90, {{0, -200}, {50, 200}}},
        {"eighth turn",
         {0.5f, 0.5f},
         {0, 0},
         1,
         1,
         45,
         {{-53.033f, -53.033f}, {106.066f, 106.066f}}},
    };
    TestEngine t;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node per row keeps one row's scale or rotation out of the next.
        sp::Node node(t.engine);
        node.setContentSize({100, 50});
        node.setAnchor(c.anchor);
        node.setPosition(c.position);
        node.setScaleX(c.scaleX);
        node.setScaleY(c.scaleY);
        node.setRotation(c.rotation);
        expectNear(node.boundingBox(), c.box);
    }
}

TEST(NodeTest, ChildPositionIsInTheParentsOwnCoordinatesFromItsLowerLeftCorner) {
    TestEngine t;
    sp::Node parent(t.engine);
    parent.setContentSize({200, 200});
    parent.setAnchor({0.5f, 0.5f});
    parent.setPosition({300, 300});
    auto* child = parent.addChild(std::make_unique<sp::Node>(t.engine));
    child->setContentSize({10, 10});

    // The parent's centre is at 300, so its lower-left corner is at 300 - 100 = 200. The child was
    // given no position and sits on that corner, not on the parent's anchor.
    expectNear(child->nodeToWorld().apply({0, 0}), {200, 200});
    // The child's box stays in the parent's coordinates, whatever the parent does.
    parent.setRotation(90);
    parent.setScale(2);
    expectNear(child->boundingBox(), {{0, 0}, {10, 10}});
    // Lower-left corner, 100 left of and below the anchor, scaled twice, turned a quarter.
    expectNear(child->nodeToWorld().apply({0, 0}), {100, 500});
    // The inverse mapping must undo rotation and scale as well as the offset.
    expectNear(child->convertToNodeSpace({100, 500}), {0, 0});

    auto* grandchild = child->addChild(std::make_unique<sp::Node>(t.engine));
    grandchild->setPosition({5, 0});
    // From the parent's anchor the point is (-95, -100), doubled (-190, -200). A clockwise quarter
    // turn takes (x, y) to (y, -x), giving (-200, 190), and adding 300 gives (100, 490).
    expectNear(grandchild->nodeToWorld().apply({0, 0}), {100, 490});
}

TEST(NodeTest, SpritesAndLabelsAnchorAtTheirCentreWithTheirContentSize) {
    TestEngine t;
    // Registered before the sprite is created, since the sprite takes its content size from here.
    t.images.sizes["cake.png"] = {80, 60};
    auto sprite = sp::Sprite::create(t.engine, "cake.png");
    EXPECT_EQ(sprite->anchor(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->contentSize(), (sp::Size{80, 60}));
    EXPECT_EQ(sp::Node(t.engine).anchor(), (Vec2{0, 0}));
}

TEST(NodeTest, DrawingOrderIsByZThenByAddingWithNegativeZBeforeTheParent) {
    TestEngine t;
    sp::Node root(t.engine);
    // The root's own z must play no part among its children: compared with 100, they would all be
    // drawn before it.
    root.setZOrder(100);
    std::vector<sp::Node*> added;
    for (int z : {2, -1, 0, 2, -3, 0}) {
        added.push_back(root.addChild(std::make_unique<sp::Node>(t.engine), z));
    }
    std::vector<sp::Node*> sequence;
    root.visitInDrawOrder([&](sp::Node& n) { sequence.push_back(&n); });
    // The z values in this order are -3, -1, the root, 0, 0, 2, 2.
    const std::vector<sp::Node*> expected = {added[4], added[1], &root,   added[2],
                                             added[5], added[0], added[3]};
    EXPECT_EQ(sequence, expected);

    // A new z-order keeps the order of adding among equal z.
    added[5]->setZOrder(2);
    // This node already has z 2, so setting it again must not move it behind added[3]. The three
    // end as added[0], added[3], added[5], although added[5] was set first.
    added[0]->setZOrder(2);
    sequence.clear();
    root.visitInDrawOrder([&](sp::Node& n) { sequence.push_back(&n); });
    EXPECT_EQ(sequence, (std::vector<sp::Node*>{added[4], added[1], &root, added[2], added[0],
                                                added[3], added[5]}));

    std::vector<sp::Node*> tree;
    root.collectTree(tree);
    // Unlike drawing, collecting puts the parent ahead of its negative children.
    EXPECT_EQ(tree, (std::vector<sp::Node*>{&root, added[4], added[1], added[2], added[0], added[3],
                                            added[5]}));
}

TEST(NodeTest, ShownNeedsEveryAncestorVisible) {
    TestEngine t;
    sp::Node root(t.engine);
    auto* mid = root.addChild(std::make_unique<sp::Node>(t.engine));
    auto* leaf = mid->addChild(std::make_unique<sp::Node>(t.engine));
    EXPECT_TRUE(leaf->isShown());
    mid->setVisible(false);
    // isVisible reports the node's own flag, so hiding the parent leaves it unchanged; isShown
    // also takes the ancestors into account.
    EXPECT_TRUE(leaf->isVisible());
    EXPECT_FALSE(leaf->isShown());
    EXPECT_FALSE(mid->isShown());
    EXPECT_TRUE(root.isShown());
}

TEST(NodeTest, RemovedNodeStaysValidUntilTheFrameIsOver) {
    TestEngine t;
    auto* layer = t.runLayer();
    bool destroyed = false;
    auto* probe = layer->addChild(std::make_unique<Probe>(t.engine, destroyed));
    // The child list is updated at once while the object lives on, so code still holding the
    // pointer in this frame can use it.
    probe->removeFromParent();
    EXPECT_TRUE(layer->children().empty());
    EXPECT_FALSE(destroyed);
    t.frames(1);
    EXPECT_TRUE(destroyed);
}

} // namespace
} // namespace sptest
