// Scripts of any bytes, run by the headless runner on the real game: no sanitizer report, an
// exit status of the contract, and every printed line a JSON object in UTF-8.

#include "app/StartUp.h"
#include "base/Utf8.h"
#include "headless/HeadlessSession.h"
#include "runtime/Application.h"
#include "services/TextMeasurer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    int status = 0;
    {
        sp::HeadlessOptions options;
        options.assetsDir = assetsDir();
        options.frameLimit = kFrameLimit;
        sp::HeadlessSession session(out, options, std::make_unique<sp::ApproximateTextMeasurer>(),
                                    &sugarplum::startUp, {});
        status = session.run(script, err);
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
