#pragma once

#include "reward/RewardShow.h"

#include <memory>

namespace sugarplum {

/// The reward shows behind the coin store's video button: short cartoons of the game's own
/// pictures, particles, voices and tune, each ending in a shower of coins. They take turns; the
/// next one's number is kept under "Reward_Show".
class RewardShows final : public sp::RewardShowMaker {
public:
    static constexpr int kShows = 3;
    static constexpr double kShowSec = 18.0;

    sp::RewardShow makeNext(sp::Engine& engine, sp::AudioEngine& audio) override;
    /// Show `number` (0 to kShows - 1), leaving the store alone.
    static sp::RewardShow make(int number, sp::Engine& engine, sp::AudioEngine& audio);
};

std::unique_ptr<sp::RewardShowMaker> makeRewardShows();

} // namespace sugarplum
