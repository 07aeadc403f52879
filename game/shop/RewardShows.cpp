#include "shop/RewardShows.h"

#include "action/Actions.h"
#include "base/Log.h"
#include "kit/MyClass.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "services/SettingsStore.h"
#include "shell/SettingsKeys.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace sugarplum {

using namespace sp::act;

namespace {

/// One beat of the show's tune (132 a minute): every dance step falls on it.
constexpr double kBeat = 60.0 / 132.0;
/// Every show ends with the coins it pays, from here to its end.
constexpr double kCoinsStart = 13.5;
constexpr sp::Vec2 kCentre{548, 320};
constexpr const char* kTune = "m_show.mp3";
constexpr const char* kClose = "g_gate_cancel.png";

/// A show being made: its stage, and when things happen on it, in seconds from its start.
class Show {
public:
    Show(sp::Engine& engine, sp::AudioEngine& audio)
        : m_engine(engine), m_audio(audio), m_stage(std::make_unique<sp::Node>(engine)) {}

    sp::Engine& engine() { return m_engine; }
    sp::Node& stage() { return *m_stage; }

    sp::Sprite* picture(sp::Node& parent, const std::string& file, sp::Vec2 at, int z = 0) {
        sp::Sprite* sprite = parent.addChild(sp::Sprite::create(m_engine, file), z);
        sprite->setPosition(at);
        return sprite;
    }
    sp::Sprite* backdrop(const std::string& file) { return picture(stage(), file, kCentre, -10); }

    /// `file` is heard `atSec` into the show.
    void sound(double atSec, std::string file) {
        m_stage->runAction(sequence(delay(atSec), call([audio = &m_audio, file = std::move(file)] {
                                        audio->playEffect(file);
                                    })));
    }
    /// `node` runs `action` from `atSec` on.
    void from(sp::Node* node, double atSec, sp::ActionPtr action) {
        node->runAction(sequence(delay(atSec), std::move(action)));
    }
    /// `node` is seen from `fromSec` until `untilSec` only.
    void during(sp::Node* node, double fromSec, double untilSec) {
        node->setVisible(fromSec <= 0);
        node->runAction(sequence(delay(fromSec), call([node] { node->setVisible(true); }),
                                 delay(untilSec - fromSec),
                                 call([node] { node->setVisible(false); })));
    }
    /// A sparkle of stars at `at`, `atSec` into the show.
    void sparkle(sp::Vec2 at, double atSec, const char* definition = "p_done.plist") {
        auto* particles = stage().addChild(sp::ParticleSystem::create(m_engine, definition), 50);
        particles->setPosition(at);
        particles->stopSystem();
        from(particles, atSec, call([particles] { particles->resetSystem(); }));
    }

