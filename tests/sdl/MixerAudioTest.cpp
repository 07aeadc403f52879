/*
 * Plays generated WAV files through the real mixer on SDL's dummy audio driver and looks at the
 * mixer's channels to see what was started. Effects are decoded on a worker thread: a first play
 * waits for its decode and starts when that ends, while a decoded effect starts within its call.
 * Music is loaded on the same worker, but starts at the next `advance`. The tests make the timing
 * certain by blocking the worker while they ask for plays, then releasing it and draining it
 * before they look.
 */
#include "EnvVar.h"
#include "SdlTestScene.h"

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "sdl/BackgroundWorker.h"
#include "sdl/MixerAudio.h"
#include "services/AssetResolver.h"
#include "services/ImageHeaderLoader.h"
#include "services/MemorySettingsStore.h"
#include "services/TextMeasurer.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>

namespace sp::sdltest {
namespace {

namespace fs = std::filesystem;

/// A mono 16-bit sine of `seconds`, as a WAV file.
void writeWav(const fs::path& file, double seconds) {
    constexpr std::uint32_t kRate = 22050;
    // Half a second is 11025 samples, so 22050 bytes of data; the size after "RIFF" is then 36 +
    // 22050 = 22086, the 36 being the header bytes that follow that field.
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes per second, 22050 x 2 = 44100, followed by the bytes and the bits of one sample.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // Goes through the signed type first, because converting a negative floating value
        // straight to an unsigned one is undefined. A step of 0.06 radians makes a tone of about
        // 210 Hz.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.06))));
    }
}

struct LogLines final : Logger {
    void log(LogPriority, std::string_view, std::string_view text) override {
        lines.emplace_back(text);
    }
    // Counts the lines that contain the text, not how often it occurs in them.
    int count(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    std::vector<std::string> lines;
};

/// Keeps a decoder busy until released (at the latest when it goes), so that the plays asked
/// meanwhile wait for their decode.
class DecoderHold {
public:
    explicit DecoderHold(sdl::BackgroundWorker& decoder) {
        // The shared future can be copied, and so can the job that holds it. The job has its own
        // hold on the shared state, so it may still be waking up when the promise is gone.
        decoder.post([gate = m_release.get_future().share()] { gate.wait(); });
    }
    // Must run before the worker is drained: a drain inside the hold's block would wait for a job
    // that waits for this release.
    ~DecoderHold() { m_release.set_value(); }
    DecoderHold(const DecoderHold&) = delete;
    DecoderHold& operator=(const DecoderHold&) = delete;

private:
    std::promise<void> m_release;
};

struct Channel {
    Mix_Chunk* chunk;
    int volume;
};

std::vector<Channel> playingChannels() {
    std::vector<Channel> found;
    for (int c = 0; c < sdl::MixerAudio::kChannels; ++c) {
        if (Mix_Playing(c)) {
            // A volume of -1 asks for the channel's volume without changing it.
            found.push_back({Mix_GetChunk(c), Mix_Volume(c, -1)});
        }
    }
    return found;
}

class MixerAudioTest : public ::testing::Test {
protected:
    MixerAudioTest() {
        // Long enough that a sound played once is still playing when a test looks.
        writeWav(dir.path() / "loop.wav", 0.3);
        writeWav(dir.path() / "tick.wav", 0.3);
        std::ofstream(dir.path() / "broken.mp3") << "not a sound at all";
        // Made only after the files are written and, as the members above are built first, with
        // the dummy driver already chosen.
        audio = std::make_unique<sdl::MixerAudio>(assets, log);
    }
    // Checked here and not in the constructor, where a fatal assertion cannot be used. Without a
    // device `decoder()` would dereference null.
    void SetUp() override { ASSERT_TRUE(audio->hasDevice()); }
    void play(const std::string& file, float gain = 1.0f, float pan = 0.0f) {
        // Looped, so the effect stays on its channel however long the test takes to look.
        audio->playEffect(file, true, 1.0f, pan, gain);
    }
    sdl::BackgroundWorker& decoder() { return *audio->decoder(); }
    // Effects need no further call after this: those that waited for a decode have been started by
    // the time it returns.
    void finishDecodes() { decoder().drain(); }

