// Every asset the game names is built, decodes with the libraries the window uses, and has the
// size its layout relies on.

#include "activities/burger/Play4.h"
#include "activities/cake/Play5.h"
#include "activities/candle/Play8.h"
#include "activities/dressup/Play6.h"
#include "activities/mice/Play1.h"
#include "activities/soup/Play3.h"
#include "activities/stickers/Play9.h"
#include "activities/table/Play7.h"
#include "app/SplashScene.h"
#include "game/support/Harness.h"
#include "menus/chooser/Selection1.h"
#include "menus/home/Home.h"
#include "menus/kitchen/Play2.h"
#include "scene/ParticleDef.h"
#include "scene/Scene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The checks take names from four sources (a scan of the game's sources, scenes run in the
// harness, tables in the code and the sound lists) and compare what they find in the built assets
// directory with fixed limits. Files are decoded directly through SDL's libraries, while layout
// sizes come from the engine's texture cache. The helpers return plain values, such as an empty
// string for success or a zero size for a failed load, so the tests can name the asset in the
// failure. Direct decoding of sounds needs a live SdlLibraries, whose mixer settings also fix the
// sample format that the loudness measurement reads.
const fs::path kAssets = SP_ASSETS_DIR;

bool endsWith(const std::string& s, const std::string& tail) {
    // The length check has to come first: with a tail longer than s the unsigned subtraction would
    // wrap to a huge position and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// A whole asset name: letters, digits and underscores, then a known extension.
bool isAssetName(const std::string& s) {
    static const char* const kExtensions[] = {".png", ".jpg", ".mp3", ".plist", ".ttf", ".otf"};
    // The last dot splits the name. "m_coin.mp3" passes, "a.b.png" fails because its stem still
    // holds a dot, and ".png" fails because its stem is empty.
    const std::size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return false;
    }
    for (std::size_t i = 0; i < dot; ++i) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (!std::isalnum(static_cast<unsigned char>(s[i])) && s[i] != '_') {
            return false;
        }
    }
    for (const char* ext : kExtensions) {
        // Compares from the dot to the end of the string, so the extension must match in full and
        // in lower case: ".pngx" and ".PNG" are both refused.
        if (s.compare(dot, std::string::npos, ext) == 0) {
            return true;
        }
    }
    return false;
}

/// Asset names written as whole literals anywhere in the game's sources.
std::set<std::string> namesInSources() {
    std::set<std::string> names;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(SP_TESTS_DIR) / ".." / "game")) {
        // The recursive walk also yields directories, which cannot be read as text.
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // Quotes are taken in pairs, and the search resumes after the closing one. From
        // play("a.mp3", "b.png") it collects a.mp3 and b.png but not the comma between them. An
        // include path such as "games/Play1.h" is paired too, then refused by isAssetName for its
        // slash.
        for (std::size_t open = s.find('"'); open != std::string::npos;) {
            const std::size_t close = s.find('"', open + 1);
            // A quote without a partner ends the scan of this file; names already found are kept.
            if (close == std::string::npos) {
                break;
            }
            const std::string literal = s.substr(open + 1, close - open - 1);
            if (isAssetName(literal)) {
                names.insert(literal);
            }
            open = s.find('"', close + 1);
        }
    }
    return names;
}

// Keeps the SDL libraries initialised for as long as it lives. Declare it before the first decode
// in a test, and free surfaces, chunks and fonts before it goes out of scope.
struct SdlLibraries {
    SdlLibraries() {
        // The dummy driver lets the mixer open on a machine without a sound device. It must be set
        // before SDL_Init, which picks the driver, and the 1 replaces a value already in the
        // environment.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_AUDIO);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        TTF_Init();
        // Mix_LoadWAV converts sounds to the format opened here, so decodeMono and the loudness
        // test depend on this rate and sample type. The result is kept for the tests to assert on,
        // since a constructor cannot use ASSERT.
        audioOpen = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }
    ~SdlLibraries() {
        // The mixer is closed only if it was opened, and before SDL_Quit shuts down the audio
        // subsystem under it.
        if (audioOpen) {
            Mix_CloseAudio();
        }
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    bool audioOpen = false;
};

/// Empty when `name` is built and decodes; otherwise what is wrong with it.
std::string checkDecodes(const std::string& name) {
    const fs::path path = kAssets / name;
    // Checked before decoding so that an asset the build left out is told apart from one that is
    // damaged.
    if (!fs::is_regular_file(path)) {
        return name + " is not built";
    }
    const std::string p = path.string();
    if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
        SDL_Surface* s = IMG_Load(p.c_str());
        if (!s) {
            return name + " does not decode: " + IMG_GetError();
        }
        SDL_FreeSurface(s);
    } else if (endsWith(name, ".mp3")) {
        // Despite its name this call also reads MP3, and it decodes the whole sound at once, so an
        // error late in the file can surface here too.
        Mix_Chunk* c = Mix_LoadWAV(p.c_str());
        if (!c) {
            return name + " does not decode: " + Mix_GetError();
        }
        Mix_FreeChunk(c);
    } else if (endsWith(name, ".ttf") || endsWith(name, ".otf")) {
        TTF_Font* f = TTF_OpenFont(p.c_str(), 32);
        if (!f) {
            return name + " does not open: " + TTF_GetError();
        }
        TTF_CloseFont(f);
    } else if (endsWith(name, ".plist")) {
        // ParticleDef::load needs an event log to report to; the harness is built only to lend its
        // own.
        sptest::Harness h;
        const auto def = sp::ParticleDef::load(p, h.engine().log());
        if (!def) {
            return name + " is not a particle definition";
        }
        // A definition may name no texture, which is accepted. One that is named must lie in the
        // assets directory, but it is not decoded here.
        if (!def->texture.empty() && !fs::is_regular_file(kAssets / def->texture)) {
            return name + " names the missing picture " + def->texture;
        }
    }
    // The branches cover the same six extensions as isAssetName. A name with another extension
    // would get here after the existence check alone, so a new kind of asset needs a branch as
    // well as an entry there.
    return {};
}

} // namespace

