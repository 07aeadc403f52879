// The monkey: a seeded random player in every scene of the scene table. Its script is made line
// by line as the runner reads it, from what the game shows at that moment, so a failure is
// replayed exactly by its seed (and the script it wrote).
//
// SUGARPLUM_MONKEY_SECONDS sets the game seconds of play over all scenes (default 360),
// SUGARPLUM_MONKEY_SEED the first seed (default 1). SUGARPLUM_MONKEY_KEEP keeps every run's script
// and the events it printed, so two builds can be compared run by run.

#include "app/SceneTable.h"
#include "app/StartUp.h"
#include "game/support/StoredValueRanges.h"
#include "headless/HeadlessSession.h"
#include "menus/home/Home.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "sdl/Backend.h"
#include "services/SqliteSettingsStore.h"
#include "services/TextMeasurer.h"
#include "shell/SettingsKeys.h"
#include "support/Json.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct MonkeyStart {
    std::string name;
    /// Null: the game's own launch, from the splash.
    sugarplum::SceneFactory factory;
};

/// The launch, the home menu, and every class of the scene table: a scene that lands later is
/// played as soon as it is in the table.
std::vector<MonkeyStart> monkeyStarts() {
    std::vector<MonkeyStart> starts{{"Launch", nullptr}, {"Home", &sugarplum::Home::createScene}};
    for (const sugarplum::SceneEntry& rules : sugarplum::sceneTable()) {
        starts.push_back({std::string(rules.className), rules.createScene});
    }
    return starts;
}

// gtest names a case by this rather than by its bytes.
void PrintTo(const MonkeyStart& start, std::ostream* out) {
    *out << start.name;
}

long long envNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : fallback;
}

/// Game seconds of one run; a start gets as many runs as its share of the budget holds.
constexpr double kRunSec = 15.0;
/// The longest the end of a fade may take before the monkey calls the scene stuck.
constexpr int kSettleFrames = 60 * 30;

/// The random player's script. Each line is made when the runner asks for the next one, that
/// is after the previous line has run.
class MonkeyScript final : public std::streambuf {
public:
    MonkeyScript(sp::Engine& engine, std::uint32_t seed, double playSec)
        : m_engine(engine), m_random(seed), m_playSec(playSec) {}

    const std::string& transcript() const { return m_transcript; }
    /// Input commands sent (frames and waits not counted).
    long long inputs() const { return m_inputs; }
    /// What the monkey found wrong while playing.
    const std::vector<std::string>& failures() const { return m_failures; }

protected:
    int_type underflow() override {
        m_line = nextLine();
        if (m_line.empty()) {
            return traits_type::eof();
        }
        m_transcript += m_line;
        setg(m_line.data(), m_line.data(), m_line.data() + m_line.size());
        return traits_type::to_int_type(m_line[0]);
    }

private:
    enum class Phase { Play, Settle, AfterBack, Done };

    int pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    sp::Director& director() { return m_engine.director(); }
    std::string runningClass() {
        sp::Scene* scene = director().runningScene();
        return scene ? scene->layerClassName() : std::string();
    }

    static std::string point(sp::Vec2 p) {
        std::ostringstream out;
        out << std::lround(p.x * 10) / 10.0 << ' ' << std::lround(p.y * 10) / 10.0;
        return out.str();
    }

    sp::Vec2 randomPoint() {
        return {static_cast<float>(pick(10961)) / 10.0f, static_cast<float>(pick(6401)) / 10.0f};
    }

    /// Mostly a point on something the running scene shows, so buttons and items get hit.
    sp::Vec2 target() {
        std::vector<sp::Vec2> centres;
        if (sp::Scene* scene = director().runningScene(); scene && chance(80)) {
            scene->visitInDrawOrder([&](sp::Node& node) {
                const sp::Size size = node.contentSize();
                if (!node.isShown() || size.width <= 0 || size.height <= 0 ||
                    node.kind() == sp::NodeKind::Scene || node.kind() == sp::NodeKind::Layer) {
                    return;
                }
                const float fx = static_cast<float>(pick(101)) / 100.0f;
                const float fy = static_cast<float>(pick(101)) / 100.0f;
                centres.push_back(node.nodeToWorld().apply(
                    {size.width * (0.25f + fx / 2), size.height * (0.25f + fy / 2)}));
            });
        }
        std::erase_if(centres, [](sp::Vec2 p) {
            return !(p.x >= 0 && p.x <= 1096 && p.y >= 0 && p.y <= 640);
        });
        return centres.empty() ? randomPoint() : centres[pick(static_cast<int>(centres.size()))];
    }