    sp::RewardShow finish() {
        return {.stage = std::move(m_stage),
                .durationSec = RewardShows::kShowSec,
                .tune = kTune,
                .closePicture = kClose};
    }

private:
    sp::Engine& m_engine;
    sp::AudioEngine& m_audio;
    std::unique_ptr<sp::Node> m_stage;
};

/// A character held by its feet, at `at`: its pictures go inside, placed from the feet, so
/// that it turns, bounces and squashes on them.
sp::Node* figure(Show& show, sp::Vec2 at, float scale) {
    auto* pivot = show.stage().addChild(std::make_unique<sp::Node>(show.engine()), 10);
    pivot->setPosition(at);
    pivot->setScale(scale);
    return pivot;
}

/// Where a whole-screen picture goes inside a figure whose feet are at `foot` in it.
sp::Vec2 layerOffset(sp::Vec2 foot) {
    return kCentre - foot;
}

/// The sugarplum of the logo, held near the bottom of its sweet.
constexpr sp::Vec2 kSugarplumFoot{0, -120};
sp::Node* sugarplum(Show& show, sp::Vec2 at, float scale) {
    sp::Node* pivot = figure(show, at, scale);
    show.picture(*pivot, "h_logo.png", sp::Vec2{0, 0} - kSugarplumFoot);
    return pivot;
}

/// The cook of the home menu, blinking.
constexpr sp::Vec2 kCookFoot{333, 10};
sp::Node* cook(Show& show, sp::Vec2 at, float scale) {
    sp::Node* pivot = figure(show, at, scale);
    const sp::Vec2 offset = layerOffset(kCookFoot);
    show.picture(*pivot, "h_chr.png", offset);
    MyClass::eyeOpenClose(show.picture(*pivot, "h_chr_eyes.png", offset), "h_chr_eyes.png",
                          "h_chr_eyesClosed.png");
    show.picture(*pivot, "h_chr_hairs.png", offset);
    return pivot;
}

/// The dress-up girl and every item of her wardrobe, one of each category worn at a time.
constexpr sp::Vec2 kGirlFoot{655, 44};
constexpr int kCategories = 5;
constexpr int kItems = 6;
/// Worn pictures by category, in the order they are drawn (the crown over the hair).
constexpr std::array<const char*, kCategories> kWornPrefixes{
    "p6_shoes_", "p6_dress_", "p6_necklace_", "p6_bag_", "p6_crown_"};

struct Girl {
    sp::Node* pivot = nullptr;
    std::array<std::array<sp::Sprite*, kItems>, kCategories> worn{};
};

/// One look: the item (0 to 5) worn of each category, -1 for none.
using Look = std::array<int, kCategories>;

Girl girl(Show& show, sp::Vec2 at, float scale, const Look& first) {
    Girl g;
    g.pivot = figure(show, at, scale);
    const sp::Vec2 offset = layerOffset(kGirlFoot);
    show.picture(*g.pivot, "p6_chr.png", offset);
    MyClass::eyeOpenClose(show.picture(*g.pivot, "p6_chr_eyes.png", offset), "p6_chr_eyes.png",
                          "p6_chr_eyesClose.png");
    show.picture(*g.pivot, "p6_chr_lip.png", offset);
    for (int c = 0; c < kCategories; ++c) {
        if (c == kCategories - 1) {
            show.picture(*g.pivot, "p6_chr_hairs.png", offset);
        }
        for (int i = 0; i < kItems; ++i) {
            sp::Sprite* item =
                show.picture(*g.pivot, kWornPrefixes[c] + std::to_string(i + 1) + ".png", offset);
            item->setVisible(first[c] == i);
            g.worn[c][i] = item;
        }
    }
    return g;
}

/// Puts `look` on the girl `atSec` into the show, with a sparkle over her.
void changeLook(Show& show, Girl& g, double atSec, const Look& look, sp::Vec2 sparkleAt) {
    for (int c = 0; c < kCategories; ++c) {
        for (int i = 0; i < kItems; ++i) {
            sp::Sprite* item = g.worn[c][i];
            const bool wear = look[c] == i;
            show.from(item, atSec, call([item, wear] { item->setVisible(wear); }));
        }
    }
    show.sparkle(sparkleAt, atSec);
    show.sound(atSec, "m_sparking.mp3");
}

/// Hops on every beat and sways to either side over two, from `fromSec` for `beats` beats.
void dance(Show& show, sp::Node* dancer, double fromSec, int beats, float hop, float sway) {
    const auto times = static_cast<unsigned>(beats);
    show.from(dancer, fromSec,
              repeat(sequence(moveBy(kBeat / 2, {0, hop}), moveBy(kBeat / 2, {0, -hop})), times));
    show.from(dancer, fromSec,
              sequence(repeat(sequence(rotateTo(kBeat, sway), rotateTo(kBeat, -sway)), times / 2),
                       rotateTo(kBeat / 2, 0)));
}

/// A squash as the dancer lands, and back.
sp::ActionPtr squash(float scale) {
    return sequence(scaleTo(0.1, scale * 1.15f, scale * 0.8f), scaleTo(0.15, scale));
}

/// A mouse behind a sack: it pops up at each of `ups` (seconds) and hides again.
void mouse(Show& show, sp::Vec2 hole, const std::vector<double>& ups, float scale = 1.0f) {
    const sp::Vec2 down = hole + sp::Vec2{0, -60 * scale};
    sp::Sprite* m = show.picture(show.stage(), "p1_mice.png", down, 5);
    m->setScale(scale);
    show.picture(show.stage(), "p1_sack.png", hole, 5)->setScale(scale);
    double at = 0;
    std::vector<sp::ActionPtr> steps;
    for (double up : ups) {
        steps.push_back(delay(up - at));
        steps.push_back(moveTo(0.15, hole));
        steps.push_back(delay(kBeat - 0.3));
        steps.push_back(moveTo(0.15, down));
        at = up + kBeat;
    }
    m->runAction(std::make_unique<sp::Sequence>(std::move(steps)));
}

/// Beats from `fromSec`, every `everyBeats` beats, `count` of them.
std::vector<double> onBeats(double fromSec, int count, double everyBeats = 2) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        times.push_back(fromSec + i * everyBeats * kBeat);
    }
    return times;
}