TEST(Assets, EveryNameInTheSourcesIsBuiltAndDecodes) {
    SdlLibraries sdl;
    // Without an open mixer each MP3 would be reported as broken; stopping here gives the real
    // cause once.
    ASSERT_TRUE(sdl.audioOpen) << Mix_GetError();
    std::set<std::string> names = namesInSources();
    // Names the code builds from a word and a number.
    for (int n = 1; n <= 10; ++n) {
        // The scan sees whole literals only, so a name joined at run time, from m_random_1.mp3 to
        // m_random_10.mp3, has to be added by hand.
        names.insert("m_random_" + std::to_string(n) + ".mp3");
    }
    names.insert("Arial.ttf");
    ASSERT_GT(names.size(), 10u) << "the scan of the sources finds the literal names";
    for (const std::string& name : names) {
        // Comparing with the empty string makes the failure print the reason that checkDecodes
        // returned, and the loop goes on to the next asset.
        EXPECT_EQ(checkDecodes(name), "");
    }
}

TEST(Assets, EveryPictureAndEffectTheScenesLoadIsThere) {
    SdlLibraries sdl;
    // Play5 is left out because what it loads depends on a stored phase; the second loop below
    // runs it once per phase.
    const sugarplum::SceneFactory scenes[] = {
        &sugarplum::SplashScene::createScene, &sugarplum::Home::createScene,
        &sugarplum::Selection1::createScene,  &sugarplum::Play1::createScene,
        &sugarplum::Play2::createScene,       &sugarplum::Play3::createScene,
        &sugarplum::Play4::createScene,       &sugarplum::Play7::createScene,
        &sugarplum::Play6::createScene,       &sugarplum::Play9::createScene,
        &sugarplum::Play8::createScene};
    for (auto factory : scenes) {
        // A new harness per scene keeps logged errors and loaded textures of one scene from being
        // blamed on the next.
        sptest::Harness h;
        auto scene = factory(h.engine());
        // Read before the scene is moved into the director, after which this pointer is empty.
        const std::string name = scene->layerClassName();
        h.engine().director().runWithScene(std::move(scene));
        h.tick(sptest::Harness::frames(3.0)); // pictures swapped in by the first timelines too
        for (const auto& e : h.events("log")) {
            EXPECT_NE(e["priority"].str(), "error") << name << ": " << e["text"].str();
        }
        // Pictures shown later are loaded with the scene: in the window a load is a decode.
        for (const std::string& late : h.engine().textures().loadedDuringPlay()) {
            ADD_FAILURE() << name << " loads " << late << " during play";
        }
    }
    // Each phase of the cake loads its own pictures.
    for (int part = 0; part <= 2; ++part) {
        sptest::Harness h;
        // Stored before the scene is created, so that a read of "part" during creation or later
        // sees this phase.
        h.store().setInt("part", part);
        h.engine().director().runWithScene(sugarplum::Play5::createScene(h.engine()));
        h.tick(sptest::Harness::frames(3.0));
        for (const auto& e : h.events("log")) {
            EXPECT_NE(e["priority"].str(), "error")
                << "cake phase " << part << ": " << e["text"].str();
        }
    }
}

