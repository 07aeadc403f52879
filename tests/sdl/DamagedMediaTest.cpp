// Every picture and sound of the game, cut to 64 bytes and garbled, given to the window's
// decoders in-process: each ends quickly with its error and the placeholder (or silence), and
// what the decoders print stays small.
#include "EnvVar.h"
#include "SdlTestScene.h"

#include "sdl/BackgroundWorker.h"
#include "sdl/MixerAudio.h"
#include "sdl/PictureDecoder.h"
#include "sdl/SdlImageLoader.h"
#include "services/AssetResolver.h"
#include "services/FileBytes.h"
#include "services/PictureCheck.h"
#include "services/SoundCheck.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <unistd.h>

namespace sp::sdltest {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

struct Damage {
    const char* name;
    Bytes (*apply)(Bytes, std::mt19937&);
};

const Damage kDamages[] = {
    {"cut to 64 bytes",
     [](Bytes b, std::mt19937&) {
         b.resize(std::min<std::size_t>(b.size(), 64));
         return b;
     }},
    {"garbled",
     // Random bytes over a twentieth of it, past the first 64.
     [](Bytes b, std::mt19937& random) {
         for (std::size_t n = 0; b.size() > 64 && n < b.size() / 20; ++n) {
             b[64 + random() % (b.size() - 64)] = static_cast<std::uint8_t>(random());
         }
         return b;
     }},
};

std::vector<std::string> gameFiles(const std::vector<std::string>& extensions) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SP_ASSETS_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

/// Standard error goes to a file while it lives; `text()` is what was printed.
class CapturedStderr {
public:
    CapturedStderr() : m_file(std::tmpfile()) {
        std::fflush(stderr);
        m_saved = dup(2);
        dup2(fileno(m_file), 2);
    }
    ~CapturedStderr() {
        restore();
        std::fclose(m_file);
    }
    std::string text() {
        restore();
        std::string all;
        std::rewind(m_file);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;) {
            all.append(buffer, n);
        }
        return all;
    }

private:
    void restore() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, 2);
            close(m_saved);
            m_saved = -1;
        }
    }
    std::FILE* m_file;
    int m_saved = -1;
};

struct LogLines final : Logger {
    void log(LogPriority, std::string_view, std::string_view text) override {
        lines.emplace_back(text);
    }
    std::vector<std::string> lines;
};

// The checks must pass every file of the game as it is built, or it would lose a picture.
TEST(DamagedMedia, EveryGameFilePassesItsCheckWhole) {
    const auto pictures = gameFiles({".png", ".jpg"});
    const auto sounds = gameFiles({".mp3"});
    ASSERT_GT(pictures.size(), 200u);
    ASSERT_GT(sounds.size(), 30u);
    for (const auto& name : pictures) {
        const PictureCheck check =
            checkPicture(*readFileBytes(std::string(SP_ASSETS_DIR) + "/" + name));
        EXPECT_TRUE(check.size && check.problem.empty()) << name << ": " << check.problem;
    }
    for (const auto& name : sounds) {
        EXPECT_EQ(checkSound(*readFileBytes(std::string(SP_ASSETS_DIR) + "/" + name)), "") << name;
    }
}

TEST(DamagedMedia, EachDamagedPictureEndsWithItsErrorAndThePlaceholder) {
    TempDir dir;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::mt19937 random(25);
    std::size_t cases = 0;
    CapturedStderr err;
    {
        sdl::SdlImageLoader loader(renderer);
        for (const auto& name : gameFiles({".png", ".jpg"})) {
            const Bytes whole = *readFileBytes(std::string(SP_ASSETS_DIR) + "/" + name);
            for (const Damage& damage : kDamages) {
                SCOPED_TRACE(name + " " + damage.name);
                const fs::path file = dir.path() / (std::to_string(cases++) + "-" + name);
                writeBytes(file, damage.apply(whole, random));
                std::string problem;
                SDL_Surface* decoded = sdl::decodePicture(file.string(), problem);
                EXPECT_EQ(decoded, nullptr);
                EXPECT_FALSE(problem.empty());
                SDL_FreeSurface(decoded);
                // It keeps its header's size, if any, and has no texture: the renderer draws
                // the placeholder.
                if (auto image = loader.load(file.string())) {
                    auto* picture = dynamic_cast<sdl::SdlPicture*>(image->pixels.get());
                    ASSERT_NE(picture, nullptr);
                    EXPECT_EQ(picture->texture(), nullptr);
                }
            }
        }
    }
    const std::string printed = err.text();
    EXPECT_LT(printed.size(), 64u * 1024) << printed.substr(0, 2000);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST(DamagedMedia, EachDamagedSoundIsRefusedByNameAndPlaysNothing) {
    EnvVar driver{"SDL_AUDIODRIVER", "dummy"};
    TempDir dir;
    std::mt19937 random(25);
    std::vector<std::string> damaged;
    for (const auto& name : gameFiles({".mp3"})) {
        const Bytes whole = *readFileBytes(std::string(SP_ASSETS_DIR) + "/" + name);
        for (const Damage& damage : kDamages) {
            damaged.push_back(std::to_string(damaged.size()) + "-" + name);
            writeBytes(dir.path() / damaged.back(), damage.apply(whole, random));
        }
    }
    LogLines log;
    AssetResolver assets{dir.path().string(), log};
    CapturedStderr err;
    {
        sdl::MixerAudio audio(assets, log);
        ASSERT_TRUE(audio.hasDevice());
        for (const auto& name : damaged) {
            audio.playEffect(name, false, 1, 0, 1);
        }
        audio.decoder()->drain();
        // The decoding thread's findings reach the log at the next call.
        audio.releaseIdle();
        // A cut sound is refused by name, once. A garbled one is refused too, or, where its
        // frame headers survived, decoded: the decoder makes its damaged frames silent.
        int refused = 0;
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            const std::string& name = damaged[i];
            const auto reports = std::count_if(log.lines.begin(), log.lines.end(), [&](auto& l) {
                return l.find("cannot play " + name + ": ") != std::string::npos;
            });
            const bool cut = i % 2 == 0;
            EXPECT_EQ(reports, cut ? 1 : reports > 0) << name;
            if (reports > 0) {
                EXPECT_FALSE(audio.holdsDecoded(name)) << name;
                ++refused;
            }
        }
        EXPECT_GT(refused, static_cast<int>(damaged.size()) * 3 / 4);
        // Music is checked the same way.
        audio.playBackgroundMusic(damaged.front(), true);
        EXPECT_FALSE(Mix_PlayingMusic());
    }
    const std::string printed = err.text();
    EXPECT_LT(printed.size(), 64u * 1024) << printed.substr(0, 2000);
}

} // namespace
} // namespace sp::sdltest
