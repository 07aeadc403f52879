#pragma once

#include <string>
#include <vector>

namespace sp {
class Label;
class Node;
class ParticleSystem;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Shared effects: each starts actions on the nodes it is given and returns at once, so
/// removing or cleaning up those nodes stops the effect.
class MyClass {
public:
    MyClass() = delete;

    /// Pulses forever: scale to 1.0 over 0.3 s, then to 0.9 over 0.3 s.
    static void ScaleTo(sp::Node* node);
    /// Greys out: tint to (128, 128, 128) over 0.2 s.
    static void TintTo(sp::Node* node);
    /// Undoes the grey-out: tint to white over 0.2 s.
    static void TintOut(sp::Node* node);
    /// Blinks forever: open 0.2 s, closed 0.2 s, open 1.0 s, closed 0.2 s.
    static void eyeOpenClose(sp::Sprite* eyes, const std::string& openImage,
                             const std::string& closedImage);
    /// A 1.0 s sparkle with "m_sparking.mp3" and a random praise line among the first `n`.
    static void Sparking(sp::ParticleSystem* sparkle, int n);
    /// The same with a praise line picked at random from `praiseLines`; an empty one is
    /// silent.
    static void Sparking(sp::ParticleSystem* sparkle, std::vector<std::string> praiseLines);
    /// The first `n` of the shared praise lines, "m_random_1.mp3" on (ten in all).
    static std::vector<std::string> randomPraise(int n);
    /// The fanfare and burst now; 3.0 s later the panel drops to the centre with a 15-point
    /// overshoot (at rest 5.2 s after the call) and the level bookkeeping runs.
    static void levelComplete(sp::Node* panel, sp::ParticleSystem* burst);
    /// The coin flies to the counter in 0.5 s; the label shows `balance` when it arrives.
    static void coins(sp::Sprite* coin, sp::Label* countLabel, int balance);
    /// The purchase dialog slides in from below the screen.
    static void buyCoins(sp::Node* dialog);
    /// Brings `incoming` down from above the screen and sends `outgoing` away downwards.
    static void miniGameBtn(sp::Node* incoming, sp::Node* outgoing);
};

} // namespace sugarplum