namespace {

// One row of the size table. Both bounds are inclusive, so equal minimum and maximum demand an
// exact size: {"p5_pan.png", 166, 114, 166, 114} accepts 166 x 114 and nothing else.
struct SizeRule {
    const char* name;
    // Rows are filled by position: both minimums come first, then both maximums. Swapping two
    // numbers still compiles.
    float minWidth, minHeight, maxWidth, maxHeight;
};

// The smallest side, in points, accepted for a picture that is touched or dragged.
constexpr float kFinger = 60;
// Stands for no upper limit; it only has to be larger than a real picture. A lower limit is left
// open with 0.
constexpr float kAny = 10000;

// The sizes the layouts rely on: full-screen pictures, parents whose children sit at fixed
// offsets, touch and drop areas under a child's finger.
const SizeRule kSizes[] = {
    {"Splash.png", 1096, 640, 1096, 640},
    {"c_complete.png", 1096, 640, 1096, 640},
    {"c_store_bg.png", 1096, 640, 1096, 640},
    {"h_bg.jpg", 1096, 640, 1096, 640},
    {"h_chr.png", 1096, 640, 1096, 640},
    {"h_chr_eyes.png", 1096, 640, 1096, 640},
    {"h_chr_eyesClosed.png", 1096, 640, 1096, 640},
    {"h_chr_hairs.png", 1096, 640, 1096, 640},
    {"e_overlay_black.png", 1096, 640, 1096, 640},
    {"s1_bg.jpg", 1096, 640, 1096, 640},
    {"s1_bg_front.png", 1096, 640, 1096, 640},
    {"p1_bg.jpg", 1096, 640, 1096, 640},
    {"p1_score.png", 1096, 640, 1096, 640},
    {"p2_bg.jpg", 1096, 640, 1096, 640},
    {"p3_bg.jpg", 1096, 640, 1096, 640},
    {"p3_table.png", 1096, 640, 1096, 640},
    {"p3_utensil_front.png", 206, 150, 206, 150},
    {"p3_utensil_back.png", 206, 150, 206, 150},
    {"c_home.png", kFinger, kFinger, 220, 115},
    {"c_rate_us.png", kFinger, kFinger, 220, 115},
    {"c_play_again.png", kFinger, kFinger, 220, 115},
    {"c_next.png", kFinger, kFinger, 220, 115},
    {"c_more_games.png", kFinger, kFinger, kAny, 115},
    {"c_btn_next.png", kFinger, kFinger, 200, 200},
    {"c_btn_home.png", kFinger, kFinger, 170, 200},
    {"c_coin_menu.png", 0, 0, kAny, 100},
    {"c_coin_bg.png", 320, 240, kAny, 360},
    {"h_btn_play.png", kFinger, kFinger, kAny, kAny},
    {"e_btn_yes.png", kFinger, kFinger, kAny, kAny},
    {"e_btn_no.png", kFinger, kFinger, kAny, kAny},
    {"e_overlay.png", 600, 500, kAny, kAny},
    {"sh_moreGames1.png", 0, 0, 270, 145},
    {"s1_btn_1.png", 0, 180, kAny, 200},
    {"s1_btn_2.png", 0, 180, kAny, kAny},
    {"s1_btn_3.png", 0, 180, kAny, kAny},
    {"s1_btn_4.png", 0, 180, kAny, kAny},
    {"s1_btn_5.png", kFinger, kFinger, 176, 160},
    {"p1_btn_play.png", kFinger, kFinger, 190, kAny},
    {"p1_btn_home.png", kFinger, kFinger, 190, kAny},
    {"p2_btn_1.png", kFinger, kFinger, 350, kAny},
    {"p2_btn_2.png", kFinger, kFinger, 350, kAny},
    {"p2_btn_3.png", kFinger, kFinger, 350, kAny},
    {"p3_water.png", kFinger, kFinger, kAny, kAny},
    {"p3_sauce.png", kFinger, kFinger, kAny, kAny},
    {"p3_meat.png", kFinger, kFinger, kAny, kAny},
    {"p3_salt.png", kFinger, kFinger, kAny, kAny},
    {"p3_beans.png", kFinger, kFinger, kAny, kAny},
    {"p3_cut_1.png", kFinger, kFinger, kAny, kAny},
    {"p3_cut_2.png", kFinger, kFinger, kAny, kAny},
    {"p3_cut_3.png", kFinger, kFinger, kAny, kAny},
    {"p4_bg.jpg", 1096, 640, 1096, 640},
    {"p4_pan.png", kFinger, kFinger, kAny, kAny},
    {"p4_burger_plate.png", kFinger, kFinger, kAny, kAny},
    {"p4_oil.png", kFinger, kFinger, kAny, kAny},
    {"p4_pan_chicken_1.png", kFinger, kFinger, kAny, kAny},
    {"p4_burger_lettuce.png", kFinger, kFinger, kAny, kAny},
    {"p4_mayonese.png", kFinger, kFinger, kAny, kAny},
    {"p4_ketchup.png", kFinger, kFinger, kAny, kAny},
    {"p7_bg.jpg", 1096, 640, 1096, 640},
    {"p7_obj_1.png", kFinger, kFinger, kAny, kAny},
    {"p7_obj_2.png", kFinger, kFinger, kAny, kAny},
    {"p7_obj_3.png", kFinger, kFinger, kAny, kAny},
    {"p7_obj_4.png", kFinger, kFinger, kAny, kAny},
    {"p7_obj_5.png", kFinger, kFinger, kAny, kAny},
    {"p7_obj_6.png", kFinger, kFinger, kAny, kAny},
    {"p7_obj_7.png", kFinger, kFinger, kAny, kAny},
    {"c_btn_store_1.png", kFinger, kFinger, kAny, 120},
    {"c_btn_store_3.png", kFinger, kFinger, kAny, 120},
    {"c_btn_store_4.png", kFinger, kFinger, kAny, 120},
    {"c_btn_store_5.png", kFinger, kFinger, kAny, 120},
    {"c_coin_buy.png", kFinger, kFinger, 120, kAny},
    {"c_coin_cancel.png", kFinger, kFinger, 120, kAny},
    {"p6_bg.jpg", 1096, 640, 1096, 640},
    {"p6_cuboard.png", 1096, 640, 1096, 640},
    {"p6_chr.png", 1096, 640, 1096, 640},
    {"p9_bg.jpg", 1096, 640, 1096, 640},
    {"p8_bg.png", 1096, 640, 1096, 640},
    {"p8_bulb.png", 1096, 640, 1096, 640},
    {"p8_chr.png", 1096, 640, 1096, 640},
    {"p8_chr_eyes.png", 1096, 640, 1096, 640},
    {"p8_chr_hairs.png", 1096, 640, 1096, 640},
    {"p8_table.png", 1096, 640, 1096, 640},
    {"p8_light.png", 1096, 640, 1096, 640},
    // They wait at y 100, so at most about 200 tall to stay on screen; the lighter starts
    // unseen at y -180.
    {"p8_obj_1.png", kFinger, kFinger, kAny, 200},
    {"p8_obj_2.png", kFinger, kFinger, kAny, 200},
    {"p8_lighter.png", kFinger, kFinger, kAny, 200},
    {"p5_bg.jpg", 1096, 640, 1096, 640},
    {"p5_bg_front.jpg", 1096, 640, 1096, 640},
    {"p5_oven_door_1.png", 0, 160, kAny, kAny},
    {"p5_bowl_back.png", kFinger, 80 + 20, kAny, kAny},
    {"p5_chocolate.png", kFinger, kFinger, kAny, kAny},
    {"p5_flavor.png", kFinger, kFinger, kAny, kAny},
    {"p5_sugar.png", kFinger, kFinger, kAny, kAny},
    {"p5_flour.png", kFinger, kFinger, kAny, kAny},
    {"p5_egg.png", kFinger, kFinger, kAny, kAny},
    {"p5_milk.png", kFinger, kFinger, kAny, kAny},
    {"p5_mixture.png", kFinger, kFinger, kAny, kAny},
    {"p5_pan.png", 166, 114, 166, 114},
    {"p5_cream.png", kFinger, kFinger, kAny, kAny},
    {"p5_pan_cake_cherries.png", kFinger, kFinger, kAny, kAny},
};

} // namespace

