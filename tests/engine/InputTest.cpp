/*
 * Feeds touches and keys into the engine and checks which listeners, buttons and layers hear them,
 * and in what order. Most tests stand on TouchStage, whose listeners and buttons append a line to
 * got; comparing got afterwards checks receivers and order together. A touch is offered from the
 * topmost node downwards when it begins, and its later moves and its end go only to those who
 * claimed it. The buttons are tried through the same path, with their pressed state read between
 * the steps.
 */
#include "engine/support/TestEngine.h"

#include "scene/Menu.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace sptest {
namespace {

using sp::Vec2;

/// A running scene with two full-screen layers, each with a listener writing down what it gets.
struct TouchStage {
    TouchStage() {
        auto scene = sp::Scene::create(t.engine);
        below = scene->addChild(std::make_unique<NamedLayer>(t.engine, "Below"));
        // Added second with the same z-order, so it is drawn over the first layer and asked before
        // it.
        above = scene->addChild(std::make_unique<NamedLayer>(t.engine, "Above"));
        // The scene is handed over here, but below and above stay valid because the director keeps
        // it running.
        t.engine.director().runWithScene(std::move(scene));
        // Gives a button a size of 100 by 50, from which the hit areas in the tests follow. It has
        // to be set before a button is created.
        t.images.sizes["button.png"] = {100, 50};
    }
    // Here claims is what onBegan answers, and swallow decides whether a claimed touch is still
    // offered further down. The callbacks copy name, which would otherwise be gone when they run,
    // and hold this, so the stage must stay where it is.
    void listen(sp::Node* node, const std::string& name, bool claims, bool swallow = true) {
        sp::TouchListener l;
        l.onBegan = [this, name, claims](const sp::Touch& touch) {
            got.push_back(name + " began " + std::to_string(touch.id));
            return claims;
        };
        l.onMoved = [this, name](const sp::Touch& t) {
            got.push_back(name + " moved " + std::to_string(t.id));
        };
        l.onEnded = [this, name](const sp::Touch& t) {
            got.push_back(name + " ended " + std::to_string(t.id));
        };
        l.swallow = swallow;
        t.engine.input().addTouchListener(node, l);
    }
    // Each call makes a menu of its own under parent, with one button centred on the given point.
    // The menu owns the button.
    sp::MenuButton* button(sp::Node* parent, Vec2 at, const std::string& name) {
        auto* menu = parent->addChild(sp::Menu::create(t.engine));
        return menu->addButton(sp::MenuButton::create(
            t.engine, {"button.png", "", at, [this, name](sp::MenuButton* sender) {
                           got.push_back(name + " clicked");
                           // Also leaves a mark: the button is released before the callback runs,
                           // so one that is still selected after the touch has been clicked.
                           sender->setSelected(true); // the sender is the button itself
                       }}));
    }

