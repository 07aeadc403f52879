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
/// Times of the writes under "coin", and their values into `values` when given.
std::vector<double> coinWrites(const GameRun& run, std::vector<double>* values = nullptr);
/// The same number of times, each within a frame of the expected one.
void expectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                const std::string& what);
/// The dumped `node`'s anchor is at `p`.
void expectAt(const Json& node, Point p, const std::string& what);

} // namespace sptest