TEST(Assets, PicturesHaveTheSizesTheirLayoutsNeed) {
    // The whole picture's size, as sprites take it (a picture may be stored trimmed).
    sptest::Harness h;
    auto size = [&h](const std::string& name) -> std::pair<int, int> {
        const sp::TexturePtr t = h.engine().textures().get(name);
        if (t->placeholder) {
            return {0, 0};
        }
        return {static_cast<int>(t->size.width), static_cast<int>(t->size.height)};
    };
    for (const SizeRule& r : kSizes) {
        const auto [w, h] = size(r.name);
        EXPECT_TRUE(w >= r.minWidth && h >= r.minHeight && w <= r.maxWidth && h <= r.maxHeight)
            << r.name << " is " << w << " x " << h;
    }
    // Registered overlays: swapped or stacked pictures share their size.
    const std::pair<const char*, const char*> sameSize[] = {
        {"h_btn_soundOn.png", "h_btn_soundOff.png"},
        {"p3_fire_1.png", "p3_fire_2.png"},
        {"p8_chr_eyes.png", "p8_chr_eyesClosed.png"},
        {"p8_obj_2.png", "p8_candle_flame_1.png"},
        {"p8_candle_flame_1.png", "p8_candle_flame_2.png"},
        {"p3_water.png", "p3_water_lid.png"},
        {"p3_sauce.png", "p3_sauce_lid.png"},
        {"p3_bowl_back.png", "p3_bowl_front.png"},
        {"p3_utensil_front.png", "p3_utensil_top.png"},
        {"p4_pan.png", "p4_pan_oil.png"},
        {"p4_pan_chicken_1.png", "p4_pan_chicken_2.png"},
        {"p4_burger_bottom.png", "p4_burger_lettuce.png"},
        {"p4_burger_bottom.png", "p4_burger_meat.png"},
        {"p4_burger_bottom.png", "p4_burger_mayonese.png"},
        {"p4_burger_bottom.png", "p4_burger_ketchup.png"},
        {"p4_burger_bottom.png", "p4_burger_salad.png"},
        {"p4_burger_bottom.png", "p4_burger_top.png"},
        {"p5_oven.png", "p5_oven_door_1.png"},
        {"p5_oven_door_1.png", "p5_oven_door_2.png"},
        {"p5_oven_door_1.png", "p5_oven_door_3.png"},
        {"p5_bowl_back.png", "p5_bowl_front.png"},
        {"p5_bowl_back.png", "p5_bowl_mixture.png"},
        {"p5_bowl_back.png", "p5_chocolate_in_bowl.png"},
        {"p5_bowl_back.png", "p5_flavor_in_bowl.png"},
        {"p5_bowl_back.png", "p5_sugar_in_bowl.png"},
        {"p5_bowl_back.png", "p5_flour_in_bowl.png"},
        {"p5_bowl_back.png", "p5_egg_in_bowl.png"},
        {"p5_egg_tray.png", "p5_egg_tray_1.png"},
        {"p5_egg.png", "p5_egg_cracked.png"},
        {"p5_flavor.png", "p5_flavor_lid.png"},
        {"p5_flour.png", "p5_flour_lid.png"},
        {"p5_milk.png", "p5_milk_lid.png"},
        // The cake rises far above its tin: its layers share a canvas centred on the tin's.
        {"p5_pan_cake.png", "p5_pan_mixture.png"},
        {"p5_pan_cake.png", "p5_pan_cake_cream.png"},
        {"c_home.png", "c_home_p.png"},
        {"c_btn_next.png", "c_btn_next_p.png"},
        {"h_btn_play.png", "h_btn_play_p.png"},
    };
    for (const auto& [a, b] : sameSize) {
        EXPECT_EQ(size(a), size(b)) << a << " and " << b;
    }
    // The dress-up overlays are registered with the character; its buttons and items are
    // finger-sized and stay clear of their neighbours 92 and 75 apart.
    const char* const kWornPrefixes[] = {"p6_dress_", "p6_shoes_", "p6_bag_", "p6_necklace_",
                                         "p6_crown_"};
    for (const char* overlay :
         {"p6_chr_eyes.png", "p6_chr_eyesClose.png", "p6_chr_lip.png", "p6_chr_hairs.png"}) {
        EXPECT_EQ(size(overlay), std::make_pair(1096, 640)) << overlay;
    }
    for (int c = 1; c <= 5; ++c) {
        const auto [bw, bh] = size("p6_btn_" + std::to_string(c) + ".png");
        EXPECT_TRUE(bw >= kFinger && bh >= kFinger && bh <= 90) << "p6_btn_" << c;
        for (int n = 1; n <= 6; ++n) {
            const std::string worn = kWornPrefixes[c - 1] + std::to_string(n) + ".png";
            EXPECT_EQ(size(worn), std::make_pair(1096, 640)) << worn;
            const std::string item =
                "p6_btn_" + std::to_string(c) + "_" + std::to_string(n) + ".png";
            const auto [w, h] = size(item);
            EXPECT_TRUE(w >= kFinger && h >= kFinger && h <= 75 && w <= 76) << item;
        }
    }
    // A sticker and its silhouette are one outline; stickers 2 and 3 stand 100 apart.
    for (int n = 1; n <= 8; ++n) {
        const std::string sticker = "p9_obj_" + std::to_string(n) + ".png";
        const auto [w, h] = size(sticker);
        EXPECT_TRUE(w >= kFinger && h >= kFinger && h < 100) << sticker;
        EXPECT_EQ(size("p9_obj_" + std::to_string(n) + "_shade.png"), size(sticker));
    }
    // The chooser's buttons 1 to 4 keep a touch area below their top 120 points.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_GT(size("s1_btn_" + std::to_string(n) + ".png").second, 120 + kFinger);
    }
}