/// The coins the show pays: fountains of coins from both sides, a rain of them from the top,
/// and the hundred coins on the counter's plate in the middle.
void coinShower(Show& show) {
    for (sp::Vec2 spout : {sp::Vec2{150, 110}, sp::Vec2{946, 110}}) {
        auto* fountain =
            show.stage().addChild(sp::ParticleSystem::create(show.engine(), "p_coin.plist"), 60);
        fountain->setPosition(spout);
        fountain->stopSystem();
        show.from(fountain, kCoinsStart,
                  sequence(call([fountain] { fountain->resetSystem(); }), delay(3.0),
                           call([fountain] { fountain->stopSystem(); })));
    }
    constexpr std::array<float, 16> kRainX{60,  900, 320, 720, 180, 1020, 470, 620,
                                           260, 820, 120, 560, 960, 400,  680, 20};
    for (std::size_t i = 0; i < kRainX.size(); ++i) {
        const sp::Vec2 top{kRainX[i], 700};
        sp::Sprite* coin = show.picture(show.stage(), "c_coin.png", top, 60);
        coin->setScale(1.2f);
        const double at = kCoinsStart + 0.18 * static_cast<double>(i);
        show.from(coin, at,
                  spawn(moveTo(1.6, {kRainX[i] + (i % 2 ? 40.0f : -40.0f), -60}),
                        rotateBy(1.6, i % 2 ? 540.0f : -540.0f)));
    }
    for (int i = 0; i < 5; ++i) {
        show.sound(kCoinsStart + 0.1 + 0.55 * i, "m_coin.mp3");
    }

    constexpr double kPrizeAt = kCoinsStart + 1.2;
    sp::Sprite* prize = show.picture(show.stage(), "c_coin.png", {548, 370}, 70);
    prize->setScale(0);
    show.from(prize, kPrizeAt,
              sequence(scaleTo(0.35, 3.6f), scaleTo(0.15, 3.0f),
                       repeatForever(sequence(rotateTo(0.3, 10), rotateTo(0.3, -10)))));
    sp::Sprite* plate = show.picture(show.stage(), "c_coin_menu.png", {548, 200}, 70);
    plate->setScale(0);
    auto* amount =
        plate->addChild(sp::Label::create(show.engine(), {"+100", "f_DalelandsUncialCondensed.otf",
                                                          40, sp::Color::black()}),
                        1);
    const sp::Size plateSize = plate->contentSize();
    amount->setPosition({plateSize.width / 2 + 25, plateSize.height / 2 - 2});
    show.from(plate, kPrizeAt + 0.3, sequence(scaleTo(0.3, 1.8f), scaleTo(0.12, 1.5f)));
    show.sparkle({548, 320}, kPrizeAt, "p_scene_done.plist");
    show.sound(kPrizeAt, "m_scene_done.mp3");
    show.sound(kPrizeAt + 0.9, "m_random_8.mp3");
}

