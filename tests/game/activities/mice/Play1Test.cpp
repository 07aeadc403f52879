#include "activities/mice/Play1.h"
#include "game/support/GameRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using sptest::GameRun;
using sptest::GameRunOptions;
using sptest::Json;
using sptest::runGame;

namespace {

constexpr double kFrame = sptest::kFrameSec;
struct Point {
    double x, y;
};
constexpr std::array<Point, 6> kHoles{
    {{298, 320}, {518, 320}, {738, 300}, {318, 160}, {538, 145}, {808, 160}}};
constexpr Point kPlayAgain{448, 150}, kPanelHome{648, 150}, kCornerHome{968, 540};

std::string tapAt(Point p) {
    return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}
/// The middle of a hole's catch area while its mouse is up: 100 points above the mouse.
Point catchPoint(int hole) {
    return {kHoles[hole].x, kHoles[hole].y + 100};
}
std::vector<Json> mice(const Json& nodes) {
    return sptest::nodesWithImage(nodes, "p1_mice.png");
}
/// How far each mouse is out of its sack: 0 down, 50 fully up.
std::vector<double> heights(const Json& nodes) {
    std::vector<double> out;
    const auto all = mice(nodes);
    for (std::size_t i = 0; i < all.size(); ++i) {
        out.push_back(all[i]["y"].num() - (kHoles[i].y - 50));
    }
    return out;
}
std::string labelText(const Json& nodes, const std::string& prefix) {
    for (const Json& n : nodes.array()) {
        if (n["kind"].str() == "label" && n["text"].str().starts_with(prefix)) {
            return n["text"].str();
        }
    }
    return "";
}
int count(const GameRun& run, const std::string& ev, double from = 0) {
    int n = 0;
    for (const Json& e : run.all(ev)) {
        n += e["t"].num() >= from - 1e-9 ? 1 : 0;
    }
    return n;
}

GameRunOptions withSeed(std::uint32_t seed) {
    GameRunOptions o;
    o.seed = seed;
    return o;
}
GameRunOptions withStore(const std::string& path) {
    GameRunOptions o;
    o.storePath = path;
    return o;
}

struct Appearance {
    double t = -1;
    std::vector<int> holes;
};

/// A game of mice catch scripted step by step from its build at time 0. A look ahead replays
/// the script so far from the launch: the same seed and store give the same game.
class MiceGame {
public:
    explicit MiceGame(GameRunOptions options) : m_options(std::move(options)) {
        m_options.startScene = &sugarplum::Play1::createScene;
    }

    /// Runs the script on to game time `t`.
    void runTo(double t) {
        const int target = static_cast<int>(std::lround(t * 60));
        if (target > m_frame) {
            m_script += "frames " + std::to_string(target - m_frame) + "\n";
            m_frame = target;
        }
    }
    void add(const std::string& lines) { m_script += lines; }
    void tapHole(int hole) { add(tapAt(catchPoint(hole))); }

    /// The script so far, then a dump at each of `times` (from now on, rising).
    GameRun dumpsAt(const std::vector<double>& times) const {
        MiceGame ahead = *this;
        for (double t : times) {
            ahead.runTo(t);
            ahead.add("dump\n");
        }
        return ahead.run();
    }
    GameRun run(const std::string& tail = "") const { return runGame(m_script + tail, m_options); }
    /// The script so far on the store file `storePath` (look aheads use a store in memory).
    GameRun runOn(const std::string& storePath) const {
        GameRunOptions options = m_options;
        options.storePath = storePath;
        return runGame(m_script, options);
    }

    /// Looks for the next mice to come up, from the next whole second on (cycles start on the
    /// whole seconds and pause whole seconds), and runs the script on to that moment.
    Appearance nextAppearance(int withinSec = 8) {
        const int first = m_frame / 60 + 1;
        std::vector<double> times;
        for (int s = first; s < first + withinSec; ++s) {
            times.push_back(s + kFrame); // a rising mouse has left its sack one frame later
        }
        const GameRun ahead = dumpsAt(times);
        for (std::size_t k = 0; k < times.size(); ++k) {
            Appearance a{static_cast<double>(first + static_cast<int>(k)), {}};
            const auto h = heights(ahead.dump(k));
            for (std::size_t i = 0; i < h.size(); ++i) {
                if (h[i] > 0.01 && h[i] < 5) {
                    a.holes.push_back(static_cast<int>(i));
                }
            }
            if (!a.holes.empty()) {
                runTo(a.t);
                return a;
            }
        }
        return {};
    }

private:
    GameRunOptions m_options;
    std::string m_script;
    int m_frame = 0;
};

/// Seed 1, catching the first mouse of each appearance, 0.4 s after it starts up (fully up,
/// not yet hiding), until 7 are caught; the script ends right after the 7th catch.
const MiceGame& sevenCatches() {
    static const MiceGame game = [] {
        MiceGame g({});
        for (int caught = 0; caught < 7; ++caught) {
            const Appearance a = g.nextAppearance();
            if (a.holes.empty()) {
                ADD_FAILURE() << "no mouse for catch " << caught + 1;
                break;
            }
            g.runTo(a.t + 0.4);
            g.tapHole(a.holes[0]);
        }
        return g;
    }();
    return game;
}

/// A settings store file that starts with `best` under "score".
struct StoreFile {
    std::string path;
    explicit StoreFile(int best) {
        // CTest runs the cases of this file side by side, each in its own process.
        static int serial = 0;
        path = ::testing::TempDir() + "play1_store_" + std::to_string(getpid()) + "_" +
               std::to_string(++serial) + ".db";
        std::remove(path.c_str());
        runGame("set score int " + std::to_string(best) + "\n", withStore(path));
    }
    ~StoreFile() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::remove((path + suffix).c_str());
        }
    }
};

} // namespace