    std::string nextLine() {
        if (m_queue.empty()) {
            makeLines();
        }
        if (m_queue.empty()) {
            return {};
        }
        std::string line = m_queue.front() + "\n";
        m_queue.pop_front();
        return line;
    }

    void input(const std::string& line) {
        m_queue.push_back(line);
        ++m_inputs;
    }

    void makeLines() {
        if (m_phase == Phase::Play && director().time() >= m_playSec) {
            m_phase = Phase::Settle;
        }
        if (m_phase == Phase::Play) {
            play();
        } else if (m_phase != Phase::Done) {
            settle();
        }
    }

    void play() {
        const int roll = pick(100);
        if (roll < 28) {
            input("tap " + point(target()));
            m_held = false;
        } else if (roll < 46) {
            const sp::Vec2 from = target();
            const sp::Vec2 to = chance(50) ? target() : randomPoint();
            input("drag " + point(from) + " " + point(to) + " " + std::to_string(1 + pick(24)));
            m_held = false;
        } else if (roll < 52) {
            // A finger put down and left there, or put down again on top of itself.
            input("down " + point(target()));
            m_held = true;
        } else if (roll < 58) {
            input("move " + point(m_held && chance(50) ? target() : randomPoint()));
        } else if (roll < 63) {
            input("up " + point(chance(50) ? target() : randomPoint()));
            m_held = false;
        } else if (roll < 65) {
            // Rare, so most of a run is spent in the scene it reaches rather than at home.
            if (chance(40)) {
                input("back");
            }
        } else if (roll < 71) {
            input("background");
            m_queue.push_back("frames " + std::to_string(pick(40)));
            if (chance(80)) {
                input("foreground");
            } else {
                m_background = true;
            }
        } else if (roll < 72) {
            if (m_background) {
                input("foreground");
                m_background = false;
            }
        } else if (roll < 74) {
            static const char* const kKeys[] = {"space", "enter", "a", "q"};
            input(std::string("key ") + kKeys[pick(4)]);
        } else if (roll < 76) {
            static const char* const kResponses[] = {"video_watched", "", "cancelled", "x"};
            input(std::string("reward ") + kResponses[pick(4)]);
        } else {
            // Gaps from no frame at all to two seconds.
            static const int kGaps[] = {0, 0, 1, 1, 2, 3, 5, 10, 20, 30, 60, 120};
            m_queue.push_back("frames " + std::to_string(kGaps[pick(12)]));
        }
    }

    /// Lets every fade end, then the back key must reach the home menu from wherever play ended.
    void settle() {
        if (m_background) {
            input("foreground");
            m_background = false;
            return;
        }
        if (m_held) {
            input("up " + point(randomPoint()));
            m_held = false;
            return;
        }
        const std::string running = runningClass();
        // The rewarded-video scene returns to its shop by itself.
        if (director().isTransitioning() || running == "Reward_Video") {
            if (++m_settleFrames > kSettleFrames) {
                m_failures.push_back("still in a fade or a pushed scene after 30 s: " + running);
                m_phase = Phase::Done;
                return;
            }
            m_queue.push_back("frames 1");
            return;
        }
        if (m_phase == Phase::AfterBack) {
            if (running != "Home") {
                m_failures.push_back("the back key in " + m_backFrom + " led to " + running +
                                     ", not Home");
            }
            m_phase = Phase::Done;
            return;
        }
        if (running == "Home") {
            m_phase = Phase::Done;
            return;
        }
        m_backFrom = running;
        m_phase = Phase::AfterBack;
        input("back");
    }

