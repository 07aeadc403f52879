#pragma once

#include "game/support/GameRun.h"
#include "game/support/Script.h"

#include <string>
#include <vector>

namespace sptest {

/// The times of `events`, in order.
std::vector<double> timesOf(const std::vector<Json>& events);
/// The values of `events` (store writes), in order.
std::vector<double> valuesOf(const std::vector<Json>& events);
/// Times of the writes under `key`, and their values into `values` when given.
std::vector<double> storeWrites(const GameRun& run, const std::string& key,
                                std::vector<double>* values = nullptr);
/// Times of the writes under "coin", and their values into `values` when given.
std::vector<double> coinWrites(const GameRun& run, std::vector<double>* values = nullptr);
/// Starts and stops of sounds and the scene changes from `from` to `to` (each within half a
/// frame), as "sound FILE", "stop_effects" and "scene CLASS".
std::vector<std::string> soundsAndScenes(const GameRun& run, double from, double to = 1e9);
/// The red countdown label of a dump (font "f_MYRIADPROREGULAR.ttf"); null when there is none.
const Json* findCountdown(const Json& nodes);
/// The same number of times, each within a frame of the expected one.
void expectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                const std::string& what);
/// The dumped `node`'s anchor is at `p`.
void expectAt(const Json& node, Point p, const std::string& what);

} // namespace sptest