TEST(MiceCatch, ClockCountsDownOneMinuteThenTheScorePanelDropsIn) {
    MiceGame game({});
    const GameRun run = game.dumpsAt({0, 1 - kFrame, 1, 59, 60 - kFrame, 60, 61, 61.2, 61.4, 62});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> clock = {"Time: 60", "Time: 60", "Time: 59", "Time: 1",
                                            "Time: 1",  "Time: 0",  "Time: 0",  "Time: 0",
                                            "Time: 0",  "Time: 0"};
    for (std::size_t i = 0; i < clock.size(); ++i) {
        EXPECT_EQ(labelText(run.dump(i), "Time: "), clock[i]) << "dump " << i;
    }
    EXPECT_EQ(run.all("message", "text", "cacheSlot3").size(), 1u);

    const auto panel = [&](std::size_t i) {
        return sptest::nodeWithImage(run.dump(i), "p1_score.png");
    };
    const auto corner = [&](std::size_t i) {
        return sptest::nodeWithImage(run.dump(i), "c_btn_home.png");
    };
    EXPECT_FALSE(panel(4)["visible"].boolean());
    EXPECT_EQ(panel(4)["y"].num(), 820);
    EXPECT_TRUE(corner(4)["shown"].boolean());
    EXPECT_TRUE(panel(5)["visible"].boolean());
    EXPECT_FALSE(corner(5)["shown"].boolean()) << "the corner home button goes with the clock";
    // Down to the centre in 1.0 s, 20 points up and back in 0.2 s each.
    EXPECT_EQ(panel(6)["y"].num(), 320);
    EXPECT_EQ(panel(7)["y"].num(), 340);
    EXPECT_EQ(panel(8)["y"].num(), 320);
    EXPECT_EQ(panel(9)["x"].num(), 548);
}

TEST(MiceCatch, TheFirstMouseComesUpTwoSecondsAfterTheStartAtTheEarliest) {
    bool someAtTwo = false;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        MiceGame game(withSeed(seed));
        const GameRun before = game.dumpsAt({2});
        for (double h : heights(before.dump())) {
            EXPECT_EQ(h, 0) << "seed " << seed;
        }
        const Appearance first = game.nextAppearance();
        EXPECT_GE(first.t, 2) << "seed " << seed;
        EXPECT_EQ(first.holes.size(), 1u) << "seed " << seed;
        someAtTwo = someAtTwo || first.t == 2;
    }
    EXPECT_TRUE(someAtTwo) << "a first pause of one second brings a mouse up at 2 s";
}

TEST(MiceCatch, OneMouseUntilTheFourthCatchThenTwoThatStayLonger) {
    MiceGame game({});
    const auto expectStay = [&](const Appearance& a, double staySec) {
        const GameRun r = game.dumpsAt({a.t + staySec, a.t + staySec + kFrame});
        for (int hole : a.holes) {
            EXPECT_EQ(heights(r.dump(0))[hole], 50) << "up until the stay ends, hole " << hole;
            EXPECT_LT(heights(r.dump(1))[hole], 50) << "then hiding, hole " << hole;
        }
    };

    const Appearance first = game.nextAppearance();
    ASSERT_EQ(first.holes.size(), 1u);
    expectStay(first, 0.6);
    for (int caught = 0; caught < 4; ++caught) {
        const Appearance a = game.nextAppearance();
        ASSERT_EQ(a.holes.size(), 1u) << "with " << caught << " caught";
        game.runTo(a.t + 0.4);
        game.tapHole(a.holes[0]);
        game.runTo(a.t + 0.5);
        game.tapHole(a.holes[0]); // the same mouse again: nothing more
    }
    const Appearance two = game.nextAppearance();
    ASSERT_EQ(two.holes.size(), 2u);
    EXPECT_NE(two.holes[0], two.holes[1]);
    expectStay(two, 0.9);
    game.runTo(two.t + 0.4);
    for (int hole : two.holes) {
        game.tapHole(hole);
        game.tapHole(hole);
    }
    game.runTo(two.t + 1.5);

    const GameRun run = game.run();
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.soundTimes("m_catch.mp3").size(), 6u) << "one catch per shown mouse";
    std::vector<double> coins;
    for (const Json& e : run.all("store", "key", "coin")) {
        coins.push_back(e["value"].num());
    }
    EXPECT_EQ(coins, (std::vector<double>{2, 4, 6, 8, 10, 12}));
    EXPECT_EQ(run.soundTimes("m_coin.mp3").size(), 6u);
}