/// The sugarplum drops in and dances in the middle; the cook and the girl join in from both
/// sides, mice pop up to the beat along the front, the girl changes her dress twice.
sp::RewardShow sugarplumsDance(sp::Engine& engine, sp::AudioEngine& audio) {
    Show show(engine, audio);
    show.backdrop("h_bg.jpg");

    sp::Node* plum = sugarplum(show, {548, 900}, 0.9f);
    show.from(plum, 0.2, sequence(moveTo(0.6, {548, 200}), squash(0.9f)));
    show.sparkle({548, 330}, 0.8);
    show.sound(0.8, "m_sparking.mp3");
    show.sound(1.2, "m_random_4.mp3");
    dance(show, plum, 1.2, 26, 36, 12);

    sp::Node* chef = cook(show, {-200, 20}, 0.85f);
    show.from(chef, 2.0, moveTo(1.0, {190, 20}));
    dance(show, chef, 3.0, 22, 14, 6);

    Girl g = girl(show, {1300, 30}, 0.85f, {0, 0, -1, -1, -1});
    show.from(g.pivot, 3.5, moveTo(1.0, {900, 30}));
    dance(show, g.pivot, 4.5, 20, 14, 6);
    changeLook(show, g, 7.0, {2, 2, 1, -1, 1}, {900, 250});
    show.sound(7.2, "m_nice_dress.mp3");
    changeLook(show, g, 10.0, {4, 5, 3, 2, 3}, {900, 250});
    show.sound(10.2, "m_nice_look.mp3");

    const std::array<sp::Vec2, 3> holes{{{380, 70}, {548, 50}, {716, 70}}};
    for (std::size_t i = 0; i < holes.size(); ++i) {
        mouse(show, holes[i], onBeats(5.0 + kBeat * static_cast<double>(i), 6, 3), 0.8f);
    }
    show.sound(5.2, "m_catch.mp3");
    show.sound(12.0, "m_random_3.mp3");

    // Everyone leaves the middle to the coins.
    show.from(plum, 13.2, moveTo(0.4, {548, 900}));
    show.from(chef, 13.2, moveTo(0.5, {-250, 20}));
    show.from(g.pivot, 13.2, moveTo(0.5, {1350, 30}));
    coinShower(show);
    return show.finish();
}

/// Six mice pop up from their sacks in a wave, then hop across in a parade with the sugarplum
/// bouncing behind them; the girl and the cook come to watch and dance.
sp::RewardShow miceParade(sp::Engine& engine, sp::AudioEngine& audio) {
    Show show(engine, audio);
    show.backdrop("p1_bg.jpg");

    constexpr std::array<sp::Vec2, 6> kHoles{
        {{298, 320}, {518, 320}, {738, 300}, {318, 160}, {538, 145}, {808, 160}}};
    // Around the sacks twice, one mouse a beat.
    for (std::size_t i = 0; i < kHoles.size(); ++i) {
        const double first = 0.6 + kBeat * static_cast<double>(i);
        mouse(show, kHoles[i], {first, first + 6 * kBeat, first + 12 * kBeat});
        show.sound(first, "m_catch.mp3");
    }
    show.sound(0.3, "m_random_4.mp3");

    // The parade: mice heads hopping along the front, left to right.
    constexpr int kMarchers = 5;
    constexpr double kParadeAt = 6.0;
    constexpr double kParadeSec = 6.5;
    for (int i = 0; i < kMarchers; ++i) {
        const float startX = -80.0f - 130.0f * static_cast<float>(i);
        sp::Sprite* marcher = show.picture(show.stage(), "p1_mice.png", {startX, 40}, 20);
        show.from(marcher, kParadeAt,
                  spawn(moveTo(kParadeSec, {startX + 1900, 40}),
                        repeat(sequence(moveBy(kBeat / 2, {0, 40}), moveBy(kBeat / 2, {0, -40})),
                               static_cast<unsigned>(kParadeSec / kBeat))));
    }
    // The sugarplum hops along behind the mice and stops in the middle to dance.
    sp::Node* plum = sugarplum(show, {-820, 110}, 0.6f);
    show.from(plum, kParadeAt, sequence(moveTo(kParadeSec * 0.6, {548, 110}), squash(0.6f)));
    dance(show, plum, kParadeAt + kParadeSec * 0.6 + 0.3, 8, 30, 12);
    show.sound(kParadeAt + 0.2, "m_random_6.mp3");

    Girl g = girl(show, {1300, 0}, 0.7f, {1, 3, 0, 0, 4});
    show.from(g.pivot, 3.0, moveTo(0.8, {1000, 0}));
    dance(show, g.pivot, 3.8, 20, 12, 6);
    changeLook(show, g, 8.5, {5, 1, 4, 1, 0}, {1000, 200});
    show.sound(8.7, "m_nice_shoes.mp3");

    sp::Node* chef = cook(show, {-250, 0}, 0.7f);
    show.from(chef, 4.0, moveTo(0.8, {110, 0}));
    dance(show, chef, 4.8, 18, 12, 6);
    show.sound(11.0, "m_random_2.mp3");

    show.from(g.pivot, 13.2, moveTo(0.5, {1350, 0}));
    show.from(chef, 13.2, moveTo(0.5, {-250, 0}));
    show.from(plum, 13.2, moveTo(0.4, {548, -300}));
    coinShower(show);
    return show.finish();
}