namespace {

/// Integrated loudness (EBU R128, LUFS) of mono samples at 44.1 kHz, and their sample peak
/// (dBFS). The silent ends do not count; a sound shorter than one 400 ms block is measured as
/// one block, itself then silence, so that its energy counts and not where a decoder starts it.
struct Loudness {
    // The defaults are the result for silent or empty input. The loudness also stays at -70 when
    // no block gets above the absolute gate.
    double lufs = -70;
    double peakDb = -120;
};

// Takes the samples by value because it trims and pads them. The steps depend on their order:
// trim, pad, take the peak, filter, cut into blocks, then gate twice.
Loudness measureLoudness(std::vector<double> x) {
    // The rate is fixed, so samples at another rate would be measured wrongly; the sound test
    // asserts 44100 first. The silence threshold of 0.001 is -60 dBFS.
    constexpr double kRate = 44100, kSilent = 0.001;
    const auto loud = [&](double v) { return std::abs(v) >= kSilent; };
    const auto first = std::find_if(x.begin(), x.end(), loud);
    // base() of the reverse iterator points one past the last loud sample, which makes [first,
    // last) the part to keep. With no loud sample first is the end and last the beginning, so the
    // check below catches silent and empty input alike.
    const auto last = std::find_if(x.rbegin(), x.rend(), loud).base();
    if (first >= last) {
        return {};
    }
    x = std::vector<double>(first, last);
    // 44100 * 0.4 = 17640 samples. A shorter sound is filled up with zeros to exactly that, which
    // gives one block; a longer one keeps its length.
    x.resize(std::max<std::size_t>(x.size(), kRate * 0.4));
    Loudness result;
    double peak = 0;
    for (double v : x) {
        peak = std::max(peak, std::abs(v));
    }
    // Trimming left at least one sample of 0.001 or more, so the logarithm is finite. The peak is
    // taken before filtering, which would change it.
    result.peakDb = 20 * std::log10(peak);

    // K-weighting: a high shelf (+4 dB above about 1.7 kHz) and a high pass at 38 Hz.
    struct Biquad {
        // The five coefficients are given at construction and z1 and z2 start at zero. These two
        // carry the filter's memory from sample to sample, so samples must go in one by one in
        // order, and a new sound needs new filters.
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double operator()(double in) {
            const double out = b0 * in + z1;
            z1 = b1 * in - a1 * out + z2;
            z2 = b2 * in - a2 * out;
            return out;
        }
    };
    const double pi = std::acos(-1.0);
    // The tangent corrects the frequency warping of the bilinear transform, so that the digital
    // filter has its corner at the intended frequency. Computing the coefficients from kRate
    // avoids a table tied to one rate.
    double k = std::tan(pi * 1681.974450955533 / kRate), q = 0.7071752369554196;
    const double vh = std::pow(10, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    // k, q and a0 are reused for the second filter. This is harmless because shelf already holds
    // its finished coefficients.
    k = std::tan(pi * 38.13547087602444 / kRate);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    // The first three coefficients add up to zero, so a constant offset in the recording
    // contributes nothing once the filter has settled.
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    std::vector<double> power(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double y = highPass(shelf(x[i]));
        power[i] = y * y;
    }

    const std::size_t block = kRate * 0.4;
    // Blocks overlap by three quarters: 17640 / 4 = 4410 samples, or 100 ms, from one start to the
    // next. The lower bound of 1 keeps the loop below moving.
    const std::size_t hop = std::max<std::size_t>(1, block / 4);
    std::vector<double> blocks;
    // Only whole blocks count, and a shorter remainder is dropped. One second has 44100 samples,
    // so blocks start at 0, 4410 and so on up to 26460, seven in total.
    for (std::size_t at = 0; at + block <= power.size(); at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + block; ++i) {
            sum += power[i];
        }
        blocks.push_back(sum / block);
    }
    // Converts mean power to LUFS. Zero power gives minus infinity, which is above no gate, so a
    // digitally silent block drops out without a special case.
    const auto lufs = [](double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); };
    // Averages the power of the blocks above the gate, not their decibel values, which would give
    // quiet blocks too much weight. It returns 0 when none passes, which also avoids dividing by
    // zero.
    const auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks) {
            if (lufs(b) > gate) {
                sum += b;
                ++n;
            }
        }
        return n ? sum / n : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute > 0) {
        // The second gate lies 10 LU below the mean of the first pass, so pauses do not pull the
        // result down. With one block at -20 and one at -40 the first mean is about -23, the gate
        // about -33, and the result -20.
        const double relative = gatedMean(lufs(absolute) - 10);
        result.lufs = lufs(relative > 0 ? relative : absolute);
    }
    return result;
}

