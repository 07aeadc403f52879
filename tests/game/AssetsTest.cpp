// Every asset the game names is built, decodes with the libraries the window uses, and has the
// size its layout relies on.

#include "app/SplashScene.h"
#include "game/support/Harness.h"
#include "games/Play1.h"
#include "games/Play3.h"
#include "menus/Home.h"
#include "menus/Play2.h"
#include "menus/Selection1.h"
#include "scene/ParticleDef.h"
#include "scene/Scene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = SP_ASSETS_DIR;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// A whole asset name: letters, digits and underscores, then a known extension.
bool isAssetName(const std::string& s) {
    static const char* const kExtensions[] = {".png", ".jpg", ".mp3", ".plist", ".ttf", ".otf"};
    const std::size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return false;
    }
    for (std::size_t i = 0; i < dot; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(s[i])) && s[i] != '_') {
            return false;
        }
    }
    for (const char* ext : kExtensions) {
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
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::size_t open = s.find('"'); open != std::string::npos;) {
            const std::size_t close = s.find('"', open + 1);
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

struct SdlLibraries {
    SdlLibraries() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_AUDIO);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        TTF_Init();
        audioOpen = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }
    ~SdlLibraries() {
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
        sptest::Harness h;
        const auto def = sp::ParticleDef::load(p, h.engine().log());
        if (!def) {
            return name + " is not a particle definition";
        }
        if (!def->texture.empty() && !fs::is_regular_file(kAssets / def->texture)) {
            return name + " names the missing picture " + def->texture;
        }
    }
    return {};
}

} // namespace

TEST(Assets, EveryNameInTheSourcesIsBuiltAndDecodes) {
    SdlLibraries sdl;
    ASSERT_TRUE(sdl.audioOpen) << Mix_GetError();
    std::set<std::string> names = namesInSources();
    // Names the code builds from a word and a number.
    for (int n = 1; n <= 10; ++n) {
        names.insert("m_random_" + std::to_string(n) + ".mp3");
    }
    names.insert("Arial.ttf");
    ASSERT_GT(names.size(), 10u) << "the scan of the sources finds the literal names";
    for (const std::string& name : names) {
        EXPECT_EQ(checkDecodes(name), "");
    }
}

TEST(Assets, EveryPictureAndEffectTheScenesLoadIsThere) {
    SdlLibraries sdl;
    const sugarplum::SceneFactory scenes[] = {
        &sugarplum::SplashScene::createScene, &sugarplum::Home::createScene,
        &sugarplum::Selection1::createScene,  &sugarplum::Play1::createScene,
        &sugarplum::Play2::createScene,       &sugarplum::Play3::createScene};
    for (auto factory : scenes) {
        sptest::Harness h;
        auto scene = factory(h.engine());
        const std::string name = scene->layerClassName();
        h.engine().director().runWithScene(std::move(scene));
        h.tick(sptest::Harness::frames(3.0)); // pictures swapped in by the first timelines too
        for (const auto& e : h.events("log")) {
            EXPECT_NE(e["priority"].str(), "error") << name << ": " << e["text"].str();
        }
    }
}

namespace {

struct SizeRule {
    const char* name;
    float minWidth, minHeight, maxWidth, maxHeight;
};

constexpr float kFinger = 60;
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
};

} // namespace

TEST(Assets, PicturesHaveTheSizesTheirLayoutsNeed) {
    SdlLibraries sdl;
    auto size = [](const std::string& name) -> std::pair<int, int> {
        SDL_Surface* s = IMG_Load((kAssets / name).string().c_str());
        if (!s) {
            return {0, 0};
        }
        std::pair<int, int> wh{s->w, s->h};
        SDL_FreeSurface(s);
        return wh;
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
        {"p3_water.png", "p3_water_lid.png"},
        {"p3_sauce.png", "p3_sauce_lid.png"},
        {"p3_bowl_back.png", "p3_bowl_front.png"},
        {"p3_utensil_front.png", "p3_utensil_top.png"},
        {"c_home.png", "c_home_p.png"},
        {"c_btn_next.png", "c_btn_next_p.png"},
        {"h_btn_play.png", "h_btn_play_p.png"},
    };
    for (const auto& [a, b] : sameSize) {
        EXPECT_EQ(size(a), size(b)) << a << " and " << b;
    }
    // The chooser's buttons 1 to 4 keep a touch area below their top 120 points.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_GT(size("s1_btn_" + std::to_string(n) + ".png").second, 120 + kFinger);
    }
}
