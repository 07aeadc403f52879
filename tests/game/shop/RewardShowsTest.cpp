// The reward shows the window and the page play for a rewarded video, and what the script
// runner prints of the request instead.
#include "game/support/GameRun.h"
#include "game/support/Harness.h"
#include "game/support/StoreFile.h"

#include "activities/stickers/Play9.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "shop/RewardShows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using sptest::Json;

/// Every picture a show's stage holds.
std::set<std::string> picturesOf(sp::Node& stage) {
    std::vector<sp::Node*> nodes;
    stage.collectTree(nodes);
    std::set<std::string> pictures;
    for (sp::Node* n : nodes) {
        if (auto* sprite = dynamic_cast<sp::Sprite*>(n)) {
            pictures.insert(sprite->imageName());
        }
    }
    return pictures;
}

/// A show's sounds, heard nowhere.
class SilentAudio final : public sp::AudioEngine {
protected:
    void startEffect(const std::string&, bool, float, float, float, sp::SoundClass) override {}
    void stopEffects() override {}
    void startMusic(const std::string&, bool) override {}
    void stopMusic() override {}
};

struct TurnCase {
    const char* name;
    /// What the store holds before the show; -100 for nothing.
    int stored;
    int shown;
    bool warned;
};

const TurnCase kTurns[] = {
    {"Absent", -100, 0, false}, {"First", 0, 0, false},  {"Second", 1, 1, false},
    {"Third", 2, 2, false},     {"TooHigh", 3, 0, true}, {"Negative", -1, 0, true},
};

} // namespace

TEST(RewardShows, TakeTurnsAndABadNumberFallsBackToTheFirstWithAWarning) {
    SilentAudio audio;
    std::set<std::string> backdrops;
    for (const TurnCase& turn : kTurns) {
        SCOPED_TRACE(turn.name);
        sptest::Harness h;
        if (turn.stored != -100) {
            h.store().setInt("Reward_Show", turn.stored);
        }
        h.clearEvents();
        sugarplum::RewardShows shows;
        sp::RewardShow show = shows.makeNext(h.engine(), audio);
        ASSERT_TRUE(show.stage);
        EXPECT_EQ(h.store().getInt("Reward_Show", -1), (turn.shown + 1) % 3);
        EXPECT_EQ(h.events("log").size() == 1 && h.events("log")[0]["priority"].str() == "warn",
                  turn.warned);

        // 15 to 20 s of the game's own pictures: the sugarplum, the cook, the girl in her
        // outfits, the mice, and the coins at the end; its tune and a close button.
        EXPECT_GE(show.durationSec, 15.0);
        EXPECT_LE(show.durationSec, 20.0);
        EXPECT_EQ(show.tune, "m_show.mp3");
        EXPECT_EQ(show.closePicture, "g_gate_cancel.png");
        const std::set<std::string> pictures = picturesOf(*show.stage);
        for (const char* picture :
             {"h_logo.png", "h_chr.png", "p6_chr.png", "p6_dress_1.png", "p6_crown_6.png",
              "p1_mice.png", "p1_sack.png", "c_coin.png", "c_coin_menu.png"}) {
            EXPECT_TRUE(pictures.count(picture)) << picture;
        }
        auto* backdrop = dynamic_cast<sp::Sprite*>(show.stage->children().at(0).get());
        ASSERT_NE(backdrop, nullptr);
        if (!turn.warned) {
            backdrops.insert(backdrop->imageName());
        }
    }
    EXPECT_EQ(backdrops, (std::set<std::string>{"h_bg.jpg", "p1_bg.jpg", "p6_bg.jpg"}));
}

TEST(RewardShows, TheRunnerPrintsTheRequestAsTheSceneIsShownAndReturnsAsBefore) {
    sptest::StoreFile store({{"coin", 5}});
    const sptest::GameRun run =
        store.run(&sugarplum::Play9::createScene,
                  "tap 208 300\nwait 1.3\ntap 476 240\nwait 1.3\ntap 548 470\nwait 1.0\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto requests = run.all("rewarded_video");
    ASSERT_EQ(requests.size(), 1u);
    std::size_t push = 0;
    while (push < run.events.size() &&
           !(run.events[push]["ev"].str() == "scene" && run.events[push]["op"].str() == "push")) {
        ++push;
    }
    ASSERT_LT(push + 1, run.events.size());
    // At the moment the scene asks: right after its push, in the same frame, and nothing more.
    EXPECT_EQ(run.events[push + 1]["ev"].str(), "rewarded_video");
    EXPECT_EQ(run.events[push + 1]["t"].num(), run.events[push]["t"].num());
    EXPECT_TRUE(run.lines[push + 1].ends_with(",\"ev\":\"rewarded_video\"}"))
        << run.lines[push + 1];
    const auto pops = run.all("scene", "op", "pop");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_NEAR(pops[0]["t"].num(), requests[0]["t"].num() + 0.5, sptest::kFrameSec / 2);
    for (const Json& credit : run.all("store", "key", "COINS")) {
        EXPECT_EQ(credit["value"].num(), 0) << "nothing credited without a video";
    }
}