TEST(MiceCatch, AMouseCaughtAsItIsFullyUpRestsAtItsDownPosition) {
    // Caught on the frame its rise ends, while one mouse stays 0.6 s and two stay 0.9 s: its
    // sink and the hiding at the stay's end once moved it together, 100 points down.
    MiceGame game({});
    for (int round = 0; round < 6; ++round) {
        const Appearance a = game.nextAppearance();
        ASSERT_FALSE(a.holes.empty()) << "round " << round;
        const double fullyUp = a.t + 0.3;
        ASSERT_EQ(heights(game.dumpsAt({fullyUp}).dump(0))[a.holes[0]], 50) << "round " << round;
        game.runTo(fullyUp);
        for (int hole : a.holes) {
            game.tapHole(hole);
        }
        const GameRun r = game.dumpsAt({a.t + 0.75, a.t + 1.0, a.t + 1.3});
        for (int hole : a.holes) {
            for (std::size_t k = 0; k < 3; ++k) {
                const Json mouse = mice(r.dump(k))[hole];
                EXPECT_EQ(mouse["x"].num(), kHoles[hole].x) << "round " << round;
                EXPECT_EQ(mouse["y"].num(), kHoles[hole].y - 50)
                    << "round " << round << ", dump " << k;
            }
        }
        game.runTo(a.t + 1.3);
    }
}

struct BestScoreCase {
    const char* name;
    int storedBest;
    const char* bestShown;
    bool written;
};

class BestScore : public ::testing::TestWithParam<BestScoreCase> {};

TEST_P(BestScore, SevenMiceScore21AndTheBestIsKeptOrBeaten) {
    const BestScoreCase& c = GetParam();
    StoreFile store(c.storedBest);
    MiceGame game = sevenCatches();
    // After the end, keep tapping every hole (once the panel rests, clear of its buttons) and
    // looking: nothing comes up, nothing is caught or paid.
    for (int tenth = 600; tenth <= 700; tenth += 2) {
        game.runTo(tenth / 10.0);
        for (int hole = 0; hole < 6 && (tenth == 600 || tenth >= 615); ++hole) {
            game.tapHole(hole);
        }
        if (tenth % 10 == 2 || tenth % 10 == 6) {
            game.add("dump\n");
        }
    }
    game.add("dump\n");
    const GameRun run = game.runOn(store.path);
    ASSERT_EQ(run.status, 0) << run.errors;

    EXPECT_EQ(run.soundTimes("m_catch.mp3").size(), 7u);
    EXPECT_EQ(run.lastStored("coin").num(), 14);
    EXPECT_EQ(count(run, "store", 60), c.written ? 1 : 0) << "only a beaten best is written";
    if (c.written) {
        EXPECT_EQ(run.lastStored("score").num(), 21);
    }
    EXPECT_EQ(count(run, "sound", 60), 0) << "no catch and no coin after the end";
    for (std::size_t i = 0; i < run.all("dump").size(); ++i) {
        for (double h : heights(run.dump(i))) {
            EXPECT_EQ(h, 0) << "no mouse behind the score panel, dump " << i;
        }
    }
    const Json& panel = sptest::nodeWithImage(run.dump(run.all("dump").size() - 1), "p1_score.png");
    const Json& nodes = run.dump(run.all("dump").size() - 1);
    std::vector<std::string> panelTexts;
    for (const Json& n : nodes.array()) {
        if (n["kind"].str() == "label" && n["y"].num() > 200 && n["y"].num() < 400) {
            panelTexts.push_back(n["text"].str());
        }
    }
    EXPECT_EQ(panel["y"].num(), 320);
    EXPECT_EQ(panelTexts, (std::vector<std::string>{c.bestShown, "21"})) << "best, then score";
}

