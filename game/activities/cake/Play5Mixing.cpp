// Phase 0 of the cake, mixing: chocolate, flavour, sugar and flour pour themselves into the
// bowl one after the other; the egg is set above the bowl and tapped to crack; the milk pours;
// then the mixer slides in and, dropped on the bowl, stirs the batter. The end of the stirring
// starts the baking.

#include "activities/cake/Play5Phases.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "kit/MyClass.h"
#include "kit/Pouring.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"

namespace sugarplum {

using namespace sp::act;

namespace {

// The bowl is built from two pictures at this one point, the back at z 0 and the front at z 3.
// Whatever is in the bowl sits at z 1, so it shows inside the back and behind the front wall.
constexpr sp::Vec2 kBowl{548, 260};
// 80 above the bowl's centre. The falling egg is built 10 below this point, so it appears just
// under the waiting shell.
constexpr sp::Vec2 kAboveBowl{548, 340};
// The mixer is built at home minus slide, {948 + 500, 320} = {1448, 320}, so sliding in by {-500,
// 0} lands exactly here. Change the two constants together with that in mind.
constexpr sp::Vec2 kMixerHome{948, 320};
/// The mixer waits off screen to the right until it slides in.
constexpr sp::Vec2 kMixerSlideIn{-500, 0};

// The phase runs as a chain of callbacks: a drop on the bowl fires the item's onDelivered, which
// plays the pouring, and the end of that animation readies the next item. The egg breaks the
// pattern, since it needs a tap after its drop.
class Mixing final : public Play5::Phase {
public:
    // The order matters: makeDraggable measures the bowl's back and hands over the ingredient
    // sprites, so both builders must have filled those pointers first.
    explicit Mixing(Play5& layer) : Phase(layer) {
        buildBowl();
        buildIngredients();
        makeDraggable();
    }

    // Dragging has the first say. Only a touch that no draggable takes is offered to the egg, and
    // crackEgg ignores it unless the egg is waiting.
    void touchBegan(sp::Vec2 point) override {
        if (!m_drag.touchBegan(point)) {
            crackEgg(point);
        }
    }

private:
    void buildBowl();
    void buildIngredients();
    void makeDraggable();
    /// A layer in the bowl: at the bowl's centre, grown from nothing.
    sp::Sprite* addInBowl(const char* file);
    void pourChocolate();
    void pourFlavour();
    void pourSugar();
    void pourFlour();
    void placeEgg();
    void crackEgg(sp::Vec2 point);
    void pourMilk();
    void mix();

    sp::Sprite* m_bowlBack = nullptr;
    // The one drop target shared by all seven items; set at the start of makeDraggable, before the
    // first of them is added.
    sp::Rect m_bowlRect;
    sp::ParticleSystem* m_flourDust = nullptr;
    sp::ParticleSystem* m_sugarGrains = nullptr;
    sp::ParticleSystem* m_milkStream = nullptr;
    sp::Sprite* m_eggTray = nullptr;
    sp::Sprite* m_eggInTray = nullptr;
    sp::Sprite* m_chocolateInBowl = nullptr;
    sp::Sprite* m_chocolateStream = nullptr;
    sp::Sprite* m_chocolateBar = nullptr;
    sp::Sprite* m_flavourInBowl = nullptr;
    sp::Sprite* m_flavourStream = nullptr;
    sp::Sprite* m_flavourBottle = nullptr;
    sp::Sprite* m_flavourLid = nullptr;
    sp::Sprite* m_sugarInBowl = nullptr;
    sp::Sprite* m_sugarPacket = nullptr;
    sp::Sprite* m_flourInBowl = nullptr;
    sp::Sprite* m_flourBag = nullptr;
    sp::Sprite* m_flourLid = nullptr;
    sp::Sprite* m_eggInBowl = nullptr;
    // Hidden until the crack, then shown for the half second of its fall.
    sp::Sprite* m_fallingEgg = nullptr;
    sp::Sprite* m_eggShell = nullptr;
    sp::Sprite* m_milkInBowl = nullptr;
    sp::Sprite* m_milkCarton = nullptr;
    sp::Sprite* m_milkLid = nullptr;
    sp::Sprite* m_batter = nullptr;
    sp::Sprite* m_mixerSprite = nullptr;