    sp::Engine& m_engine;
    std::mt19937 m_random;
    double m_playSec;
    Phase m_phase = Phase::Play;
    std::deque<std::string> m_queue;
    std::string m_line;
    std::string m_transcript;
    std::vector<std::string> m_failures;
    std::string m_backFrom;
    long long m_inputs = 0;
    int m_settleFrames = 0;
    bool m_held = false;
    bool m_background = false;
};

struct QuietLogger final : sp::Logger {
    void log(sp::LogPriority priority, std::string_view, std::string_view text) override {
        if (priority == sp::LogPriority::Error) {
            errors.emplace_back(text);
        }
    }
    std::vector<std::string> errors;
};

/// What a player could have left in the store: coins, a cake phase, a table, some purchases.
void seedStore(const fs::path& path, std::mt19937& random) {
    QuietLogger logger;
    sp::SqliteSettingsStore store(path, logger);
    const int coins[] = {0, 40, 1000, 100000};
    store.setInt(sugarplum::keys::kCoin, coins[random() % 4]);
    store.setInt(sugarplum::keys::kCakePart, static_cast<int>(random() % 3));
    store.setInt(sugarplum::keys::kTableTool, static_cast<int>(random() % 7));
    const int wardrobe[] = {100, 300, 400, 250};
    for (int n = 1; n <= 4; ++n) {
        if (random() % 3 == 0) {
            store.setInt(sugarplum::keys::dress(n), wardrobe[n - 1]);
        }
    }
    const int stickers[] = {500, 300, 700, 1000};
    for (int n = 1; n <= 8; ++n) {
        if (random() % 3 == 0) {
            store.setInt(sugarplum::keys::sticker(n), stickers[(n - 1) % 4]);
        }
    }
}

struct Reported {
    std::string type;
    double value;
};

/// Every row of the store file, checked against the table of ranges.
void checkStoreFile(const fs::path& path, std::vector<std::string>& failures) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        failures.push_back("cannot read the store file back");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &rows, nullptr);
    while (rows && sqlite3_step(rows) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        const std::string wrong =
            sptest::checkStoredValue(key, type, sqlite3_column_double(rows, 2));
        if (!wrong.empty()) {
            failures.push_back("in the store file: " + wrong);
        }
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
}

struct RunResult {
    long long inputs = 0;
    long long writes = 0;
    double gameSec = 0;
    std::vector<std::string> failures;
    std::string transcript;
    std::string events;
};

RunResult runMonkey(const MonkeyStart& start, std::uint32_t seed, double playSec,
                    const fs::path& dir) {
    RunResult result;
    const fs::path storePath = dir / ("monkey-" + start.name + "-" + std::to_string(seed) + ".db");
    std::mt19937 storeRandom(seed);
    seedStore(storePath, storeRandom);

    std::ostringstream out;
    std::ostringstream err;
    int status = 0;
    {
        sp::HeadlessSession session(out, {seed, storePath.string(), SP_ASSETS_DIR},
                                    sp::sdl::makeTextMeasurer(), &sugarplum::startUp, {});
        MonkeyScript script(session.engine(), seed * 1000 + 7, playSec);
        std::istream in(&script);
        std::function<void()> afterLaunch;
        if (start.factory) {
            afterLaunch = [&] {
                session.engine().director().runWithScene(start.factory(session.engine()));
            };
        }
        status = session.run(in, err, afterLaunch);
        result.inputs = script.inputs();
        result.gameSec = session.engine().director().time();
        result.failures = script.failures();
        result.transcript = script.transcript();
    }
    result.events = out.str();
    if (status != 0) {
        result.failures.push_back("status " + std::to_string(status) + ": " + err.str());
    }

    // Every line valid, no error logged, every reported write in range and found again.
    std::map<std::string, Reported> reported;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        sptest::Json event;
        try {
            event = sptest::Json::parse(line);
        } catch (const std::exception& e) {
            result.failures.push_back("not a JSON line: " + line);
            continue;
        }
        const std::string ev = event["ev"].str();
        if (ev == "log" && event["priority"].str() == "error") {
            result.failures.push_back("error logged: " + line);
        } else if (ev == "store") {
            const std::string& type = event["type"].str();
            const double value =
                type == "bool" ? (event["value"].boolean() ? 1 : 0) : event["value"].num();
            const std::string wrong = sptest::checkStoredValue(event["key"].str(), type, value);
            if (!wrong.empty()) {
                result.failures.push_back("written: " + wrong);
            }
            reported[event["key"].str()] = {type, value};
            ++result.writes;
        }
    }

    QuietLogger logger;
    {
        sp::SqliteSettingsStore reopened(storePath, logger);
        for (const auto& [key, written] : reported) {
            double found = 0;
            if (written.type == "int") {
                found = reopened.getInt(key, -1);
            } else if (written.type == "float") {
                found = reopened.getFloat(key, NAN);
            } else {
                found = reopened.getBool(key, written.value == 0) ? 1 : 0;
            }
            // Floats are reported with three decimals.
            if (!(std::fabs(found - written.value) <= 0.0005)) {
                result.failures.push_back("reported \"" + key +
                                          "\" = " + std::to_string(written.value) + ", stored " +
                                          std::to_string(found));
            }
        }
    }
    for (const std::string& e : logger.errors) {
        result.failures.push_back("reopening the store: " + e);
    }
    checkStoreFile(storePath, result.failures);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(storePath.string() + suffix, ignored);
    }
    return result;
}

