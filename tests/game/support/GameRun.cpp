/*
 * Runs the game in-process under a text script and turns what it prints into data that tests can
 * query. runGame collects the output, keeps each line raw and parsed as one JSON event, and
 * returns both in a GameRun; runScene does the same from a chosen scene. The GameRun methods scan
 * those events in printed order, and the free functions search a node list such as dump() returns.
 * Functions that return a vector copy what they find, while those that return a reference point
 * into the run or list, which must outlive it.
 */
#include "game/support/GameRun.h"

#include "app/StartUp.h"
#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "headless/HeadlessSession.h"
#include "headless/Screenshooter.h"
#include "headless/ScriptRunner.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "sdl/Backend.h"
#include "services/ImageHeaderLoader.h"
#include "services/MemorySettingsStore.h"
#include "services/SettingsStore.h"
#include "services/SqliteSettingsStore.h"
#include "services/TextMeasurer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace sptest {

GameRun runGame(const std::string& script, const GameRunOptions& options) {
    std::ostringstream out;
    std::ostringstream err;
    GameRun run;
    {
        // The inner block ends the session before the streams are read, so anything printed while
        // it closes still reaches the result, and a store file can be opened again by the next
        // run.
        sp::HeadlessSession session(out,
                                    {options.seed, options.storePath,
                                     options.assetsDir.empty() ? SP_ASSETS_DIR : options.assetsDir},
                                    sp::sdl::makeTextMeasurer(), &sugarplum::startUp,
                                    &sp::sdl::makeScreenshooter);
        std::function<void()> afterLaunch;
        // With nothing to prepare, afterLaunch stays an empty function and the launch goes on to
        // its usual first scene.
        if (options.startScene || !options.storedInts.empty() || !options.storedBools.empty()) {
            afterLaunch = [&] {
                for (const auto& [key, value] : options.storedInts) {
                    session.engine().store().setInt(key, value);
                }
                for (const auto& [key, value] : options.storedBools) {
                    session.engine().store().setBool(key, value);
                }
                // The scene is built only now, so its factory already finds the stored values
                // above.
                if (options.startScene) {
                    session.engine().director().runWithScene(options.startScene(session.engine()));
                }
            };
        }
        std::istringstream in(script);
        run.status = session.run(in, err, afterLaunch);
    }
    run.errors = err.str();
    std::istringstream lines(out.str());
    // Both vectors grow together, so events[i] is always parsed from lines[i].
    for (std::string line; std::getline(lines, line);) {
        run.lines.push_back(line);
        run.events.push_back(Json::parse(line));
    }
    return run;
}

GameRun runScene(std::unique_ptr<sp::Scene> (*factory)(sp::Engine&), const std::string& script,
                 GameRunOptions options) {
    options.startScene = factory;
    GameRun run = runGame(script, options);
    // EXPECT records a failure without leaving the function, so the caller still gets the run and
    // may go on to query events that are not there.
    EXPECT_EQ(run.status, 0) << run.errors;
    return run;
}

std::vector<Json> GameRun::all(const std::string& ev) const {
    std::vector<Json> found;
    for (const Json& e : events) {
        if (e["ev"].str() == ev) {
            found.push_back(e);
        }
    }
    return found;
}

std::vector<Json> GameRun::all(const std::string& ev, const std::string& key,
                               const std::string& value) const {
    std::vector<Json> found;
    for (const Json& e : all(ev)) {
        const Json& field = e[key];
        // The type is tested before str() is called, since events of one kind may hold something
        // other than a string under this key; those are skipped.
        if (std::holds_alternative<std::string>(field.value) && field.str() == value) {
            found.push_back(e);
        }
    }
    return found;
}

const Json& GameRun::dump(std::size_t index) const {
    std::size_t seen = 0;
    for (const Json& e : events) {
        // The counter moves only on dump events, because && stops at any other kind. For index 1
        // over dump, sound, dump, the first compares 0, the sound is passed over and the last
        // compares 1 and is returned.
        if (e["ev"].str() == "dump" && seen++ == index) {
            return e["nodes"];
        }
    }
    throw std::runtime_error("no dump number " + std::to_string(index));
}

std::vector<double> GameRun::soundTimes(const std::string& file) const {
    std::vector<double> times;
    for (const Json& e : all("sound", "file", file)) {
        times.push_back(e["t"].num());
    }
    return times;
}

Json GameRun::lastStored(const std::string& key) const {
    Json last;
    for (const Json& e : all("store", "key", key)) {
        // Each later write replaces the earlier one, so writes of 5 and then 8 give 8.
        last = e["value"];
    }
    return last;
}

std::vector<Json> nodesWithImage(const Json& nodes, const std::string& image) {
    std::vector<Json> found;
    for (const Json& n : nodes.array()) {
        if (std::holds_alternative<std::string>(n["image"].value) && n["image"].str() == image) {
            found.push_back(n);
        }
    }
    return found;
}

const Json& firstNode(const Json& nodes, const std::string& what,
                      const std::function<bool(const Json&)>& matches) {
    for (const Json& n : nodes.array()) {
        if (matches(n)) {
            // This is an element of the caller's list, not a copy, so nodes must not be a
            // temporary that dies before the result is used.
            return n;
        }
    }
    throw std::runtime_error("no " + what);
}

const Json& nodeWithImage(const Json& nodes, const std::string& image) {
    return firstNode(nodes, "node shows " + image, [&image](const Json& n) {
        return std::holds_alternative<std::string>(n["image"].value) && n["image"].str() == image;
    });
}

bool imageStartsWith(const Json& node, const std::string& prefix) {
    const Json& image = node["image"];
    // Searching backwards from position 0 can match only at the very start: "cup" fits "cup_2.png"
    // but not "big_cup.png". An empty prefix fits every node whose image is a string.
    return std::holds_alternative<std::string>(image.value) && image.str().rfind(prefix, 0) == 0;
}

std::vector<Json> labelsWithText(const Json& nodes, const std::string& text) {
    std::vector<Json> found;
    for (const Json& n : nodes.array()) {
        // The kind is tested first, so text is read from labels only; the text must match in full.
        if (n["kind"].str() == "label" && n["text"].str() == text) {
            found.push_back(n);
        }
    }
    return found;
}

} // namespace sptest
