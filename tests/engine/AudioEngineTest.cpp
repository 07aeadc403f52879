/*
 * Checks the audio engine's own bookkeeping without playing sound: which class a file belongs to,
 * how loud each class is and how long a voice line counts as playing. BackendProbe takes the
 * backend's place and records the starts and stops that reach it, while table() supplies the
 * length that times the voice line. Time moves just when a test calls advance(), so no result
 * hangs on the real clock. The last test uses the test engine's audio instead and reads its event
 * output.
 */
#include "services/AudioEngine.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using sp::SoundClass;

/// What reached the backend: each start with its class, and the classes' gains.
class BackendProbe final : public sp::AudioEngine {
public:
    struct Start {
        std::string file;
        float gain;
        SoundClass soundClass;
    };
    std::vector<Start> starts;
    int stops = 0;

protected:
    void startEffect(const std::string& file, bool, float, float, float gain,
                     SoundClass soundClass) override {
        // The gain arrives without the class's share, so the probe multiplies it in: 0.8 by 0.25
        // gives the 0.2 expected below.
        starts.push_back({file, gain * classGain(soundClass), soundClass});
    }
    void stopEffects() override { ++stops; }
    void startMusic(const std::string&, bool) override {}
    void stopMusic() override {}
};

// m_click.mp3 and m_hint.mp3 have no entry, so they fall back to the effect class.
sp::SoundTable table() {
    sp::SoundTable sounds;
    sounds.add("m_line.mp3", {SoundClass::Voice, 1.5});
    sounds.add("m_bg.mp3", {SoundClass::Music, 30});
    return sounds;
}

TEST(SoundTable, ReadsTheAssetBuildsManifestAndSkipsABadLineByNumber) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("sp-sounds-" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    // The temporary stream is closed at the end of this statement, so the whole text is written
    // before read() opens the file.
    std::ofstream(path) << ("# comment\n"
                            "m_line.mp3 voice 1.25\n"
                            "m_bg.mp3 music 34.3\n"
                            "m_click.mp3 effect 0.2\n"
                            "m_odd.mp3 sing 1\n"
                            "m_short.mp3 voice\n");
    struct Removed {
        std::string path;
        ~Removed() { std::filesystem::remove(path); }
    } removed{path};
    sptest::TestEngine t;
    const sp::SoundTable sounds = sp::SoundTable::read(path, t.platform);
    EXPECT_EQ(sounds.find("m_line.mp3").soundClass, SoundClass::Voice);
    EXPECT_DOUBLE_EQ(sounds.find("m_line.mp3").seconds, 1.25);
    // The entry is found by its bare file name; the folder in front does not matter.
    EXPECT_EQ(sounds.find("sounds/m_bg.mp3").soundClass, SoundClass::Music);
    EXPECT_EQ(sounds.find("m_click.mp3").soundClass, SoundClass::Effect);
    EXPECT_EQ(sounds.find("m_odd.mp3").soundClass, SoundClass::Effect) << "skipped";
    EXPECT_EQ(sounds.find("m_unknown.mp3").soundClass, SoundClass::Effect);
    const std::string log = t.out.str();
    EXPECT_NE(log.find("sounds.txt:5"), std::string::npos) << log;
    EXPECT_NE(log.find("sounds.txt:6"), std::string::npos) << log;
}

TEST(AudioEngine, EachClassScalesItsOwnSoundsAndGainsStayInRange) {
    BackendProbe audio;
    audio.setSounds(table());
    audio.setClassGain(SoundClass::Voice, 0.5f);
    audio.setClassGain(SoundClass::Effect, 0.25f);
    audio.setClassGain(SoundClass::Music, 2.0f);
    EXPECT_FLOAT_EQ(audio.classGain(SoundClass::Music), 1.0f);
    audio.playEffect("m_line.mp3");
    audio.playEffect("m_click.mp3", false, 1.0f, 0.0f, 0.8f);
    ASSERT_EQ(audio.starts.size(), 2u);
    EXPECT_EQ(audio.starts[0].soundClass, SoundClass::Voice);
    EXPECT_FLOAT_EQ(audio.starts[0].gain, 0.5f);
    EXPECT_EQ(audio.starts[1].soundClass, SoundClass::Effect);
    EXPECT_FLOAT_EQ(audio.starts[1].gain, 0.2f);
}

TEST(AudioEngine, AVoiceLineLastsItsLengthAndNothingNewStartsOverIt) {
    BackendProbe audio;
    audio.setSounds(table());
    audio.playEffect("m_line.mp3");
    EXPECT_TRUE(audio.isVoicePlaying());
    EXPECT_FALSE(audio.playUnlessVoice("m_hint.mp3"));
    // A click of the next touch plays beside it and does not end it.
    audio.playEffect("m_click.mp3");
    // 1.5 s is 90 frames of 1/60 s: after 89 the line still plays, and the next one ends it.
    for (int frame = 0; frame < 89; ++frame) {
        audio.advance(1.0 / 60);
    }
    EXPECT_TRUE(audio.isVoicePlaying());
    audio.advance(1.0 / 60);
    EXPECT_FALSE(audio.isVoicePlaying()) << "1.5 s to the frame";
    EXPECT_TRUE(audio.playUnlessVoice("m_hint.mp3"));
    // A stop of all effects ends a voice line at once.
    audio.playEffect("m_line.mp3");
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isVoicePlaying());
    // A line that runs out by time causes no stopEffects(), so the one stop counted is the
    // explicit one.
    EXPECT_EQ(audio.stops, 1);
}

TEST(AudioEngine, TheRunnerReportsAClassesNewGainOnlyWhenItChanges) {
    sptest::TestEngine t;
    // A class starts at gain 1.0, so setting it to that is no change.
    t.audio.setClassGain(SoundClass::Voice, 1.0f);
    EXPECT_EQ(t.out.str().find("volume"), std::string::npos);
    t.audio.setClassGain(SoundClass::Voice, 0.5f);
    EXPECT_NE(t.out.str().find(R"("ev":"volume","class":"voice","gain":0.5)"), std::string::npos)
        << t.out.str();
}

} // namespace