class Monkey : public ::testing::TestWithParam<MonkeyStart> {};

TEST_P(Monkey, PlaysWithoutFaultAndTheBackKeyLeadsHome) {
    const MonkeyStart& start = GetParam();
    const double budget = static_cast<double>(envNumber("SUGARPLUM_MONKEY_SECONDS", 360));
    const auto firstSeed = static_cast<std::uint32_t>(envNumber("SUGARPLUM_MONKEY_SEED", 1));
    const double share = budget / static_cast<double>(monkeyStarts().size());
    // A run may end early (the exit dialog's "yes"): runs go on, each with the next seed,
    // until the share of game time is played.
    const double playSec = std::min(kRunSec, share);
    const int maxRuns = static_cast<int>(std::ceil(share / playSec)) * 4;

    const fs::path dir = fs::path(testing::TempDir()) / ("sp-monkey-" + std::to_string(getpid()));
    fs::create_directories(dir);
    long long inputs = 0;
    long long writes = 0;
    double gameSec = 0;
    int runs = 0;
    for (; gameSec < share - 1e-9 && runs < maxRuns; ++runs) {
        const int r = runs;
        const std::uint32_t seed = firstSeed + static_cast<std::uint32_t>(r);
        const RunResult result = runMonkey(start, seed, playSec, dir);
        inputs += result.inputs;
        writes += result.writes;
        gameSec += result.gameSec;
        if (std::getenv("SUGARPLUM_MONKEY_KEEP")) {
            std::ofstream(dir / (start.name + "-seed-" + std::to_string(seed) + ".script"))
                << result.transcript;
            std::ofstream(dir / (start.name + "-seed-" + std::to_string(seed) + ".events"))
                << result.events;
        }
        if (!result.failures.empty()) {
            const fs::path script =
                dir / (start.name + "-seed-" + std::to_string(seed) + ".script");
            std::ofstream(script) << result.transcript;
            std::string found;
            for (std::size_t i = 0; i < result.failures.size() && i < 10; ++i) {
                found += "\n  " + result.failures[i];
            }
            ADD_FAILURE() << start.name << ", seed " << seed << " (SUGARPLUM_MONKEY_SEED=" << seed
                          << "), script kept as " << script.string() << ":" << found;
        }
    }
    std::cout << "monkey " << start.name << ": " << runs << " runs, " << inputs << " inputs, "
              << gameSec << " game seconds, " << writes << " reported writes\n";
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Monkey, ::testing::ValuesIn(monkeyStarts()),
                         [](const ::testing::TestParamInfo<MonkeyStart>& info) {
                             return info.param.name;
                         });

} // namespace