/// The left channel of a decoded sound (the game's sounds are mono).
std::vector<double> decodeMono(const std::string& name) {
    std::vector<double> x;
    Mix_Chunk* c = Mix_LoadWAV((kAssets / name).string().c_str());
    if (!c) {
        // An empty result makes measureLoudness return its defaults, so a sound that fails to
        // decode shows up as -70 LUFS.
        return x;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Asks for the channel count the mixer really opened with, since a mono file is converted to
    // it. The format is not checked here: the caller must have made sure that samples are 16 bit.
    Mix_QuerySpec(&rate, &format, &channels);
    const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
    // alen counts bytes, hence the division. The index moves one frame at a time and reads its
    // first sample, and the condition leaves out an incomplete last frame.
    for (std::size_t i = 0; i + channels <= c->alen / sizeof(Sint16); i += channels) {
        // Scales to the range -1 to just under 1; -32768 becomes exactly -1.
        x.push_back(s[i] / 32768.0);
    }
    Mix_FreeChunk(c);
    return x;
}

std::vector<std::string> words(const std::string& line) {
    // Text from '#' on is a comment. Without one, find returns npos and substr keeps the whole
    // line; a blank or comment line gives an empty list.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

const fs::path kSounds = fs::path(SP_TESTS_DIR) / ".." / "assets" / "sounds";

} // namespace

TEST(Assets, EverySoundSitsInItsClassLoudnessBandUnderThePeakLimit) {
    SdlLibraries sdl;
    ASSERT_TRUE(sdl.audioOpen) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(format, AUDIO_S16SYS);

    // The mix as the build reads it: class targets, the files of the named classes, the limit.
    std::map<std::string, double> target;
    std::map<std::string, std::string> classOf;
    std::map<std::string, double> peakOf; // files held to a lower peak limit of their own
    double peakLimit = 0;
    std::ifstream mix(kSounds / "mix.txt");
    for (std::string line; std::getline(mix, line);) {
        const auto w = words(line);
        if (w.size() < 2) {
            continue;
        }
        if (w[0] == "peak" && w.size() == 2) {
            peakLimit = std::stod(w[1]);
            continue;
        }
        if (w[0] != "peak") {
            target[w[0]] = std::stod(w[1]);
        }
        for (std::size_t i = 2; i < w.size(); ++i) {
            if (w[0] == "peak") {
                peakOf[w[i]] = std::stod(w[1]);
            } else {
                classOf[w[i]] = w[0];
            }
        }
    }
    ASSERT_TRUE(target.count("voice") && target.count("effect") && target.count("music"));
    std::ifstream voices(kSounds / "voices.tsv");
    for (std::string line; std::getline(voices, line);) {
        if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos) {
            classOf.emplace(line.substr(0, line.find('\t')), "voice");
        }
    }

    // Within 1 LU of the class's target (the build aims within 0.3; decoders differ a little).
    std::map<std::string, Loudness> measured;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        const std::string name = entry.path().filename().string();
        if (!endsWith(name, ".mp3")) {
            continue;
        }
        const auto it = classOf.find(name);
        const std::string cls = it == classOf.end() ? "effect" : it->second;
        const Loudness l = measureLoudness(decodeMono(name));
        measured[name] = l;
        EXPECT_NEAR(l.lufs, target[cls], 1.0) << name << " (" << cls << ")";
        EXPECT_LE(l.peakDb, peakOf.count(name) ? peakOf[name] : peakLimit) << name;
    }
    ASSERT_GT(measured.size(), 20u);
    // The back key's click sits with the other accents, well under the words; the completion
    // fanfare, the biggest moment, as loud as they are.
    EXPECT_EQ(classOf["m_click.mp3"], "accent");
    EXPECT_LE(peakOf["m_click.mp3"], -12);
    EXPECT_NEAR(measured["m_scene_done.mp3"].lufs, target["voice"], 1.0);
    EXPECT_GE(target["voice"] - target["music"], 10);
    EXPECT_LE(target["voice"] - target["music"], 12);
    // Sounds that start together with a voice line (the coin and the sparkle with a praise
    // line, the menu click with a chooser's line) must leave the words clear.
    for (const char* accompaniment : {"m_coin.mp3", "m_sparking.mp3", "m_menuClick.mp3"}) {
        ASSERT_TRUE(measured.count(accompaniment)) << accompaniment;
        for (const auto& [name, cls] : classOf) {
            if (cls == "voice" && measured.count(name)) {
                EXPECT_LE(measured[accompaniment].lufs, measured[name].lufs - 6)
                    << accompaniment << " with " << name;
            }
        }
    }
}