/// The girl in the middle changes into six looks, one every four beats, each with a sparkle
/// and a word of praise; the sugarplum dances beside her and two mice cheer from their sacks.
sp::RewardShow fashionShow(sp::Engine& engine, sp::AudioEngine& audio) {
    Show show(engine, audio);
    show.backdrop("p6_bg.jpg");

    Girl g = girl(show, {548, 40}, 1.0f, {0, 0, -1, -1, -1});
    dance(show, g.pivot, 0.5, 26, 10, 4);
    const std::array<Look, 6> looks{{{1, 1, 0, -1, -1},
                                     {2, 3, 1, 0, -1},
                                     {3, 4, 2, 1, 0},
                                     {4, 2, 3, 4, 2},
                                     {5, 5, 4, 3, 3},
                                     {0, 0, 5, 5, 5}}};
    const std::array<const char*, 6> praise{"m_nice_dress.mp3", "m_nice_shoes.mp3",
                                            "m_nice_bag.mp3",   "m_nice_neckless.mp3",
                                            "m_nice_look.mp3",  "m_random_7.mp3"};
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const double at = 1.0 + 4 * kBeat * static_cast<double>(i);
        changeLook(show, g, at, looks[i], {548, 260});
        show.sound(at + 0.25, praise[i]);
    }
    // A twirl to close the show of looks.
    show.from(g.pivot, 12.0, sequence(scaleTo(0.25, -1.0f, 1.0f), scaleTo(0.25, 1.0f, 1.0f)));

    sp::Node* plum = sugarplum(show, {150, 700}, 0.55f);
    show.from(plum, 0.4, sequence(moveTo(0.5, {150, 330}), squash(0.55f)));
    dance(show, plum, 1.0, 26, 30, 14);

    mouse(show, {140, 70}, onBeats(1.0, 12, 2), 0.9f);
    mouse(show, {956, 70}, onBeats(1.0 + kBeat, 12, 2), 0.9f);

    sp::Node* chef = cook(show, {1400, 90}, 0.5f);
    show.from(chef, 5.0, moveTo(0.8, {820, 90}));
    dance(show, chef, 5.8, 14, 10, 6);

    show.from(plum, 13.2, moveTo(0.4, {150, 800}));
    show.from(chef, 13.2, moveTo(0.5, {1400, 90}));
    show.from(g.pivot, 13.2, moveTo(0.5, {548, -520}));
    coinShower(show);
    return show.finish();
}

} // namespace

sp::RewardShow RewardShows::make(int number, sp::Engine& engine, sp::AudioEngine& audio) {
    switch (number) {
    case 1:
        return miceParade(engine, audio);
    case 2:
        return fashionShow(engine, audio);
    default:
        return sugarplumsDance(engine, audio);
    }
}

sp::RewardShow RewardShows::makeNext(sp::Engine& engine, sp::AudioEngine& audio) {
    sp::SettingsStore& store = engine.store();
    int number = store.getInt(keys::kNextRewardShow, 0);
    if (number < 0 || number >= kShows) {
        engine.log().log(sp::LogPriority::Warn, "reward",
                         std::string(keys::kNextRewardShow) + " holds " + std::to_string(number) +
                             ", not a show; the first one plays");
        number = 0;
    }
    store.setInt(keys::kNextRewardShow, (number + 1) % kShows);
    return make(number, engine, audio);
}

std::unique_ptr<sp::RewardShowMaker> makeRewardShows() {
    return std::make_unique<RewardShows>();
}

} // namespace sugarplum
