// Scripts of any bytes, run by the headless runner on the real game: no sanitizer report, an
// exit status of the contract, and every printed line a JSON object in UTF-8. The first byte
// picks where the game starts (the launch, the home menu or a class of the scene table), so
// every scene is reached without a long way there.

#include "app/SceneTable.h"
#include "app/StartUp.h"
#include "base/Utf8.h"
#include "headless/HeadlessSession.h"
#include "menus/home/Home.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "services/TextMeasurer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Ten game seconds an input: enough for every scene change, short enough for many inputs.
constexpr long long kFrameLimit = 600;

std::string assetsDir() {
    const char* dir = std::getenv("SUGARPLUM_FUZZ_ASSETS");
    return dir && *dir ? dir : SP_FUZZ_ASSETS;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_script: %s\n", what.c_str());
    std::abort();
}

} // namespace

/// The start a byte picks: null for the launch.
sugarplum::SceneFactory startFor(std::uint8_t byte) {
    const auto table = sugarplum::sceneTable();
    const std::size_t pick = byte % (table.size() + 2);
    if (pick == 0) {
        return nullptr;
    }
    return pick == 1 ? &sugarplum::Home::createScene : table[pick - 2].createScene;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const sugarplum::SceneFactory start = startFor(data[0]);
    std::istringstream script(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::ostringstream out;
    std::ostringstream err;
    int status = 0;
    {
        sp::HeadlessOptions options;
        options.assetsDir = assetsDir();
        options.frameLimit = kFrameLimit;
        sp::HeadlessSession session(out, options, std::make_unique<sp::ApproximateTextMeasurer>(),
                                    &sugarplum::startUp, {});
        std::function<void()> afterLaunch;
        if (start) {
            afterLaunch = [&] {
                session.engine().director().runWithScene(start(session.engine()));
            };
        }
        status = session.run(script, err, afterLaunch);
    }
    if (status != 0 && status != 2) {
        fail("exit status " + std::to_string(status));
    }
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (!sp::isUtf8(line) || line.rfind("{\"t\":", 0) != 0 || line.back() != '}') {
            fail("not a JSON line in UTF-8: " + line.substr(0, 200));
        }
    }
    return 0;
}