TEST(Assets, TheMusicRunsOverTwoMinutesInStereoAndJoinsItsStartWithoutAGap) {
    // Decoded as the window plays it (the music's decoder), so the coder's delay and padding
    // count if the decoder kept them.
    SdlLibraries sdl;
    ASSERT_TRUE(sdl.audioOpen) << Mix_GetError();
    Mix_Chunk* c = Mix_LoadWAV((kAssets / "m_bg.mp3").string().c_str());
    ASSERT_NE(c, nullptr) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    ASSERT_EQ(channels, 2);
    const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
    const std::size_t frames = c->alen / sizeof(Sint16) / 2;
    std::vector<double> left(frames), right(frames);
    std::size_t apart = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = s[2 * i] / 32768.0;
        right[i] = s[2 * i + 1] / 32768.0;
        apart += s[2 * i] != s[2 * i + 1];
    }
    Mix_FreeChunk(c);
    EXPECT_GE(frames, 120u * 44100) << "the music repeats after " << frames / 44100.0 << " s";
    EXPECT_GT(apart, frames / 2) << "the music is mono";

    // Played round, the end runs into the start: no silence there (a gap of padding) and no
    // step larger than the music makes around it (a click).
    const auto rms = [](const std::vector<double>& x, std::size_t from, std::size_t n) {
        double sum = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            sum += x[i] * x[i];
        }
        return 20 * std::log10(std::sqrt(sum / n) + 1e-12);
    };
    const std::size_t edge = 1152; // one MP3 frame: the least padding a coder adds
    for (const auto* x : {&left, &right}) {
        EXPECT_GT(rms(*x, 0, edge), -50) << "silence at the start";
        EXPECT_GT(rms(*x, frames - edge, edge), -50) << "silence at the end";
        double largest = 0;
        for (std::size_t i = frames - 4410; i + 1 < frames; ++i) {
            largest = std::max(largest, std::abs((*x)[i + 1] - (*x)[i]));
        }
        for (std::size_t i = 0; i < 4410; ++i) {
            largest = std::max(largest, std::abs((*x)[i + 1] - (*x)[i]));
        }
        EXPECT_LE(std::abs((*x)[0] - (*x)[frames - 1]), largest) << "a click at the join";
    }
}

