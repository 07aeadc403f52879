#pragma once

#include "base/Vec2.h"
#include "gate/GateLook.h"
#include "runtime/Overlay.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace sp {

class Engine;
class Label;
class Node;

/// A grown-up's gate before a link leaves the game or the grown-ups' corner opens: a sum
/// written in words ("What is two hundred and forty plus thirty-five?") whose three-digit
/// answer is typed on a number pad, so three random taps pass one time in a thousand. Three
/// wrong answers in a row close it for `kLockSeconds`. The cancel button or the back key close
/// it with nothing done. Quiet, and built from the engine's own nodes over the held game.
class ParentGate final : public Overlay {
public:
    static constexpr int kDigits = 3;
    static constexpr int kTriesBeforeLock = 3;
    static constexpr double kLockSeconds = 30.0;
    /// Keys 0 to 9 are the digits.
    static constexpr int kErase = 10;
    static constexpr int kCancel = 11;

    /// `seed` starts the gate's own random source: the game's stays untouched, so a recorded
    /// session replays the same with the gate or without it.
    ParentGate(Engine& engine, GateLook look, std::uint32_t seed);
    ~ParentGate() override;
    ParentGate(const ParentGate&) = delete;
    ParentGate& operator=(const ParentGate&) = delete;

    /// Shows the gate with a new sum; `passed` runs once the answer is typed. Asking again while
    /// it is shown replaces what waits.
    void open(std::function<void()> passed);
    bool isOpen() const { return static_cast<bool>(m_passed); }
    bool isLocked() const { return m_lockLeft > 0; }
    double lockLeft() const { return m_lockLeft; }

    bool isShown() const override { return isOpen(); }
    Node* root() override { return m_root.get(); }
    void handle(const InputEvent& event) override;
    void advance(double seconds) override;

    /// The question as shown, both lines joined by a space.
    std::string question() const;
    int answer() const { return m_answer; }
    /// What has been typed so far.
    const std::string& typed() const { return m_typed; }
    /// Where key `key` (a digit, kErase or kCancel) is on the screen.
    Vec2 keyPoint(int key) const;

private:
    static constexpr int kKeys = 12;

    int keyAt(Vec2 point) const;
    void press(int key);
    void choose(int key);
    void newQuestion();
    void showState();
    void close();
    void build();

    Engine& m_engine;
    GateLook m_look;
    std::mt19937 m_random;
    std::unique_ptr<Node> m_root;
    std::array<Label*, 2> m_question{};
    Label* m_note = nullptr;
    Node* m_pad = nullptr;
    std::array<Label*, kDigits> m_slotDigits{};
    std::array<Node*, kKeys> m_keys{};
    int m_answer = 0;
    std::string m_typed;
    int m_wrong = 0;
    double m_lockLeft = 0;
    int m_pressed = -1;
    std::function<void()> m_passed;
};

} // namespace sp
