/*
 * Reduces the events of a run to plain lists of times, values and names, and compares such lists
 * and dumped positions with a tolerance. The write helpers build on GameRun::all, so their times
 * and values share the order of the events.
 */
#include "game/support/RunChecks.h"

#include <gtest/gtest.h>

namespace sptest {

std::vector<double> timesOf(const std::vector<Json>& events) {
    std::vector<double> times;
    for (const Json& e : events) {
        times.push_back(e["t"].num());
    }
    return times;
}

std::vector<double> valuesOf(const std::vector<Json>& events) {
    std::vector<double> values;
    for (const Json& e : events) {
        values.push_back(e["value"].num());
    }
    return values;
}

std::vector<double> storeWrites(const GameRun& run, const std::string& key,
                                std::vector<double>* values) {
    std::vector<Json> writes = run.all("store", "key", key);
    if (values) {
        const std::vector<double> written = valuesOf(writes);
        // Appends, so a vector that already holds values keeps them in front.
        values->insert(values->end(), written.begin(), written.end());
    }
    return timesOf(writes);
}

std::vector<double> coinWrites(const GameRun& run, std::vector<double>* values) {
    return storeWrites(run, "coin", values);
}

std::vector<std::string> soundsAndScenes(const GameRun& run, double from, double to) {
    std::vector<std::string> seen;
    for (const Json& e : run.events) {
        const double t = e["t"].num();
        const std::string ev = e["ev"].str();
        // The half-frame margin, about 0.0083 s, keeps an event on the boundary frame despite
        // rounding: with from at 2.0, 1.995 is kept and 1.99 is skipped.
        if (t < from - kFrameSec / 2 || t > to + kFrameSec / 2) {
            continue;
        }
        if (ev == "sound") {
            seen.push_back("sound " + e["file"].str());
        } else if (ev == "stop_effects") {
            seen.push_back(ev);
        } else if (ev == "scene") {
            seen.push_back("scene " + e["class"].str());
        }
    }
    return seen;
}

const Json* findCountdown(const Json& nodes) {
    for (const Json& n : nodes.array()) {
        if (n["kind"].str() == "label" && n["font"].str() == "f_MYRIADPROREGULAR.ttf") {
            // Points into nodes, so it is valid only as long as that list is.
            return &n;
        }
    }
    return nullptr;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                const std::string& what) {
    // A size mismatch leaves this function here, before the loop could index past the shorter
    // list; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], kFrameSec) << what << " #" << i;
    }
}

void expectAt(const Json& node, Point p, const std::string& what) {
    EXPECT_NEAR(node["x"].num(), p.x, 1e-3) << what;
    EXPECT_NEAR(node["y"].num(), p.y, 1e-3) << what;
}

} // namespace sptest