    EnvVar driver{"SDL_AUDIODRIVER", "dummy"};
    TempDir dir;
    LogLines log;
    AssetResolver assets{dir.path().string(), log};
    // Declared last, so it is destroyed first, while the log and the resolver it was given still
    // exist.
    std::unique_ptr<sdl::MixerAudio> audio;
};

// The stop must cancel the waiting play but neither the decode nor a later play, so one channel is
// busy after the drain.
TEST_F(MixerAudioTest, LoopedEffectStoppedBeforeItsDecodeEndsNeverStarts) {
    {
        DecoderHold hold(decoder());
        play("loop.wav");
        audio->stopAllEffects();
        // Asked after the stop: this one plays.
        play("tick.wav");
    }
    finishDecodes();
    const auto playing = playingChannels();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_TRUE(audio->holdsDecoded("loop.wav")) << "decoded all the same, for its next play";
    audio->stopAllEffects();
    play("loop.wav");
    // No drain before this look, as the decode from the first play is reused.
    EXPECT_EQ(playingChannels().size(), 1u) << "a decoded effect starts within its call";
}

TEST_F(MixerAudioTest, TwoPlaysOfAWaitingEffectPlayTwiceFromOneDecodeEachWithItsGain) {
    {
        DecoderHold hold(decoder());
        play("loop.wav", 0.5f, -1.0f);
        play("loop.wav", 1.0f, 0.5f);
        EXPECT_TRUE(playingChannels().empty());
    }
    finishDecodes();
    auto playing = playingChannels();
    ASSERT_EQ(playing.size(), 2u);
    // The same chunk on both channels shows that the two plays share one decode.
    EXPECT_EQ(playing[0].chunk, playing[1].chunk);
    std::vector<int> volumes{playing[0].volume, playing[1].volume};
    // Sorted because it does not matter which play got which channel. The pans do not show here:
    // gains of 0.5 and 1 give 64 and 128 out of 128.
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(volumes, (std::vector<int>{MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME}));
}

TEST_F(MixerAudioTest, EachClassPlaysAtItsGainAndAVoiceLineKeepsItsChannel) {
    writeWav(dir.path() / "line.wav", 0.5);
    writeWav(dir.path() / "line2.wav", 0.5);
    SoundTable table;
    // The 0.5 here does not scale the volume: the line plays at 128 x 0.25 = 32, the gain of its
    // class alone.
    table.add("line.wav", {SoundClass::Voice, 0.5});
    table.add("line2.wav", {SoundClass::Voice, 0.5});
    audio->setSounds(table);
    audio->setClassGain(SoundClass::Effect, 0.5f);
    audio->setClassGain(SoundClass::Voice, 0.25f);
    audio->playEffect("line.wav");
    play("tick.wav", 0.5f);
    finishDecodes();
    EXPECT_TRUE(Mix_Playing(sdl::MixerAudio::kVoiceChannel));
    EXPECT_EQ(Mix_Volume(sdl::MixerAudio::kVoiceChannel, -1), MIX_MAX_VOLUME / 4);
    Mix_Chunk* line = Mix_GetChunk(sdl::MixerAudio::kVoiceChannel);
    // Every other channel taken by effects: none of them takes the voice line's.
    for (int i = 0; i < sdl::MixerAudio::kChannels; ++i) {
        // Asks for more plays than there are free channels. The surplus ones neither stop the
        // earlier tick nor take the voice channel.
        play("tick.wav");
    }
    EXPECT_EQ(playingChannels().size(), static_cast<std::size_t>(sdl::MixerAudio::kChannels));
    EXPECT_EQ(Mix_GetChunk(sdl::MixerAudio::kVoiceChannel), line);
    std::vector<int> effectVolumes;
    for (int c = 1; c < sdl::MixerAudio::kChannels; ++c) {
        effectVolumes.push_back(Mix_Volume(c, -1));
    }
    // Channels from 1 up are 15: fourteen ticks at 128 x 0.5 = 64, and the first one at 128 x 0.5
    // x 0.5 = 32.
    EXPECT_EQ(std::count(effectVolumes.begin(), effectVolumes.end(), MIX_MAX_VOLUME / 2), 14);
    EXPECT_EQ(std::count(effectVolumes.begin(), effectVolumes.end(), MIX_MAX_VOLUME / 4), 1)
        << "the tick at gain 0.5, times the class's 0.5";
    // A new gain reaches the sounds playing; the music has its own.
    audio->setClassGain(SoundClass::Voice, 1.0f);
    EXPECT_EQ(Mix_Volume(sdl::MixerAudio::kVoiceChannel, -1), MIX_MAX_VOLUME);
    audio->setClassGain(SoundClass::Music, 0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    // A second voice line takes the voice channel; a stop of all effects ends it too.
    audio->playEffect("line2.wav");
    finishDecodes();
    EXPECT_TRUE(audio->isVoicePlaying());
    audio->stopAllEffects();
    EXPECT_FALSE(Mix_Playing(sdl::MixerAudio::kVoiceChannel));
    EXPECT_FALSE(audio->isVoicePlaying());
}

TEST_F(MixerAudioTest, ReleasingASceneFreesTheEffectsNotPlayingAndKeepsAPlayingOne) {
    std::stringstream events;
    EventLog eventLog(events, [] { return 0.0; });
    RecordingPlatform platform(eventLog, 1);
    MemorySettingsStore store;
    ImageHeaderLoader images;
    ApproximateTextMeasurer text;
    // The engine gets the real mixer among otherwise recorded or in-memory services, so its scene
    // change reaches the audio under test.
    Engine engine({*audio, store, platform, images, text}, dir.path().string());
    engine.director().runWithScene(Scene::create(engine));

    play("tick.wav");
    finishDecodes();
    // Leaves the tick decoded but on no channel, while the loop started next is still playing; the
    // scene change has to tell the two apart.
    audio->stopAllEffects();
    play("loop.wav");
    finishDecodes();
    ASSERT_TRUE(audio->holdsDecoded("tick.wav"));

    engine.director().replaceScene(Scene::create(engine));
    // The tick carries out the scene change, and the idle effects are freed with it.
    engine.director().tick();
    EXPECT_FALSE(audio->holdsDecoded("tick.wav"));
    EXPECT_TRUE(audio->holdsDecoded("loop.wav"));
    ASSERT_EQ(playingChannels().size(), 1u) << "the playing effect plays on";

    play("tick.wav");
    finishDecodes();
    EXPECT_TRUE(audio->holdsDecoded("tick.wav")) << "decoded again at its next play";
    EXPECT_EQ(playingChannels().size(), 2u);
}

TEST_F(MixerAudioTest, AnEffectThatCannotBePlayedIsReportedOnceByNameAndPlaysNothing) {
    // One file that is no sound, one that does not exist, and one name that leads out of the
    // assets directory.
    const std::vector<std::string> names{"broken.mp3", "missing.mp3", "../outside.mp3"};
    {
        DecoderHold hold(decoder());
        for (const auto& name : names) {
            // Two plays wait on the same failing decode and a third follows after it has failed.
            // All three together may log one line.
            play(name);
            play(name);
        }
    }
    finishDecodes();
    for (const auto& name : names) {
        play(name);
    }
    finishDecodes();
    // The decoding thread's findings reach the log at the next call.
    audio->releaseIdle();
    EXPECT_TRUE(playingChannels().empty());
    for (const auto& name : names) {
        EXPECT_EQ(log.count("cannot play " + name + ": "), 1) << name;
        EXPECT_FALSE(audio->holdsDecoded(name));
    }
}

TEST_F(MixerAudioTest, AMusicIsOpenedOffTheFrameAndPlaysAgainWithoutBeingReadAgain) {
    const double frame = 1.0 / 60;
    {
        DecoderHold hold(decoder());
        audio->playBackgroundMusic("loop.wav");
        // A frame passes while the load is held, which shows that the music is not opened on the
        // calling thread instead.
        audio->advance(frame);
        EXPECT_FALSE(Mix_PlayingMusic()) << "it waits for its load";
    }
    finishDecodes();
    audio->advance(frame);
    EXPECT_TRUE(Mix_PlayingMusic()) << "at the first frame after its load";
    {
        DecoderHold hold(decoder());
        audio->playBackgroundMusic("loop.wav");
        EXPECT_TRUE(Mix_PlayingMusic()) << "the same music again: nothing to load";
        // Replaced before its load ends, a music never plays.
        audio->playBackgroundMusic("tick.wav");
        audio->playBackgroundMusic("broken.mp3");
        EXPECT_FALSE(Mix_PlayingMusic());
    }
    finishDecodes();
    audio->advance(frame);
    EXPECT_FALSE(Mix_PlayingMusic());
    // Reported once, and the failure does not bring back the tick it replaced.
    EXPECT_EQ(log.count("cannot play broken.mp3: "), 1);
    {
        DecoderHold hold(decoder());
        audio->playBackgroundMusic("tick.wav");
        // Cancels the start but not the load, so the music is there for the play at the end of the
        // test, which begins without an `advance`.
        audio->stopBackgroundMusic();
    }
    finishDecodes();
    audio->advance(frame);
    EXPECT_FALSE(Mix_PlayingMusic()) << "stopped before its load ended";
    audio->playBackgroundMusic("tick.wav");
    EXPECT_TRUE(Mix_PlayingMusic()) << "kept all the same, for its next play";
}

// No hold and no drain, so the worker may be at any point in the queue when the audio is
// destroyed.
TEST_F(MixerAudioTest, DestroyedWithDecodesWaitingItStopsCleanly) {
    for (const char* name : {"loop.wav", "tick.wav", "broken.mp3"}) {
        play(name);
        play(name, 0.3f);
    }
    // Whichever decode is under way finishes and may start its plays; the rest are dropped,
    // all before the mixer closes (the sanitizers would see a use after it).
    audio.reset();
}

// Stands outside the fixture, whose set-up demands a device. The calls below must all cope with
// there being no worker.
TEST(MixerAudioSilentTest, WithoutADeviceNothingIsDecodedAndOneWarningSaysSo) {
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    TempDir dir;
    writeWav(dir.path() / "loop.wav", 0.1);
    LogLines log;
    AssetResolver assets(dir.path().string(), log);
    sdl::MixerAudio audio(assets, log);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(audio.decoder(), nullptr);
    audio.playEffect("loop.wav", true, 1.0f, 0.0f, 1.0f);
    audio.releaseIdle();
    audio.stopAllEffects();
    EXPECT_FALSE(audio.holdsDecoded("loop.wav"));
    // Exactly one line even after a play, a release and a stop: the warning comes from the missing
    // device and is not repeated for each call.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("no audio device, playing silent", 0), 0u) << log.lines[0];
}

} // namespace
} // namespace sp::sdltest
