/*
 * Checks what actions do to a node and in which frame they do it, by stepping a test engine at 60
 * frames a second. Each test or table case builds its own ActionStage, starts actions on a node,
 * advances whole frames and compares the result with figures worked out by hand. One table covers
 * the values single actions reach and another the frames in which calls run; the remaining tests
 * cover overlapping, stopping, removal, cleanup and durations.
 */
#include "engine/support/TestEngine.h"

#include "action/Actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace sptest {
namespace {

using sp::Vec2;
namespace act = sp::act;

/// Everything an action can change, so one table covers them all.
struct State {
    // Filled by position in stateOf, kStart and the case rows, so a change of field order must be
    // made in all of them.
    float x, y, rotation, scaleX, scaleY;
    int r, g, b, opacity;
};

State stateOf(const sp::Node& n) {
    return {n.position().x, n.position().y, n.rotation(), n.scaleX(), n.scaleY(),
            n.color().r,    n.color().g,    n.color().b,  n.opacity()};
}

void expectState(const State& a, const State& e) {
    // Positions, angles and scales are compared with a tolerance, while colour channels and
    // opacity are whole numbers and must match exactly.
    EXPECT_NEAR(a.x, e.x, 1e-3f);
    EXPECT_NEAR(a.y, e.y, 1e-3f);
    EXPECT_NEAR(a.rotation, e.rotation, 1e-3f);
    EXPECT_NEAR(a.scaleX, e.scaleX, 1e-4f);
    EXPECT_NEAR(a.scaleY, e.scaleY, 1e-4f);
    EXPECT_EQ(a.r, e.r);
    EXPECT_EQ(a.g, e.g);
    EXPECT_EQ(a.b, e.b);
    EXPECT_EQ(a.opacity, e.opacity);
}

/// A node of a running scene, at (100, 100), rotated 10 degrees, opacity 100, tint grey.
struct ActionStage {
    ActionStage() : layer(t.runLayer()) {
        node = layer->addChild(std::make_unique<sp::Node>(t.engine));
        node->setPosition({100, 100});
        node->setRotation(10);
        node->setOpacity(100);
        node->setColor({100, 100, 100});
    }
    // Declared before layer because members are initialised in this order, and layer is obtained
    // from t.
    TestEngine t;
    sp::Layer* layer;
    sp::Node* node;
};

// Must agree with the values set in the ActionStage constructor. The scale of 1 is not set there;
// it is the node's own default.
constexpr State kStart{100, 100, 10, 1, 1, 100, 100, 100, 100};

struct ActionCase {
    const char* name;
    std::function<sp::ActionPtr()> make;
    State quarter; // after 15 frames of a 1 s action
    State end;     // after 60 frames
};

TEST(ActionTest, EachActionReachesItsQuarterAndFinalStateOnTime) {
    // A quarter value is the start plus a quarter of the way to the end: moveTo goes from x 100 to
    // 200 and stands at 125. Angles are not wrapped, so turning by 360 from 10 ends at 370.
    const ActionCase cases[] = {
        {"moveTo",
         [] {
             return act::moveTo(1.0, {200, 0});
         },
         {125, 75, 10, 1, 1, 100, 100, 100, 100},
         {200, 0, 10, 1, 1, 100, 100, 100, 100}},
        {"moveBy",
         [] {
             return act::moveBy(1.0, {-60, 20});
         },
         {85, 105, 10, 1, 1, 100, 100, 100, 100},
         {40, 120, 10, 1, 1, 100, 100, 100, 100}},
        {"rotateTo",
         [] { return act::rotateTo(1.0, -90); },
         {100, 100, -15, 1, 1, 100, 100, 100, 100},
         {100, 100, -90, 1, 1, 100, 100, 100, 100}},
        {"rotateBy",
         [] { return act::rotateBy(1.0, 360); },
         {100, 100, 100, 1, 1, 100, 100, 100, 100},
         {100, 100, 370, 1, 1, 100, 100, 100, 100}},
        {"scaleTo uniform",
         [] { return act::scaleTo(1.0, 3); },
         {100, 100, 10, 1.5f, 1.5f, 100, 100, 100, 100},
         {100, 100, 10, 3, 3, 100, 100, 100, 100}},
        {"scaleTo x and y",
         [] { return act::scaleTo(1.0, 0, 2); },
         {100, 100, 10, 0.75f, 1.25f, 100, 100, 100, 100},
         {100, 100, 10, 0, 2, 100, 100, 100, 100}},
        {"tintTo",
         [] {
             // Blue has 155 to go; a quarter of that is 38.75, giving 138.75 and an expected 139,
             // so channels round to the nearest whole number. The fadeIn case has the same
             // figures, since it starts from the current opacity of 100 and not from 0.
             return act::tintTo(1.0, {200, 0, 255});
         },
         {100, 100, 10, 1, 1, 125, 75, 139, 100},
         {100, 100, 10, 1, 1, 200, 0, 255, 100}},
        {"fadeIn",
         [] { return act::fadeIn(1.0); },
         {100, 100, 10, 1, 1, 100, 100, 100, 139},
         {100, 100, 10, 1, 1, 100, 100, 100, 255}},
        {"fadeOut",
         [] { return act::fadeOut(1.0); },
         {100, 100, 10, 1, 1, 100, 100, 100, 75},
         {100, 100, 10, 1, 1, 100, 100, 100, 0}},
        {"delay", [] { return act::delay(1.0); }, kStart, kStart},
        {"spawn of a move and a rotation",
         [] {
             // After 15 frames the move is a quarter done (15 of 60), but the half-second rotation
             // is half done (45 of 90), giving 55 degrees. The rotation then holds at 100 while
             // the move finishes.
             return act::spawn(act::moveBy(1.0, {60, 0}), act::rotateBy(0.5, 90));
         },
         {115, 100, 55, 1, 1, 100, 100, 100, 100},
         {160, 100, 100, 1, 1, 100, 100, 100, 100}},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionStage s;
        s.node->runAction(c.make());
        expectState(stateOf(*s.node), kStart); // nothing happens before the next frame
        s.t.frames(15);
        expectState(stateOf(*s.node), c.quarter);
        // This reaches frame 59, one short of the end, where the action must still be listed.
        // Frame 60 both sets the final state and removes the action.
        s.t.frames(44);
        EXPECT_EQ(s.node->numberOfRunningActions(), 1);
        s.t.frames(1);
        expectState(stateOf(*s.node), c.end);
        EXPECT_EQ(s.node->numberOfRunningActions(), 0);
        // Further frames must not carry the node past its end state.
        s.t.frames(10);
        expectState(stateOf(*s.node), c.end);
    }
}

/// The frames in which each mark was made.
struct Marks {
    std::function<void()> at(int id) {
        // The callable keeps a pointer to this Marks, so the object must not move or go away while
        // the action can still run.
        return [this, id] { frames.push_back({id, static_cast<int>(t->frame())}); };
    }
    TestEngine* t;
    std::vector<std::pair<int, int>> frames;
};

TEST(ActionTest, CallsInSequencesAndRepeatsRunInTheFrameTheirPredecessorEnds) {
    struct TimingCase {
        const char* name;
        std::function<sp::ActionPtr(Marks&)> make;
        std::vector<std::pair<int, int>> expected; // (mark, frame)
    };
    // The whole list of marks is compared, so a missing, extra or misordered call fails the case.
    const TimingCase cases[] = {
        {"a 3 s delay then a call: frame 180, not 179",
         [](Marks& m) { return act::sequence(act::delay(3.0), act::call(m.at(1))); },
         {{1, 180}}},
        {"a call first runs in the first frame",
         [](Marks& m) { return act::sequence(act::call(m.at(1)), act::delay(1.0)); },
         {{1, 1}}},
        {"a chain of odd steps keeps exact time",
         [](Marks& m) {
             // 0.01 + 0.31 s is 19.2 frames, so mark 1 falls in frame 20; with 0.68 s more the
             // total is exactly 1 s, frame 60. Rounding each delay up to whole frames would need 1
             // + 19 + 41 = 61.
             return act::sequence(act::delay(0.01), act::delay(0.31), act::call(m.at(1)),
                                  act::delay(0.68), act::call(m.at(2)), act::call(m.at(3)));
         },
         {{1, 20}, {2, 60}, {3, 60}}},
        {"repeat 4 times",
         [](Marks& m) {
             // Each round lasts 15 frames and starts where the one before it ended.
             return act::repeat(act::sequence(act::delay(0.25), act::call(m.at(1))), 4);
         },
         {{1, 15}, {1, 30}, {1, 45}, {1, 60}}},
        {"1000 rounds of a 0.1 s step keep exact time",
         [](Marks& m) {
             // 0.1 has no exact binary form, so an error that grew with each round could move the
             // call away from frame 6000.
             return act::sequence(act::repeat(act::delay(0.1), 1000), act::call(m.at(1)));
         },
         {{1, 6000}}},
        {"repeat forever of a step that takes no time: one round a frame",
         [](Marks& m) { return act::repeatForever(act::call(m.at(1))); },
         {{1, 1}, {1, 2}, {1, 3}}},
        {"spawn ends with its longest part",
         [](Marks& m) {
             // The inner sequence outlasts the 0.5 s delay, so the spawn ends at 1 s. Mark 2
             // follows in the same frame, after mark 1.
             return act::sequence(
                 act::spawn(act::delay(0.5), act::sequence(act::delay(1.0), act::call(m.at(1)))),
                 act::call(m.at(2)));
         },
         {{1, 60}, {2, 60}}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionStage s;
        Marks marks{&s.t, {}};
        s.node->runAction(c.make(marks));
        // Stopping at the last expected frame also bounds the case that repeats forever.
        const int last = c.expected.back().second;
        s.t.frames(last);
        EXPECT_EQ(marks.frames, c.expected);
    }
}

TEST(ActionTest, LeftOverTimeFlowsIntoTheNextStep) {
    ActionStage s;
    s.node->setPosition({0, 0});
    // The delay ends 1/120 s into frame 2, so the move has already run that long in frame 2.
    s.node->runAction(act::sequence(act::delay(0.025), act::moveBy(0.1, {60, 0})));
    // Two frames are 1/30 s; less the delay of 1/40 s, that leaves 1/120 s of the 0.1 s move, a
    // twelfth of 60.
    s.t.frames(2);
    EXPECT_NEAR(s.node->position().x, 5, 1e-3);
    // Seven frames leave 11/120 s of moving, which gives 55. The whole sequence takes 7.5 frames,
    // so frame 8 completes it.
    s.t.frames(5);
    EXPECT_NEAR(s.node->position().x, 55, 1e-3);
    s.t.frames(1);
    EXPECT_NEAR(s.node->position().x, 60, 1e-3);
    EXPECT_EQ(s.node->numberOfRunningActions(), 0);
}

TEST(ActionTest, RepeatForeverOfAMoveThereAndBackComesBackExactly) {
    ActionStage s;
    s.node->runAction(
        act::repeatForever(act::sequence(act::moveBy(0.5, {30, 0}), act::moveBy(0.5, {-30, 0}))));
    // Frame 15 is halfway through the first leg, hence 100 + 15.
    s.t.frames(15);
    EXPECT_NEAR(s.node->position().x, 115, 1e-3);
    // Frame 600 completes ten round trips of 60 frames. The tolerance is wider from here on,
    // leaving room for rounding that adds up over the rounds.
    s.t.frames(600 - 15);
    EXPECT_NEAR(s.node->position().x, 100, 1e-2);
    s.t.frames(30);
    EXPECT_NEAR(s.node->position().x, 130, 1e-2);
    EXPECT_EQ(s.node->numberOfRunningActions(), 1);
}

TEST(ActionTest, RelativeActionsAtTheSameTimeAddUp) {
    ActionStage s;
    s.node->setPosition({0, 0});
    s.node->setRotation(0);
    s.node->runAction(act::moveBy(1.0, {60, 0}));
    s.node->runAction(act::moveBy(0.5, {0, 30}));
    s.node->runAction(act::moveTo(1.0, {0, 100})); // its delta, taken now, is (0, 100)
    s.node->runAction(act::rotateBy(1.0, 90));
    s.node->runAction(act::rotateBy(1.0, -30));
    s.t.frames(30);
    // At half a second x has 30 from the first move, and y has 30 from the finished second move
    // plus 50 from the moveTo.
    EXPECT_NEAR(s.node->position().x, 30, 1e-3);
    EXPECT_NEAR(s.node->position().y, 80, 1e-3);
    // Moving the node by hand shifts the paths of the moves still running.
    s.node->setPosition(s.node->position() + Vec2{5, 5});
    s.t.frames(30);
    // The remaining half adds 30 to x and 50 to y, on top of the shift by 5. The moveTo therefore
    // does not end on its own target when other moves overlap it.
    EXPECT_NEAR(s.node->position().x, 65, 1e-3);
    EXPECT_NEAR(s.node->position().y, 135, 1e-3);
    EXPECT_NEAR(s.node->rotation(), 60, 1e-3);
}

TEST(ActionTest, MoveToInASequenceTakesItsDeltaWhenItStarts) {
    ActionStage s;
    // The moveTo starts at (150, 100), so its delta is (-150, -100). A delta taken when the whole
    // sequence began would be (-100, -100) and would leave the node at x 50.
    s.node->runAction(act::sequence(act::moveBy(0.5, {50, 0}), act::moveTo(0.5, {0, 0})));
    s.t.frames(60);
    EXPECT_NEAR(s.node->position().x, 0, 1e-3);
    EXPECT_NEAR(s.node->position().y, 0, 1e-3);
}

TEST(ActionTest, StoppingLeavesTheNodeWhereItIs) {
    ActionStage s;
    s.node->runAction(act::moveBy(1.0, {60, 0}));
    s.t.frames(30);
    s.node->stopAllActions();
    EXPECT_EQ(s.node->numberOfRunningActions(), 0);
    s.t.frames(60);
    // Half of the 60 was covered before the stop, and the 60 frames after it add nothing.
    EXPECT_NEAR(s.node->position().x, 130, 1e-3);
}

TEST(ActionTest, ACallMayStopItsOwnActionsAndStartNewOnes) {
    ActionStage s;
    int after = 0;
    s.node->runAction(act::sequence(act::delay(0.5), act::call([&] {
                                        s.node->stopAllActions();
                                        s.node->runAction(act::moveBy(0.5, {10, 0}));
                                    }),
                                    act::call([&] { ++after; })));
    s.node->runAction(act::moveBy(1.0, {0, 60}));
    s.t.frames(30);
    // The second call takes no time and would have been due in this same frame, so a count of 0
    // shows that the stop takes effect in the middle of a sequence.
    EXPECT_EQ(after, 0) << "a stopped sequence runs no further step";
    // The one left is the move started inside the call, since both earlier actions are gone.
    EXPECT_EQ(s.node->numberOfRunningActions(), 1);
    // The other action, after the sequence in the list, was stopped before its step of frame 30.
    EXPECT_NEAR(s.node->position().y, 129, 1e-3);
    s.t.frames(30);
    EXPECT_NEAR(s.node->position().x, 110, 1e-3) << "the action started in the call ran";
    EXPECT_NEAR(s.node->position().y, 129, 1e-3);
}

TEST(ActionTest, ACallMayRemoveItsOwnNode) {
    ActionStage s;
    bool destroyed = false;
    auto* probe = s.layer->addChild(std::make_unique<Probe>(s.t.engine, destroyed));
    int calls = 0;
    // The call runs from an action of the very node it removes, so the engine has to get through
    // the rest of that step without the node. The second call, due in the same frame, must be
    // dropped.
    probe->runAction(act::sequence(act::delay(0.1), act::call([&] {
                                       ++calls;
                                       probe->removeFromParent();
                                   }),
                                   act::call([&] { ++calls; })));
    s.t.frames(6);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(destroyed);
}

TEST(ActionTest, CleanupStopsActionsAndTimersOfTheWholeSubtree) {
    ActionStage s;
    auto* child = s.node->addChild(std::make_unique<sp::Node>(s.t.engine));
    int ticks = 0;
    child->runAction(act::moveBy(1.0, {60, 0}));
    // An interval of 0 ticks once a frame, which makes 30 ticks by the time of the cleanup.
    child->schedule([&](float) { ++ticks; }, 0.0f);
    s.node->runAction(act::rotateBy(1.0, 90));
    s.t.frames(30);
    // Called on the layer, two levels above child, so the checks below show that it reaches the
    // whole depth. Both nodes stay attached and keep the state they had halfway through.
    s.layer->cleanup();
    const State parentAt = stateOf(*s.node);
    const State childAt = stateOf(*child);
    s.t.frames(60);
    expectState(stateOf(*s.node), parentAt);
    expectState(stateOf(*child), childAt);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(child->numberOfRunningActions(), 0);
}

TEST(ActionTest, DurationsOfCompositions) {
    // A sequence adds up its parts, and a call counts as zero. The durations here are read from
    // actions that were never started on a node.
    EXPECT_DOUBLE_EQ(act::sequence(act::delay(0.5), act::call([] {}), act::delay(0.25))->duration(),
                     0.75);
    // A spawn lasts as long as its longest part, not the sum.
    EXPECT_DOUBLE_EQ(act::spawn(act::delay(0.5), act::delay(0.25))->duration(), 0.5);
    EXPECT_DOUBLE_EQ(act::repeat(act::delay(0.5), 3)->duration(), 1.5);
    // An endless repeat reports infinity, so a duration cannot be assumed to be finite.
    EXPECT_TRUE(std::isinf(act::repeatForever(act::delay(0.5))->duration()));
}

} // namespace
} // namespace sptest
