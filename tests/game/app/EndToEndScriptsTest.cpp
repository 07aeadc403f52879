// Runs the scripts of tests/e2e through the real binary and checks their expected event lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Blank lines are dropped, and a file that cannot be opened gives an empty list, just as an empty
// one does.
std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

struct Output {
    int status = -1;
    std::vector<std::string> lines;
};

Output runBinary(const fs::path& script) {
    // Fixed paths of our own build, quoted; nothing from outside reaches the command.
    const std::string command = std::string("'") + SP_GAME_BINARY + "' --headless --assets '" +
                                SP_ASSETS_DIR + "' --script '" + script.string() + "' 2>/dev/null";
    Output out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    std::string line;
    // Reads to the end of the output before pclose, so the program can't stall on a full pipe
    // while we wait for it to exit.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            // A line is kept only once its newline arrives; a last line without one is dropped.
            out.lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    const int raw = pclose(pipe);
    // A status of -1 means the command did not exit normally, the same value as when popen fails.
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

} // namespace

TEST(EndToEndScripts, EachScriptPrintsItsExpectedEventsInOrder) {
    const fs::path dir = fs::path(SP_TESTS_DIR) / "e2e";
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".script") {
            continue;
        }
        ++scripts;
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<std::string> expected =
            readLines(fs::path(entry.path()).replace_extension(".expected"));
        int expectedStatus = 0;
        // An optional last line gives the exit status: "exit 3" expects 3. It is removed because
        // the program's output is not searched for it.
        if (!expected.empty() && expected.back().rfind("exit ", 0) == 0) {
            expectedStatus = std::stoi(expected.back().substr(5));
            expected.pop_back();
        }
        const Output out = runBinary(entry.path());
        EXPECT_EQ(out.status, expectedStatus);
        std::size_t next = 0;
        // Other output may come between expected lines, but their order counts: for A, B the
        // output A, x, B brings next to 2, while B, A stops at 1.
        for (const std::string& line : out.lines) {
            if (next < expected.size() && line == expected[next]) {
                ++next;
            }
        }
        EXPECT_EQ(next, expected.size())
            << "missing, or out of order: " << (next < expected.size() ? expected[next] : "");
    }
    // Without this, a folder with no scripts would pass.
    EXPECT_GE(scripts, 3);
}