    TestEngine t;
    NamedLayer* below;
    NamedLayer* above;
    std::vector<std::string> got;
};

TEST(InputTest, WhatIsDrawnOnTopIsAskedFirstAndAClaimedTouchIsSwallowed) {
    struct Case {
        const char* name;
        bool aboveClaims, aboveSwallows;
        std::vector<std::string> expected;
    };
    // The events of a touch shared by two listeners interleave: each step reaches both, upper one
    // first, before the next step.
    const Case cases[] = {
        {"claimed and swallowed", true, true, {"above began 0", "above moved 0", "above ended 0"}},
        {"not claimed: asked further down",
         false,
         true,
         {"above began 0", "below began 0", "below moved 0", "below ended 0"}},
        {"claimed, not swallowed: both have it",
         true,
         false,
         {"above began 0", "below began 0", "above moved 0", "below moved 0", "above ended 0",
          "below ended 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchStage s;
        s.listen(s.below, "below", true);
        s.listen(s.above, "above", c.aboveClaims, c.aboveSwallows);
        s.t.down({1, 1});
        s.t.move({2, 2});
        s.t.up({2, 2});
        s.t.move({3, 3}); // after its end a touch belongs to nobody
        EXPECT_EQ(s.got, c.expected);
    }
}

TEST(InputTest, ZOrderAndChildrenDecidePriority) {
    TouchStage s;
    s.below->setZOrder(5); // now drawn over "above"
    // A negative z-order draws the child beneath its own parent, so it is asked after the parent.
    // Nobody claims the touch in this test, so that all three get asked.
    auto* child = s.above->addChild(std::make_unique<sp::Node>(s.t.engine), -1);
    s.listen(s.above, "above", false);
    s.listen(child, "child", false);
    s.listen(s.below, "below", false);
    s.t.down({1, 1});
    EXPECT_EQ(s.got, (std::vector<std::string>{"below began 0", "above began 0", "child began 0"}));
}

TEST(InputTest, AListenerTakesOneTouchAtATime) {
    TouchStage s;
    s.listen(s.above, "above", true);
    s.listen(s.below, "below", true);
    s.t.down({1, 1}, 1);
    // The upper layer is still holding touch 1, so touch 2 passes on to the lower one although the
    // upper would claim and swallow it. Each end then goes to the holder of that id.
    s.t.down({2, 2}, 2);
    s.t.up({2, 2}, 2);
    s.t.up({1, 1}, 1);
    EXPECT_EQ(s.got, (std::vector<std::string>{"above began 1", "below began 2", "below ended 2",
                                               "above ended 1"}));
}

TEST(InputTest, ButtonShowsItsPressedStateWhileTheFingerStaysOnIt) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 end;
        // One entry for each move, in the same order; it is empty when the finger does not move.
        std::vector<bool> selectedAfterEachMove;
        bool clicked;
    };
    // The button covers (150..250, 175..225).
    const Case cases[] = {
        {"tap", {}, {200, 200}, {}, true},
        {"slide within", {{160, 180}}, {240, 220}, {true}, true},
        {"off and back on", {{400, 400}, {200, 200}}, {200, 200}, {false, true}, true},
        {"off and released off", {{400, 400}}, {400, 400}, {false}, false},
        {"released off without moving", {}, {149, 200}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchStage s;
        sp::MenuButton* b = s.button(s.above, {200, 200}, "b");
        s.t.down({200, 200});
        EXPECT_TRUE(b->isSelected());
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            s.t.move(c.moves[i]);
            EXPECT_EQ(b->isSelected(), c.selectedAfterEachMove[i]) << i;
        }
        s.t.up(c.end);
        EXPECT_EQ(s.got.size(), c.clicked ? 1u : 0u);
        // A clicked button reads as selected only because the stage's callback selects it again;
        // in the other cases the release has left it unselected.
        EXPECT_EQ(b->isSelected(), c.clicked) << "released, unless the callback selected it";
    }
}

TEST(InputTest, ATouchWhoseEndWasLostLetsItsButtonGo) {
    TouchStage s;
    sp::MenuButton* b = s.button(s.above, {200, 200}, "b");
    s.t.down({200, 200});
    ASSERT_TRUE(b->isSelected());
    s.t.down({600, 600}); // the same finger begins again elsewhere
    EXPECT_FALSE(b->isSelected());
    // This end lies on the button but belongs to the second touch, which began elsewhere and which
    // the button never claimed.
    s.t.up({200, 200});
    EXPECT_TRUE(s.got.empty()) << "the lost touch clicks nothing";
}

TEST(InputTest, CancelledTouchesAreToldWhereTheyWereLastSeenAndHeardNoMore) {
    TouchStage s;
    sp::TouchListener l;
    l.onBegan = [](const sp::Touch&) { return true; };
    l.onEnded = [&s](const sp::Touch&) { s.got.push_back("ended"); };
    l.onCancelled = [&s](const sp::Touch& t) {
        s.got.push_back("cancelled " + std::to_string(t.id) + " at " +
                        std::to_string(static_cast<int>(t.location.x)));
    };
    s.t.engine.input().addTouchListener(s.below, l);
    sp::MenuButton* b = s.button(s.above, {200, 200}, "b");
    s.t.down({200, 200}, 1); // the button's
    // Outside the button, so it falls through to the listener on the lower layer.
    s.t.down({10, 10}, 2);   // the listener's
    s.t.move({30, 10}, 2);
    // The listener is told x = 30, the place of the last move, and not 10, where the touch began.
    s.t.engine.input().cancelTouches();
    EXPECT_FALSE(b->isSelected());
    s.t.up({200, 200}, 1);
    s.t.up({30, 10}, 2);
    EXPECT_EQ(s.got, (std::vector<std::string>{"cancelled 2 at 30"}))
        << "the button is let go unclicked; the late ends reach nobody";
}

TEST(InputTest, AButtonReactsOnlyWhenItAndEveryAncestorAreShownAndItIsEnabled) {
    struct Case {
        const char* name;
        // Changes the button or one of its ancestors before the tap. From the button, parent() is
        // its menu and parent()->parent() the layer.
        std::function<void(sp::MenuButton*)> spoil;
        bool clicked;
    };
    const Case cases[] = {
        {"shown", [](sp::MenuButton*) {}, true},
        {"button hidden", [](sp::MenuButton* b) { b->setVisible(false); }, false},
        {"menu hidden", [](sp::MenuButton* b) { b->parent()->setVisible(false); }, false},
        {"layer hidden", [](sp::MenuButton* b) { b->parent()->parent()->setVisible(false); },
         false},
        {"disabled", [](sp::MenuButton* b) { b->setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchStage s;
        s.listen(s.below, "below", true);
        sp::MenuButton* b = s.button(s.above, {200, 200}, "b");
        c.spoil(b);
        // A tap is a beginning and an end with no move between, so the listener below writes two
        // lines when the button lets the touch pass.
        s.t.tap({200, 200});
        // A button that cannot react leaves the touch to what lies below.
        const std::vector<std::string> expected =
            c.clicked ? std::vector<std::string>{"b clicked"}
                      : std::vector<std::string>{"below began 0", "below ended 0"};
        EXPECT_EQ(s.got, expected);
    }
}

TEST(InputTest, TheTopMenuTakesATouchOnOverlappingButtons) {
    TouchStage s;
    // The lower button covers x 150 to 250 and the upper 170 to 270, so 210 lies on both and 160
    // on the lower one alone.
    s.button(s.below, {200, 200}, "lower");
    s.button(s.above, {220, 200}, "upper");
    s.t.tap({210, 200});
    s.t.tap({160, 200}); // only the lower one is there
    EXPECT_EQ(s.got, (std::vector<std::string>{"upper clicked", "lower clicked"}));
}

TEST(InputTest, ButtonsFollowTheirMenusTransform) {
    TouchStage s;
    sp::MenuButton* b = s.button(s.above, {0, 0}, "b");
    b->parent()->setPosition({500, 300});
    b->parent()->setScale(2);
    // At scale 2 the button reaches 100 to each side and 50 up and down. An offset of (90, 40) is
    // therefore inside, though it would miss the unscaled half size of 50 by 25, and 110 is
    // outside.
    s.t.tap({500 + 90, 300 + 40}); // inside the doubled button
    s.t.tap({500 + 110, 300});
    EXPECT_EQ(s.got, (std::vector<std::string>{"b clicked"}));
}

TEST(InputTest, AButtonRemovedWhilePressedIsForgotten) {
    TouchStage s;
    sp::MenuButton* b = s.button(s.above, {200, 200}, "b");
    s.t.down({200, 200});
    b->removeFromParent();
    // From here on b points to a destroyed button and must not be used; the move and the end below
    // must not reach it through the touch it had claimed.
    s.t.frames(1); // destroyed now
    s.t.move({201, 201});
    s.t.up({200, 200});
    EXPECT_TRUE(s.got.empty());
}

TEST(InputTest, KeysReachTheKeyboardLayersOfTheRunningScene) {
    struct KeyLayer final : NamedLayer {
        using NamedLayer::NamedLayer;
        void onKeyReleased(const sp::KeyEvent& key) override {
            // Writes "back" on the strength of the code and falls back to the event's name for
            // other keys.
            keys.push_back(key.code == sp::KeyCode::Back ? "back" : key.name);
        }
        std::vector<std::string> keys;
    };
    TestEngine t;
    auto scene = sp::Scene::create(t.engine);
    auto* layer = scene->addChild(std::make_unique<KeyLayer>(t.engine, "Keys"));
    t.engine.director().runWithScene(std::move(scene));
    // Sent before the keyboard is enabled, so it must not be heard; a second "back" in the result
    // would give it away. The "a" sent after disabling is likewise absent.
    t.engine.input().keyReleased({sp::KeyCode::Back, "back"});
    layer->setKeyboardEnabled(true);
    t.engine.input().keyReleased({sp::KeyCode::Back, "back"});
    t.engine.input().keyReleased({sp::KeyCode::Other, "space"});
    layer->setKeyboardEnabled(false);
    t.engine.input().keyReleased({sp::KeyCode::Other, "a"});
    EXPECT_EQ(layer->keys, (std::vector<std::string>{"back", "space"}));
}

} // namespace
} // namespace sptest
