/*
 * Checks the gate that asks a sum before it lets a request through, with taps sent to the overlays
 * rather than straight to the gate. GateFixture installs a gate with a fixed seed and counts in
 * passed how often the requested action ran. ask() opens the gate and type() enters three digits,
 * the third of which settles the try: the right answer closes the gate and runs the action, a
 * wrong one leaves it open. Three wrong tries lock it until enough time has been fed to advance().
 */
#include "gate/ParentGate.h"
#include "gate/GrownUps.h"
#include "gate/NumberWords.h"
#include "platform/InputEvent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using sp::InputEvent;
using sp::ParentGate;

/// A gate without pictures over the fake engine, with taps on its keys.
struct GateFixture {
    sptest::TestEngine t;
    // Refers into t, which therefore has to be declared first.
    sp::GrownUps& grownUps = t.engine.grownUps();
    int passed = 0;

    explicit GateFixture(std::uint32_t seed = 7) { grownUps.installGate({}, seed); }
    // The pointer is null when no gate is installed; the constructor installs one before a test
    // can get here.
    ParentGate& gate() { return *grownUps.gate(); }
    void ask() {
        grownUps.ask([this] { ++passed; });
    }

    void tap(int key) {
        const sp::Vec2 at = gate().keyPoint(key);
        t.engine.overlays().take({InputEvent::Kind::Down, at, {}});
        t.engine.overlays().take({InputEvent::Kind::Up, at, {}});
    }
    void type(int number) {
        // Adding 1000 and dropping the first digit keeps leading zeros: 7 gives 1007, then 007.
        // This holds for 0 to 999.
        const std::string digits = std::to_string(1000 + number).substr(1);
        for (char digit : digits) {
            tap(digit - '0');
        }
    }
};

TEST(NumberWords, ReadsAsAGrownUpSaysIt) {
    const std::pair<int, const char*> cases[] = {{0, "zero"},
                                                 {13, "thirteen"},
                                                 {40, "forty"},
                                                 {75, "seventy-five"},
                                                 {100, "one hundred"},
                                                 {240, "two hundred and forty"},
                                                 {908, "nine hundred and eight"},
                                                 {999, "nine hundred and ninety-nine"}};
    for (const auto& [number, words] : cases) {
        EXPECT_EQ(sp::numberInWords(number), words);
    }
}

TEST(ParentGate, TheSumWrittenInWordsHasAThreeDigitAnswerThatPasses) {
    GateFixture f;
    for (int round = 0; round < 50; ++round) {
        f.ask();
        ASSERT_TRUE(f.gate().isOpen());
        EXPECT_TRUE(f.t.engine.overlays().holdsGame());
        const std::string q = f.gate().question();
        EXPECT_TRUE(q.starts_with("What is ")) << q;
        EXPECT_EQ(q.find_first_of("0123456789"), std::string::npos) << q;
        EXPECT_GE(f.gate().answer(), 100);
        EXPECT_LE(f.gate().answer(), 999);
        // A slip is taken back with the erase key.
        f.tap((f.gate().answer() / 100 + 1) % 10);
        // For an answer of 472 the slip is a 5; left in place, it would make the try 547.
        f.tap(ParentGate::kErase);
        f.type(f.gate().answer());
        EXPECT_FALSE(f.gate().isOpen());
        EXPECT_EQ(f.passed, round + 1);
    }
    EXPECT_FALSE(f.t.engine.overlays().holdsGame());
}

TEST(ParentGate, RandomTapsPassAboutOnceInAThousandTries) {
    // A child tapping keys at random: each try is three digits. Over 60000 tries the passes
    // stay within four standard deviations of one in a thousand (mean 60, sd 7.7).
    GateFixture f(12345);
    std::mt19937 child(2024);
    std::uniform_int_distribution<int> digit(0, 9);
    constexpr int kTries = 60000;
    int tries = 0;
    f.ask();
    while (tries < kTries) {
        if (!f.gate().isOpen()) {
            f.ask();
        }
        // A locked gate ignores digits, so tries made then would lower the pass rate; the whole
        // wait is skipped in one step and not counted.
        if (f.gate().isLocked()) {
            f.gate().advance(ParentGate::kLockSeconds);
            continue;
        }
        for (int i = 0; i < ParentGate::kDigits; ++i) {
            f.tap(digit(child));
        }
        ++tries;
    }
    // Four times 7.7 is about 31, which allows 29 to 91 passes.
    EXPECT_GE(f.passed, 60 - 31);
    EXPECT_LE(f.passed, 60 + 31);
}

TEST(ParentGate, ThreeWrongAnswersCloseItForThirtySeconds) {
    GateFixture f;
    f.ask();
    for (int wrong = 0; wrong < ParentGate::kTriesBeforeLock; ++wrong) {
        EXPECT_FALSE(f.gate().isLocked());
        // One above the answer is always wrong, and the remainder turns 999 into 000 to stay
        // within three digits.
        f.type((f.gate().answer() + 1) % 1000);
        EXPECT_TRUE(f.gate().isOpen());
    }
    ASSERT_TRUE(f.gate().isLocked());
    // Locked: even the right answer does nothing, closing and opening again does not help, and
    // the lock runs out after 30 s (to one frame), shown or not.
    f.type(f.gate().answer());
    EXPECT_EQ(f.passed, 0);
    f.tap(ParentGate::kCancel);
    EXPECT_FALSE(f.gate().isOpen());
    // 1799 frames pass with the gate closed, one short of 30 s; the single advance further down is
    // the 1800th.
    for (int frame = 0; frame < 30 * 60 - 1; ++frame) {
        f.t.engine.overlays().advance(1.0 / 60);
    }
    f.ask();
    EXPECT_TRUE(f.gate().isLocked());
    f.type(f.gate().answer());
    EXPECT_EQ(f.passed, 0);
    f.t.engine.overlays().advance(1.0 / 60);
    EXPECT_FALSE(f.gate().isLocked());
    f.type(f.gate().answer());
    EXPECT_EQ(f.passed, 1);
}

TEST(ParentGate, CancelAndTheBackKeyCloseItWithNothingDone) {
    GateFixture f;
    for (bool back : {false, true}) {
        f.ask();
        if (back) {
            f.t.engine.overlays().take({InputEvent::Kind::Back, {}, {}});
        } else {
            f.tap(ParentGate::kCancel);
        }
        EXPECT_FALSE(f.gate().isOpen());
        EXPECT_FALSE(f.t.engine.overlays().holdsGame());
    }
    EXPECT_EQ(f.passed, 0);
    // The window going away still reaches the game.
    f.ask();
    // take() returns false for an event the overlays leave to the game, here even with the gate
    // open.
    EXPECT_FALSE(f.t.engine.overlays().take({InputEvent::Kind::Background, {}, {}}));
}

TEST(GrownUps, WithoutAGateWhatIsAskedHappensAtOnce) {
    sptest::TestEngine t;
    int passed = 0;
    t.engine.grownUps().ask([&] { ++passed; });
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(t.engine.grownUps().gate(), nullptr);
    EXPECT_FALSE(t.engine.overlays().holdsGame());
}

} // namespace
