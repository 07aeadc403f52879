#pragma once

#include "base/Vec2.h"
#include "reward/RewardShow.h"
#include "runtime/Overlay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sp {

class AudioEngine;
class Engine;
class Sprite;

/// The platform's rewarded video: a reward show of the game's own over the held game. Watched to
/// its end it reports "video_watched" to the running scene; closed early (its close button or
/// the back key), "closed". The music pauses under it and its tune plays at the music's level;
/// while the application is in the background the show waits.
class RewardShowHost final : public Overlay {
public:
    static constexpr const char* kWatched = "video_watched";
    static constexpr const char* kClosed = "closed";

    /// Joins `engine`'s overlays until destroyed. `audio` plays the show (the platform's own, not
    /// recorded as the game's); both outlive the host.
    RewardShowHost(Engine& engine, AudioEngine& audio, std::unique_ptr<RewardShowMaker> maker);
    ~RewardShowHost() override;
    RewardShowHost(const RewardShowHost&) = delete;
    RewardShowHost& operator=(const RewardShowHost&) = delete;

    /// Starts the next show; false while one is on (the request waits for that one's outcome).
    bool start();

    bool isShown() const override { return m_root != nullptr; }
    Node* root() override { return m_root.get(); }
    void handle(const InputEvent& event) override;
    void advance(double seconds) override;

    /// The show's seconds so far and its length.
    double elapsed() const { return m_elapsed; }
    double duration() const { return m_duration; }
    /// The middle of the close button.
    Vec2 closePoint() const;
    /// How many shows have ended so far.
    int showsEnded() const { return m_ended; }
    /// Told each outcome as it is reported (a recording writes it as the runner's `reward`).
    void setOutcomeListener(std::function<void(const std::string& outcome)> listener) {
        m_outcomeListener = std::move(listener);
    }

private:
    bool onClose(Vec2 point) const;
    void finish(const char* outcome);

    Engine& m_engine;
    AudioEngine& m_audio;
    std::unique_ptr<RewardShowMaker> m_maker;
    std::unique_ptr<Node> m_root;
    Sprite* m_close = nullptr;
    double m_elapsed = 0;
    double m_duration = 0;
    std::uint64_t m_frame = 0;
    bool m_pressed = false;
    int m_ended = 0;
    std::function<void(const std::string&)> m_outcomeListener;
};

} // namespace sp