INSTANTIATE_TEST_SUITE_P(MiceCatch, BestScore,
                         ::testing::Values(BestScoreCase{"beaten", 15, "21", true},
                                           BestScoreCase{"notBeaten", 30, "30", false},
                                           BestScoreCase{"equal", 21, "21", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MiceCatch, PlayAgainStartsAFreshGame) {
    MiceGame game = sevenCatches();
    game.runTo(61.5);
    game.add(tapAt(kPlayAgain));
    const double again = 61.5;
    const GameRun run = game.dumpsAt({again + 1 - kFrame, again + 1, again + 61});
    ASSERT_EQ(run.status, 0) << run.errors;

    const auto at = [&](const char* ev) {
        std::vector<double> t;
        for (const Json& e : run.all(ev)) {
            t.push_back(e["t"].num());
        }
        return t;
    };
    EXPECT_EQ(at("stop_effects"), std::vector<double>{again});
    EXPECT_EQ(run.soundTimes("m_menuClick.mp3"), std::vector<double>{again});
    const auto slot = run.all("message", "text", "showSlot3");
    ASSERT_EQ(slot.size(), 1u);
    EXPECT_EQ(slot[0]["t"].num(), again);
    const auto scenes = run.all("scene");
    ASSERT_EQ(scenes.size(), 3u) << "the launch, this game, the next";
    EXPECT_EQ(scenes[2]["class"].str(), "Play1");
    EXPECT_EQ(scenes[2]["fade"].num(), 1);
    EXPECT_EQ(scenes[2]["t"].num(), again);

    EXPECT_EQ(labelText(run.dump(0), "Time: "), "Time: 60");
    EXPECT_EQ(labelText(run.dump(1), "Time: "), "Time: 59");
    EXPECT_FALSE(sptest::nodeWithImage(run.dump(0), "p1_score.png")["visible"].boolean());
    EXPECT_EQ(sptest::labelsWithText(run.dump(0), "14").size(), 1u) << "the coin counter";
    // The fresh game counts its own catches: left alone, it ends with nothing caught.
    const Json& end = run.dump(2);
    EXPECT_EQ(sptest::labelsWithText(end, "0").size(), 1u) << "this game's score";
    EXPECT_EQ(sptest::labelsWithText(end, "21").size(), 1u) << "the best of the first game";
}

struct LeaveCase {
    const char* name;
    double atSec;
    std::string input;
    const char* click;
    const char* toClass; // null: the input does nothing
};

class Leaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Leaving, HomeButtonsAndTheBackKeyLeadHome) {
    const LeaveCase& c = GetParam();
    MiceGame game({});
    game.runTo(c.atSec);
    game.add(c.input);
    game.runTo(c.atSec + 1.5);
    const GameRun run = game.run();
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto scenes = run.all("scene");
    EXPECT_TRUE(run.all("message", "text", "showSlot3").empty());
    if (!c.toClass) {
        EXPECT_EQ(scenes.size(), 2u) << "the launch and this game only";
        EXPECT_EQ(count(run, "sound", c.atSec), 0);
        return;
    }
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[2]["class"].str(), c.toClass);
    EXPECT_EQ(scenes[2]["t"].num(), c.atSec);
    EXPECT_EQ(run.soundTimes(c.click), std::vector<double>{c.atSec});
    EXPECT_EQ(run.all("stop_effects").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    MiceCatch, Leaving,
    ::testing::Values(LeaveCase{"cornerHome", 5, tapAt(kCornerHome), "m_menuClick.mp3", "Home"},
                      LeaveCase{"backKey", 5, "back\n", "m_click.mp3", "Home"},
                      LeaveCase{"panelHome", 61.5, tapAt(kPanelHome), "m_menuClick.mp3", "Home"},
                      LeaveCase{"cornerHomeAfterTheEnd", 61.5, tapAt(kCornerHome), "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MiceCatch, TheChooserOpensItFromTheLaunch) {
    // Home's play button, then the chooser's first house (its top 120 points do not react).
    const GameRun run = runGame("wait 2.6\ntap 608 320\nwait 1.1\ntap 638 480\nwait 2.1\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto arrivals = run.all("scene", "class", "Play1");
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_NEAR(arrivals[0]["t"].num(), 3.7 + 1, kFrame) << "the choice fades one second later";
    const auto slot = run.all("message", "text", "cacheSlot3");
    ASSERT_EQ(slot.size(), 1u);
    EXPECT_NEAR(slot[0]["t"].num(), arrivals[0]["t"].num(), kFrame);
    EXPECT_EQ(run.all("dump")[0]["class"].str(), "Play1");
    EXPECT_EQ(labelText(run.dump(), "Time: "), "Time: 59") << "the clock runs from the build";
}
