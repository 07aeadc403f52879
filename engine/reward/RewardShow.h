#pragma once

#include <memory>
#include <string>

namespace sp {

class AudioEngine;
class Engine;
class Node;

/// One reward show as the game makes it: engine nodes over the whole screen whose actions and
/// particles are started when it is made and run on the show's own clock.
struct RewardShow {
    std::unique_ptr<Node> stage;
    double durationSec = 0;
    /// Loops under the show in place of the paused music; empty for none.
    std::string tune;
    /// The close button's picture; the platform puts it in the top right corner.
    std::string closePicture;
};

/// Makes the reward shows: the game's piece that the window and the page show when the game asks
/// for a rewarded video, so the engine knows nothing of what is in them.
class RewardShowMaker {
public:
    virtual ~RewardShowMaker() = default;
    /// The next show. Its sounds go to `audio`, the platform's own: they are not the game's.
    virtual RewardShow makeNext(Engine& engine, AudioEngine& audio) = 0;
};

} // namespace sp
