#include "kit/Draggable.h"
#include "game/support/Harness.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "shell/GameLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sptest::Harness;
using namespace sugarplum;

// The variations the soup does not use (it is tested whole in Play3Test): delivery where the
// finger lifts, a quicker way back that keeps the sounds, a home moved later, a hit rectangle
// taken on arrival, a done flag set by the step, an item that stays in the finger after its
// delivery, an item given a new place and target, a condition of the scene's beside the
// predecessor and a delivery the scene decides while the item is rubbed over its target.

namespace {

/// Two items on a layer of no scene of the game (the frame's plain rules): the first drops on a
/// target to the right, the second must wait for it.
class TwoItemBoard final : public GameLayer {
public:
    using GameLayer::GameLayer;
    const char* className() const override { return "TwoItemBoard"; }

    DragBoard board{*this};
    sp::Sprite* first = nullptr;
    sp::Sprite* second = nullptr;

protected:
    bool build() override {
        first = addSprite("p3_salt.png", {200, 200});
        second = addSprite("p3_salt.png", {400, 200});
        return true;
    }
    bool onTouchBegan(const sp::Touch& t) override {
        board.touchBegan(t.location);
        return true;
    }
    void onTouchMoved(const sp::Touch& t) override { board.touchMoved(t.location); }
    void onTouchEnded(const sp::Touch& t) override { board.touchEnded(t.location); }
};

const sp::Rect kTarget{{700, 100}, {200, 200}};

struct Board : ::testing::Test {
    Harness h;
    TwoItemBoard* layer = nullptr;
    std::vector<std::string> calls;

    void SetUp() override {
        auto scene = createSceneWith<TwoItemBoard>(h.engine());
        layer = static_cast<TwoItemBoard*>(scene->layer());
        h.engine().director().runWithScene(std::move(scene));
        h.tick();
    }
    Draggable& add(sp::Sprite* sprite, const Draggable* predecessor, DraggableDef def) {
        Draggable& item = layer->board.add(sprite, kTarget, predecessor, def);
        item.onDelivered = [this] { calls.push_back("delivered"); };
        item.onReturned = [this] { calls.push_back("returned"); };
        return item;
    }
    void down(sp::Vec2 p) { h.engine().input().touchBegan({1, p}); }
    void move(sp::Vec2 p) { h.engine().input().touchMoved({1, p}); }
    void up(sp::Vec2 p) { h.engine().input().touchEnded({1, p}); }
};

} // namespace

TEST_F(Board, DeliveryAtTheReleaseWithTheFingerOffset) {
    Draggable& item = add(layer->first, nullptr,
                          {.fingerOffset = {0, 30},
                           .delivery = DraggableDef::Delivery::OnRelease,
                           .returnSec = 0.5,
                           .releaseStopsEffects = false});
    // Moving over the target delivers nothing; lifting the finger away sends the item home.
    down({200, 200});
    EXPECT_TRUE(layer->isInputLocked());
    move({800, 200});
    EXPECT_EQ(layer->first->position(), (sp::Vec2{800, 230}));
    up({600, 200});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(h.events("stop_effects").empty());
    h.tick(Harness::frames(0.5) - 1);
    EXPECT_TRUE(layer->isInputLocked());
    h.tick();
    EXPECT_EQ(layer->first->position(), (sp::Vec2{200, 200}));
    EXPECT_EQ(calls, std::vector<std::string>{"returned"});
    EXPECT_FALSE(layer->isInputLocked());

    // Lifting it over the target delivers it, judged at the finger, not the picture.
    down({200, 200});
    move({800, 80});
    up({800, 80});
    EXPECT_EQ(calls.size(), 1u) << "the finger is below the target, the picture on it";
    h.tick(Harness::frames(0.5));
    down({200, 200});
    up({800, 150});
    EXPECT_EQ(calls.back(), "delivered");
    EXPECT_TRUE(item.done());
    EXPECT_TRUE(layer->isInputLocked()) << "the step releases the lock";
}

TEST_F(Board, AHomeMovedLaterIsWhereTheItemGoesBack) {
    Draggable& item = add(layer->first, nullptr, {});
    item.setHome({300, 300});
    down({200, 200});
    h.tick(Harness::frames(0.5)); // held too long for a tap
    up({200, 200});
    EXPECT_EQ(h.events("stop_effects").size(), 1u) << "the pick sound stops";
    h.tick(Harness::frames(1.0));
    EXPECT_EQ(layer->first->position(), (sp::Vec2{300, 300}));
}