    Draggable* m_chocolate = nullptr;
    Draggable* m_flavour = nullptr;
    Draggable* m_sugar = nullptr;
    Draggable* m_flour = nullptr;
    /// Held: picked from the tray; done: on its way above the bowl.
    Draggable* m_egg = nullptr;
    /// Where the egg is for its crack: it can be cracked only once it waits above the bowl.
    enum class EggState { NotAboveBowl, AboveBowl, Cracked };
    // Moves forward only: placeEgg sets AboveBowl and crackEgg sets Cracked. The milk's readiness
    // and the coach's hint both read it.
    EggState m_eggState = EggState::NotAboveBowl;
    /// The egg where it waits above the bowl, taken when it gets there.
    sp::Rect m_crackRect;
    Draggable* m_milk = nullptr;
    Draggable* m_mixer = nullptr;
};

void Mixing::buildBowl() {
    m_bowlBack = m_layer.addSprite("p5_bowl_back.png", kBowl, 0);
    m_flourDust = m_layer.addParticles("p_shower.plist", {518, 340});
    m_sugarGrains = m_layer.addParticles("p_salt.plist", {528, 280});
    m_milkStream = m_layer.addParticles("p_milk.plist", {568, 320});
    m_layer.addSprite("p5_bowl_front.png", kBowl, 3);
}

// The scale of 0 is what hides the layer until its ingredient pours; the pouring then scales it to
// 1. z 1 keeps it between the back and the front of the bowl.
sp::Sprite* Mixing::addInBowl(const char* file) {
    sp::Sprite* layer = m_layer.addSprite(file, kBowl, 1);
    layer->setScale(0.0f);
    return layer;
}

void Mixing::buildIngredients() {
    // Only the chocolate is ready at first; the rest wait greyed for their turn.
    m_eggTray = m_layer.addSprite("p5_egg_tray.png", {848, 220}, 1);
    // The egg seen in the tray is a separate sprite from m_eggShell, the one that is dragged. They
    // share a position, so swapping their visibility looks like lifting one egg.
    m_eggInTray = m_layer.addSprite("p5_egg_tray_1.png", {848, 220}, 1);

    m_chocolateInBowl = addInBowl("p5_chocolate_in_bowl.png");
    m_chocolateStream = m_layer.addSprite("p5_chocolate_falling.png", {548, 385}, 1);
    rollUp(m_chocolateStream);
    // The z of the ingredients falls in the order of their turns, from 10 for the chocolate to 5
    // for the milk, so an earlier item is drawn over the later ones it passes.
    m_chocolateBar = m_layer.addSprite("p5_chocolate.png", {148, 220}, 10);
    MyClass::ScaleTo(m_chocolateBar);

    m_flavourInBowl = addInBowl("p5_flavor_in_bowl.png");
    m_flavourStream = m_layer.addSprite("p5_flavor_falling.png", {548, 340}, 1);
    // The stream waits rolled up; pourFlavour scales it to full size and puts it back to 0 when
    // the pouring ends.
    rollUp(m_flavourStream);
    m_flavourBottle = m_layer.addSprite("p5_flavor.png", {248, 240}, 9);
    m_flavourLid = m_layer.addSprite("p5_flavor_lid.png", {248, 240}, 9);

    m_sugarInBowl = addInBowl("p5_sugar_in_bowl.png");
    m_sugarPacket = m_layer.addSprite("p5_sugar.png", {368, 190}, 8);

    m_flourInBowl = addInBowl("p5_flour_in_bowl.png");
    m_flourBag = m_layer.addSprite("p5_flour.png", {718, 240}, 7);
    m_flourLid = m_layer.addSprite("p5_flour_lid.png", {718, 240}, 7);

    m_eggInBowl = addInBowl("p5_egg_in_bowl.png");
    m_fallingEgg = m_layer.addSprite("p5_egg_falling.png", {548, 330}, 1);
    m_fallingEgg->setVisible(false);
    m_eggShell = m_layer.addSprite("p5_egg.png", {848, 220}, 6);
    // No sprite shows the cracked shell yet, but crackEgg switches to it in the middle of the
    // animation, so the picture is named here in advance.
    m_layer.keepPictures({"p5_egg_cracked.png"});
    m_eggShell->setVisible(false);

    // The flour's picture serves for the milk in the bowl too.
    m_milkInBowl = addInBowl("p5_flour_in_bowl.png");
    m_milkCarton = m_layer.addSprite("p5_milk.png", {948, 190}, 5);
    m_milkLid = m_layer.addSprite("p5_milk_lid.png", {948, 190}, 5);

    // Hidden by opacity instead of scale, because mix fades the batter in over the separate
    // ingredients.
    m_batter = m_layer.addSprite("p5_bowl_mixture.png", kBowl, 0);
    m_batter->setOpacity(0);
    m_mixerSprite = m_layer.addSprite("p5_mixture.png", kMixerHome - kMixerSlideIn, 1);

    // Each sprite listed here must get its colour back when its turn comes, the lids together with
    // their containers. The hidden egg shell and the mixer, still off screen, are left out.
    for (sp::Sprite* greyed : {m_eggTray, m_eggInTray, m_flavourBottle, m_flavourLid, m_sugarPacket,
                               m_flourBag, m_flourLid, m_milkCarton, m_milkLid}) {
        MyClass::TintTo(greyed);
    }
}

// Each add is given the draggable before it, which forms the order of the recipe: chocolate,
// flavour, sugar, flour, egg, milk, mixer. The statements must keep that order, since each one
// uses the pointer stored by the one before.
void Mixing::makeDraggable() {
    m_bowlRect = Animations::rectSize(m_bowlBack, 20, 30, 0, -20);

    m_chocolate = &m_drag.add(m_chocolateBar, m_bowlRect);
    m_chocolate->onDelivered = [this] { pourChocolate(); };
    m_chocolate->onReturned = [this] { MyClass::ScaleTo(m_chocolateBar); };

    // withLid hands back the draggable it was given, so the lid is tied to the item in the same
    // step that stores its pointer. The flour and the milk do the same.
    m_flavour = &withLid(m_drag.add(m_flavourBottle, m_bowlRect, m_chocolate), m_flavourLid);
    m_flavour->onDelivered = [this] { pourFlavour(); };

    m_sugar = &m_drag.add(m_sugarPacket, m_bowlRect, m_flavour);
    m_sugar->onDelivered = [this] { pourSugar(); };
    m_sugar->onReturned = [this] { MyClass::ScaleTo(m_sugarPacket); };

    m_flour = &withLid(m_drag.add(m_flourBag, m_bowlRect, m_sugar), m_flourLid);
    m_flour->onDelivered = [this] { pourFlour(); };

    // The egg is picked from the tray: the one in the tray gives way to the one in the hand.
    m_egg = &m_drag.add(m_eggShell, m_bowlRect, m_flour);
    m_egg->onPicked = [this] {
        m_eggInTray->setVisible(false);
        m_eggShell->setVisible(true);
    };
    m_egg->onDelivered = [this] { placeEgg(); };
    // Undoes onPicked when the egg is let go elsewhere, so that one egg is visible at a time.
    m_egg->onReturned = [this] {
        m_eggInTray->setVisible(true);
        m_eggShell->setVisible(false);
    };

    m_milk = &withLid(m_drag.add(m_milkCarton, m_bowlRect, m_egg), m_milkLid);
    // The egg counts as done from its drop, before it has been cracked. Without this extra
    // condition the milk could follow an egg that is still whole.
    m_milk->readyWhen = [this] { return m_eggState == EggState::Cracked; };
    m_milk->onDelivered = [this] { pourMilk(); };

    // The mixer cannot be touched before it has slid in.
    m_mixer = &m_drag.add(m_mixerSprite, m_bowlRect, m_milk, {.hitRectAtBuild = false});
    // The sprite is still at x 1448 when it is added, so its home has to be given explicitly.
    m_mixer->setHome(kMixerHome);
    m_mixer->onDelivered = [this] { mix(); };
    m_mixer->onReturned = [this] { MyClass::ScaleTo(m_mixerSprite); };

    for (Draggable* item : {m_chocolate, m_flavour, m_sugar, m_flour, m_egg, m_milk}) {
        item->howToLine = "m_howto_bowl.mp3";
    }
    m_mixer->howToLine = "m_howto_mixer.mp3";
    // Asked for the next hint: the tap on the egg comes first, then whatever the draggables
    // propose. An empty answer from them is passed on as it is.
    m_layer.coach().setSource([this]() -> std::optional<NextMove> {
        // From the egg's drop until its crack the next move is a tap, which the chain of
        // draggables does not know about, so it is answered here.
        if (m_egg->done() && m_eggState != EggState::Cracked) {
            return NextMove{.item = m_eggShell,
                            .gesture = NextMove::Gesture::Tap,
                            .howToLine = "m_howto_egg.mp3"};
        }
        std::optional<NextMove> move = m_drag.nextMove();
        // The egg in the hand is hidden until picked: the one in the tray is shown.
        if (move && move->item == m_eggShell) {
            move->item = m_eggInTray;
        }
        return move;
    });
}

// pourStream takes the stream, the layer to fill and the reward as data, so this step needs none
// of the start and end callbacks that the other pourings spell out.
void Mixing::pourChocolate() {
    pourStream(m_layer, m_chocolateBar,
               {.pourPoint = {548, 405},
                .tiltDeg = -180,
                .sound = "m_falling.mp3",
                .stream = m_chocolateStream,
                .fills = m_chocolateInBowl,
                .pays = [this] { m_layer.coinReward(); },
                .endOfStep =
                    [this] {
                        highlightNextStep(m_layer, {m_flavourBottle, m_flavourLid});
                    }});
}

// The stream reaches full size in 0.5 s while the layer in the bowl takes 1.0 s, the same as
// pourSec, so the bowl fills for as long as the bottle pours.
void Mixing::pourFlavour() {
    pour(m_flavourBottle, {.pourPoint = {468, 350},
                           .tiltDeg = 100,
                           .pourSec = 1.0,
                           .startOfPouring =
                               [this] {
                                   m_flavourInBowl->runAction(scaleTo(1.0, 1.0f));
                                   m_flavourStream->runAction(scaleTo(0.5, 1.0f));
                                   m_layer.playEffect("m_falling.mp3", true);
                               },
                           .endOfPouring =
                               [this] {
                                   // Ends the falling sound begun in startOfPouring. It stops
                                   // every effect, so it comes before the reward; a sound started
                                   // there would otherwise be cut off.
                                   m_layer.stopAllEffects();
                                   m_flavourStream->setScale(0.0f);
                                   m_layer.coinReward();
                               },
                           .endOfStep = [this] { highlightNextStep(m_layer, {m_sugarPacket}); }});
}

void Mixing::pourSugar() {
    pour(m_sugarPacket, {.pourPoint = {428, 370},
                         .tiltDeg = 135,
                         .pourSec = 1.5,
                         .startOfPouring =
                             [this] {
                                 // The sugar takes 2.0 s to grow but pours for only 1.5 s. The
                                 // coins therefore hang on the end of the growth, and endOfPouring
                                 // stays empty.
                                 m_sugarInBowl->runAction(sequence(
                                     scaleTo(2.0, 1.0f), call([this] { m_layer.coinReward(); })));
                                 shake(m_sugarPacket, m_sugarGrains);
                             },
                         .endOfPouring = {},
                         .endOfStep =
                             [this] {
                                 highlightNextStep(m_layer, {m_flourBag, m_flourLid});
                             }});
}

// The dust runs only between startOfPouring and endOfPouring, 0.8 s, while the flour in the bowl
// grows for 1.0 s and so settles shortly after the dust has stopped.
void Mixing::pourFlour() {
    pour(m_flourBag, {.pourPoint = {428, 370},
                      .tiltDeg = 80,
                      .pourSec = 0.8,
                      .startOfPouring =
                          [this] {
                              m_flourDust->resetSystem();
                              m_flourInBowl->runAction(scaleTo(1.0, 1.0f));
                          },
                      .endOfPouring =
                          [this] {
                              m_flourDust->stopSystem();
                              m_layer.coinReward();
                          },
                      .endOfStep =
                          [this] {
                              // The tray gets its colour back too, but only the egg in it is
                              // highlighted, as that is the thing to pick up.
                              MyClass::TintOut(m_eggTray);
                              highlightNextStep(m_layer, {m_eggInTray});
                          }});
}

// The input is still locked from the drop. It is released only on arrival, once the crack area and
// the state are set, because crackEgg refuses touches until all three are in place.
void Mixing::placeEgg() {
    m_eggShell->runAction(sequence(moveTo(1.0, kAboveBowl), call([this] {
                                       // Taken before ScaleTo starts on the shell, so the area to
                                       // tap does not depend on the scale the shell has at the
                                       // moment of the touch.
                                       m_crackRect = m_eggShell->boundingBox();
                                       m_eggState = EggState::AboveBowl;
                                       MyClass::ScaleTo(m_eggShell);
                                       m_layer.setInputLock(false);
                                   })));
}

// Called for every touch the draggables refuse, at any stage of the phase, so all the conditions
// for a crack are checked here.
void Mixing::crackEgg(sp::Vec2 point) {
    if (m_eggState != EggState::AboveBowl || !m_crackRect.contains(point) ||
        m_layer.isInputLocked()) {
        return;
    }
    // Set before the animation starts, so a second tap fails the first check. The milk's condition
    // is met from here on too, and the lock holds touches back while the shell leaves.
    m_eggState = EggState::Cracked;
    m_layer.setInputLock(true);
    // Stops what placeEgg started on the shell, so that it does not run on while the shell slides
    // away.
    m_eggShell->stopAllActions();
    m_layer.playEffect("m_egg_crack.mp3");
    m_fallingEgg->setVisible(true);
    Animations::changetexture(m_eggShell, "p5_egg_cracked.png");
    // Falls from y 330 to 280, just above the bowl's centre at 260, then vanishes through a
    // scaling to 0 that takes no time.
    m_fallingEgg->runAction(sequence(moveBy(0.5, {0, -50}), scaleTo(0.0, 0.0f)));
    // The steps are nested to run in turn: the egg grows in the bowl for 1 s, then the shell
    // slides off for 1 s, and only then is the milk highlighted, about 2 s after the tap.
    m_eggInBowl->runAction(
        sequence(scaleTo(1.0, 1.0f), call([this] {
                     m_eggShell->runAction(
                         sequence(moveBy(1.0, {700, 0}), call([this] {
                                      highlightNextStep(m_layer, {m_milkCarton, m_milkLid});
                                  })));
                 })));
    // The egg pays nothing.
}

// The carton stands to the right, so it pours from that side: x 668 against the bowl's 548, with a
// negative tilt. The flavour, sugar and flour pour from the left with positive ones.
void Mixing::pourMilk() {
    pour(m_milkCarton, {.pourPoint = {668, 370},
                        .tiltDeg = -90,
                        .pourSec = 1.0,
                        .startOfPouring =
                            [this] {
                                m_milkStream->resetSystem();
                                m_milkInBowl->runAction(scaleTo(1.0, 1.0f));
                            },
                        .endOfPouring =
                            [this] {
                                m_milkStream->stopSystem();
                                m_layer.coinReward();
                            },
                        .endOfStep = [this] { slideIn(m_layer, *m_mixer, kMixerSlideIn); }});
}

void Mixing::mix() {
    // After the tilt, the strokes take 7 x 0.3 = 2.1 s and the delay 1.0 s, 3.1 s in all. The
    // batter's fade takes 3.0 s, so its coins are paid just before the baking starts; keep the
    // fade the shorter of the two. The strokes end at x 548, the bowl's centre.
    m_mixerSprite->runAction(sequence(
        moveTo(1.0, {578, 285}), rotateBy(0.5, -45), call([this] {
            // The beaters go under the batter.
            m_mixerSprite->setZOrder(0);
            // Above the mixer, now at 0, yet still behind the bowl's front at 3.
            m_batter->setZOrder(1);
            m_layer.playEffect("m_mixture.mp3", true);
            m_batter->runAction(sequence(fadeIn(3.0), call([this] {
                                             m_layer.stopAllEffects();
                                             m_layer.coinReward();
                                         })));
        }),
        moveBy(0.3, {-50, 0}), moveBy(0.3, {50, 0}), moveBy(0.3, {-50, 0}), moveBy(0.3, {50, 0}),
        moveBy(0.3, {-50, 0}), moveBy(0.3, {50, 0}), moveBy(0.3, {-30, 0}), delay(1.0),
        call([this] { m_layer.startPhase(Play5::CakePhase::Baking); })));
}

} // namespace

// Mixing lives in the unnamed namespace, so other units can create it only through this function
// and see it as a plain Play5::Phase.
std::unique_ptr<Play5::Phase> makeMixing(Play5& layer) {
    return std::make_unique<Mixing>(layer);
}

} // namespace sugarplum
