#pragma once

#include "shell/SceneFactory.h"

#include <span>
#include <string_view>

namespace sugarplum {

/// A scene class by the name the runner reports, and its factory.
struct SceneEntry {
    std::string_view className;
    SceneFactory createScene;
};

/// Every class the shared frame serves (the chooser and the activities), in the order of its
/// rules: the scenes the monkey, the fuzzer and the benchmarks start in.
std::span<const SceneEntry> sceneTable();

} // namespace sugarplum
