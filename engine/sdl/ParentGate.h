#pragma once

#include "base/Vec2.h"
#include "platform/InputEvent.h"
#include "sdl/GateLook.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace sp {
class Engine;
class Label;
class Node;
class Sprite;
} // namespace sp

namespace sp::sdl {

/// A grown-up's gate before a link leaves the game: a sum written in words ("What is seven
/// plus eight?") and three big buttons with numbers, one of them the answer. The answer lets
/// the link through; a wrong answer, the cancel button or the back key close the gate with
/// nothing opened. Built from the engine's own nodes and drawn over the game; touches (mouse
/// or finger) press a button and a release on the same button chooses it.
class ParentGate {
public:
    /// `seed` starts the gate's own random source: the game's stays untouched, so a recorded
    /// session replays the same with the gate or without it.
    ParentGate(Engine& engine, GateLook look, std::uint32_t seed);
    ~ParentGate();
    ParentGate(const ParentGate&) = delete;
    ParentGate& operator=(const ParentGate&) = delete;

    /// Shows the gate for `link`, with a new sum.
    void open(std::string link);
    bool isOpen() const { return m_link.has_value(); }
    /// Input while the gate is open (touches and the back key; other keys do nothing). Returns
    /// the link once the answer is chosen; the gate is closed then.
    std::optional<std::string> handle(const InputEvent& event);
    /// What the window draws over the game while the gate is open; null when closed.
    Node* overlay() const { return isOpen() ? m_root.get() : nullptr; }

    const std::string& question() const;
    /// The number on answer button `index` (0 to 2, left to right) and where it is.
    int choice(int index) const { return m_choices[static_cast<std::size_t>(index)]; }
    Vec2 answerPoint(int index) const;
    int answer() const { return m_answer; }
    Vec2 cancelPoint() const;

private:
    /// Which button (0 to 2 the answers, 3 cancel) is at `point`; -1 for none.
    int buttonAt(Vec2 point) const;
    void press(int button);
    void close();
    void build();

    Engine& m_engine;
    GateLook m_look;
    std::mt19937 m_random;
    std::unique_ptr<Node> m_root;
    Label* m_question = nullptr;
    std::array<Node*, 4> m_buttons{};
    std::array<Label*, 3> m_numbers{};
    std::array<int, 3> m_choices{};
    int m_answer = 0;
    int m_pressed = -1;
    std::optional<std::string> m_link;
};

} // namespace sp::sdl