TEST_F(Board, AnItemWithoutHitRectangleOrWithItsDoneFlagLeftToItsStepWaits) {
    Draggable& first = add(layer->first, nullptr, {.doneOnDelivery = false});
    Draggable& second = add(layer->second, &first, {.hitRectAtBuild = false});
    down({200, 200});
    move({800, 200});
    EXPECT_EQ(calls, std::vector<std::string>{"delivered"});
    EXPECT_FALSE(first.done());
    layer->setInputLock(false); // the end of the step

    down({400, 200});
    up({400, 200});
    first.setDone(true);
    down({400, 200});
    up({400, 200});
    EXPECT_FALSE(layer->isInputLocked()) << "no hit rectangle yet";
    second.takeHitRect();
    down({400, 200});
    EXPECT_TRUE(second.held());
    EXPECT_EQ(h.events("sound").size(), 2u);
}

TEST_F(Board, AnItemHeldThroughItsDeliveryFollowsTheFingerUntilItsStepLetsGo) {
    const DraggableDef held{.returnSec = 0.5, .heldThroughDelivery = true};
    Draggable& item = add(layer->first, nullptr, held);
    down({200, 200});
    move({800, 200});
    move({600, 200});
    move({810, 210});
    EXPECT_EQ(calls, std::vector<std::string>{"delivered"}) << "delivered once per hold";
    EXPECT_EQ(layer->first->position(), (sp::Vec2{810, 210}));
    item.letGo();
    move({500, 500});
    up({500, 500});
    h.tick(Harness::frames(1.0));
    EXPECT_EQ(layer->first->position(), (sp::Vec2{810, 210})) << "the step has it now";
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(layer->isInputLocked());

    // Lifted before the step lets go, it goes home; done, it is not picked again.
    layer->setInputLock(false);
    Draggable& other = add(layer->second, nullptr, held);
    down({400, 200});
    move({800, 150});
    up({800, 150});
    EXPECT_FALSE(other.held());
    h.tick(Harness::frames(0.5));
    EXPECT_EQ(layer->second->position(), (sp::Vec2{400, 200}));
    EXPECT_EQ(calls, (std::vector<std::string>{"delivered", "delivered", "returned"}));
    EXPECT_FALSE(layer->isInputLocked());
    down({400, 200});
    EXPECT_FALSE(other.held());
}

TEST_F(Board, AnItemMovedWithANewTargetIsPickedAndDeliveredOnlyThere) {
    // The fried chicken's case: back in a pan elsewhere, bound for another plate.
    Draggable& item = add(layer->first, nullptr, {});
    layer->first->setPosition({500, 400});
    item.setHome({500, 400});
    item.takeHitRect();
    item.setDropRect({{100, 400}, {100, 100}});
    down({200, 200});
    EXPECT_FALSE(item.held()) << "where it stood at first";
    down({500, 400});
    ASSERT_TRUE(item.held());
    move({800, 200});
    EXPECT_TRUE(calls.empty()) << "over its first target";
    up({800, 200});
    h.tick(Harness::frames(1.0));
    EXPECT_EQ(layer->first->position(), (sp::Vec2{500, 400}));
    down({500, 400});
    move({150, 450});
    EXPECT_EQ(calls, (std::vector<std::string>{"returned", "delivered"}));
}

TEST_F(Board, ASceneConditionBesideThePredecessorGatesThePick) {
    bool ready = false;
    Draggable& item = add(layer->first, nullptr, {});
    item.readyWhen = [&] { return ready; };
    down({200, 200});
    up({200, 200});
    EXPECT_FALSE(layer->isInputLocked()) << "not ready yet";
    ready = true;
    down({200, 200});
    EXPECT_TRUE(item.held());
}

TEST_F(Board, AnItemRubbedOverItsTargetIsDeliveredWhenTheSceneSaysAndGoesHomeUpright) {
    int rubs = 0;
    Draggable& item = add(layer->first, nullptr, {});
    item.onOverTarget = [&] {
        layer->first->setRotation(-50.0f);
        return ++rubs == 3;
    };
    down({200, 200});
    move({800, 200});
    move({600, 200}); // off the target: not a rub
    move({810, 200});
    EXPECT_EQ(rubs, 2);
    EXPECT_TRUE(calls.empty());
    up({600, 200});
    EXPECT_EQ(layer->first->rotation(), 0.0f) << "upright on its way home";
    h.tick(Harness::frames(1.0));
    EXPECT_EQ(calls, std::vector<std::string>{"returned"});

    down({200, 200});
    move({800, 200});
    EXPECT_EQ(calls.back(), "delivered") << "the third rub";
    EXPECT_TRUE(item.done());
    EXPECT_FALSE(item.held());
}