TEST(Assets, LoudnessMeterAgreesWithTheStandardsReferenceTone) {
    // A 1 kHz sine at -6 dBFS peak measures -9.0 LUFS; a short one is one block with silence.
    for (double seconds : {2.0, 0.1}) {
        // 2 seconds give 88200 samples and many blocks; 0.1 seconds give 4410, which takes the
        // padding path.
        std::vector<double> x(static_cast<std::size_t>(44100 * seconds));
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = 0.5 * std::sin(2 * std::acos(-1.0) * 1000 * i / 44100.0);
        }
        const Loudness l = measureLoudness(x);
        // Padding spreads the energy over 0.4 s. For 0.1 s the share is 0.25, so 10 * log10(0.25)
        // = -6.02 and about -15.05 LUFS is expected. For 2 s the min caps the share at 1 and -9.03
        // remains.
        EXPECT_NEAR(l.lufs, -9.03 + 10 * std::log10(std::min(seconds, 0.4) / 0.4), 0.1) << seconds;
        EXPECT_NEAR(l.peakDb, 20 * std::log10(0.5), 0.01);
    }
}

namespace {

/// The alpha channel of a picture, row by row; empty when it does not load.
struct AlphaMask {
    // Both stay 0 when loading fails, which is how callers detect it. The alpha of pixel (x, y) is
    // at index y * w + x.
    int w = 0, h = 0;
    std::vector<unsigned char> alpha;
};

AlphaMask alphaOf(const std::string& name) {
    AlphaMask mask;
    SDL_Surface* loaded = IMG_Load((kAssets / name).string().c_str());
    if (!loaded) {
        return mask;
    }
    // RGBA32 names the byte order in memory, so alpha is the fourth byte on machines of either
    // endianness and whatever format the file had.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion makes a new surface, so the loaded one is freed at once, before the check,
    // and is not leaked when the conversion fails.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return mask;
    }
    mask.w = rgba->w;
    mask.h = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found through pitch, in bytes, because a surface may pad its rows beyond 4 * w.
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            mask.alpha.push_back(row[4 * x + 3]);
        }
    }
    SDL_FreeSurface(rgba);
    return mask;
}

} // namespace

TEST(Assets, EachPlacedObjectCoversItsShadeExactly) {
    SdlLibraries sdl;
    std::vector<std::string> objects;
    for (int n = 1; n <= 7; ++n) {
        objects.push_back("p7_obj_" + std::to_string(n));
    }
    objects.push_back("p8_obj_1");
    objects.push_back("p8_obj_2");
    for (const std::string& object : objects) {
        const AlphaMask placed = alphaOf(object + ".png");
        const AlphaMask shade = alphaOf(object + "_shade.png");
        // Two pictures that both failed to load would have equal sizes of 0, so this check comes
        // first. The equal sizes asserted next let one index address the same pixel in both masks.
        ASSERT_GT(placed.w, 0) << object;
        ASSERT_EQ(placed.w, shade.w) << object;
        ASSERT_EQ(placed.h, shade.h) << object;
        // Nothing of the shade shows beside the placed object, and the shade marks all of it.
        int peeking = 0, unmarked = 0;
        for (std::size_t i = 0; i < placed.alpha.size(); ++i) {
            // The shade may be up to 8 levels more opaque than the object: 100 over 92 passes, 100
            // over 91 counts. The sum is computed as int, so 250 + 8 does not wrap.
            peeking += shade.alpha[i] > 0 && placed.alpha[i] + 8 < shade.alpha[i];
            // Faint edge pixels of the object, with alpha up to 64, may lie outside the shade;
            // stronger ones must have some shade beneath them.
            unmarked += placed.alpha[i] > 64 && shade.alpha[i] == 0;
        }
        EXPECT_EQ(peeking, 0) << object;
        EXPECT_EQ(unmarked, 0) << object;
    }
}