TEST_F(Board, ALidPickedWhileItsGreyLiftsComesBackAsWhiteAsItsItem) {
    // A child pressing the next bottle the moment it lights up: the pick stops the lid's
    // un-greying, which must not leave it grey beside a white bottle.
    Draggable& item = withLid(add(layer->first, nullptr, {}), layer->second);
    for (sp::Sprite* s : {layer->first, layer->second}) {
        s->setColor({128, 128, 128});
    }
    highlightNextStep(*layer, {layer->first, layer->second});
    h.tick(2); // the grey is lifting
    down({200, 200});
    ASSERT_TRUE(item.held());
    h.tick(Harness::frames(0.5));
    up({200, 200});
    h.tick(Harness::frames(1.0) + 1);
    EXPECT_TRUE(layer->second->isVisible());
    EXPECT_EQ(layer->first->color(), sp::Color::white());
    EXPECT_EQ(layer->second->color(), sp::Color::white());
}

TEST_F(Board, ATapLiftsTheItemAndTheNextTapPlacesItOrSendsItHome) {
    Draggable& item = add(layer->first, nullptr, {});
    down({200, 200});
    up({205, 205}); // within a tap's slop, at once
    EXPECT_TRUE(item.held()) << "lifted, not sent home";
    EXPECT_EQ(layer->board.lifted(), &item);
    EXPECT_TRUE(layer->isInputLocked());
    h.tick(Harness::frames(0.2));
    EXPECT_NE(layer->first->color(), sp::Color::white()) << "it glows";

    // A tap away from its target sends it home.
    down({500, 500});
    up({500, 500});
    EXPECT_EQ(layer->board.lifted(), nullptr);
    EXPECT_EQ(layer->first->color(), sp::Color::white());
    h.tick(Harness::frames(1.0) + 1);
    EXPECT_EQ(calls, std::vector<std::string>{"returned"});
    EXPECT_FALSE(layer->isInputLocked());

    // Lifted again, a tap on the target makes it travel there and be delivered as a drop.
    down({200, 200});
    up({200, 200});
    down({800, 200});
    up({800, 200});
    h.tick(Harness::frames(DragBoard::kTravelSec) - 1);
    EXPECT_EQ(calls.size(), 1u) << "still travelling";
    h.tick();
    EXPECT_EQ(layer->first->position(), (sp::Vec2{800, 200}));
    EXPECT_EQ(calls.back(), "delivered");
    EXPECT_TRUE(item.done());
}

TEST_F(Board, ATouchHeldLongerThanATapOrMovedFurtherIsADrag) {
    struct Case {
        const char* name;
        double heldSec;
        sp::Vec2 release;
    };
    for (const Case& c : {Case{"held 0.5 s", 0.5, {200, 200}}, Case{"moved 13", 0, {213, 200}}}) {
        add(layer->first, nullptr, {});
        down({200, 200});
        h.tick(Harness::frames(c.heldSec));
        up(c.release);
        EXPECT_EQ(layer->board.lifted(), nullptr) << c.name;
        h.tick(Harness::frames(1.0) + 1);
        EXPECT_FALSE(layer->isInputLocked()) << c.name << ": home again";
    }
}

TEST_F(Board, ARubbedItemCountsATapOnItsTargetAsTenMoves) {
    Draggable& bag = add(layer->first, nullptr, {});
    int moves = 0;
    bag.onOverTarget = [&moves] { return ++moves >= 15; };
    down({200, 200});
    up({200, 200});
    down({800, 200});
    up({800, 200});
    h.tick(Harness::frames(DragBoard::kTravelSec));
    EXPECT_EQ(moves, 10);
    EXPECT_EQ(layer->board.lifted(), &bag) << "not creamed yet: still lifted";
    down({800, 200});
    up({800, 200});
    h.tick(Harness::frames(DragBoard::kTravelSec));
    EXPECT_EQ(moves, 15);
    EXPECT_EQ(calls, std::vector<std::string>{"delivered"});
}
