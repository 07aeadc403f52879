// The language the game speaks: a pack's own files first, English where it has none; the
// system's language unless the grown-ups chose one; --lang on the command line.

#include "shell/Language.h"
#include "app/StartUp.h"
#include "runtime/Application.h"
#include "headless/HeadlessSession.h"
#include "runtime/Engine.h"
#include "sdl/Backend.h"
#include "services/AssetResolver.h"
#include "services/TextMeasurer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The built assets (linked, not copied) with a Spanish pack of one voice line.
class AssetsWithSpanish {
public:
    // mkdtemp writes the real name over the X's in place, so the pattern becomes the path. If it
    // fails, the constructor returns with m_dir still empty, which a test can check before it
    // relies on the tree.
    AssetsWithSpanish() {
        std::string pattern = (fs::temp_directory_path() / "sp-lang-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            return;
        }
        m_dir = pattern;
        for (const auto& entry : fs::directory_iterator(SP_ASSETS_DIR)) {
            fs::create_symlink(entry.path(), m_dir / entry.path().filename());
        }
        fs::create_directories(m_dir / "lang" / "es");
        // The Spanish line is another recording of the built assets under the name
        // m_selection.mp3. The tests compare resolved paths, not sound, so an existing file of any
        // content would do.
        fs::copy_file(fs::path(SP_ASSETS_DIR) / "m_random_1.mp3",
                      m_dir / "lang" / "es" / "m_selection.mp3");
    }
    // remove_all deletes the links themselves and does not follow them, so the built assets
    // survive. The error_code overload keeps a failed removal from throwing out of the destructor.
    ~AssetsWithSpanish() {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    const fs::path& dir() const { return m_dir; }

private:
    fs::path m_dir;
};

// One launch: the locale handed to the session, a whole script command that sets the choice, and
// the language code expected afterwards.
struct Case {
    const char* locale;
    /// The store's language before the launch; empty: none.
    const char* stored;
    const char* speaks;
};

// A stored number that yields a language beats the locale: 2 under "en" speaks es, and 1 under
// "es" speaks en. One that yields none leaves the locale in force, as 99 under "es" still speaks
// es. A locale without a pack, such as fr_FR, ends at English.
TEST(Language, APacksFilesComeFirstForTheSystemsLanguageOrTheGrownUpsChoice) {
    AssetsWithSpanish assets;
    ASSERT_FALSE(assets.dir().empty());
    const Case cases[] = {
        {"en", "", "en"},
        {"es_ES.UTF-8", "", "es"},
        {"es-MX", "", "es"},
        {"fr_FR", "", "en"},
        {"C", "", "en"},
        {"", "", "en"},
        {"es", "set corner_language int 1", "en"},
        {"en", "set corner_language int 2", "es"},
        {"en", "set corner_language int 3", "en"},
        {"es", "set corner_language int 99", "es"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " / " + c.stored);
        std::ostringstream out;
        // Each case gets a session of its own, so a choice set by one row cannot decide the next.
        sp::HeadlessSession session(out, {1, "", assets.dir().string(), 0, c.locale},
                                    sp::sdl::makeTextMeasurer(), &sugarplum::startUp, nullptr);
        // The choice has to come before the wait. With 2 stored the script reads "seed 1", "set
        // corner_language int 2", "wait 0.1"; with nothing stored the middle line is blank, which
        // the run must accept.
        std::istringstream script(std::string("seed 1\n") + c.stored + "\nwait 0.1\n");
        std::ostringstream err;
        ASSERT_EQ(session.run(script, err), 0) << err.str();
        sp::Engine& engine = session.engine();
        EXPECT_EQ(sugarplum::currentLanguage(engine), c.speaks);
        const fs::path english = assets.dir() / "m_selection.mp3";
        const fs::path spanish = assets.dir() / "lang" / "es" / "m_selection.mp3";
        // The English path expected is the link inside the temporary directory, so resolve must
        // return the path it found and not the link's target.
        EXPECT_EQ(engine.assets().resolve("m_selection.mp3"),
                  (std::string(c.speaks) == "es" ? spanish : english).string());
        // A file the pack lacks is the English one.
        EXPECT_EQ(engine.assets().resolve("m_click.mp3"), (assets.dir() / "m_click.mp3").string());
    }
}

TEST(Language, TheGrownUpsChoiceIsKeptAndOnlyAnInstalledLanguageCanBeChosen) {
    AssetsWithSpanish assets;
    std::ostringstream out;
    sp::HeadlessSession session(out, {1, "", assets.dir().string(), 0, "en"},
                                sp::sdl::makeTextMeasurer(), &sugarplum::startUp, nullptr);
    std::istringstream script("wait 0.1\n");
    std::ostringstream err;
    ASSERT_EQ(session.run(script, err), 0) << err.str();
    sp::Engine& engine = session.engine();
    EXPECT_EQ(sugarplum::installedLanguages(engine), (std::vector<std::string>{"en", "es"}));
    // A code must match an installed one exactly: "fr" has no pack here, "EN" differs in case, and
    // "../es" would be a path rather than a name.
    for (const char* refused : {"fr", "xx", "../es", "EN"}) {
        EXPECT_FALSE(sugarplum::chooseLanguage(engine, refused)) << refused;
    }
    // The default of -1 tells a missing key from a stored 0, which is what choosing the empty code
    // leaves behind.
    EXPECT_EQ(engine.store().getInt("corner_language", -1), -1) << "a refused choice keeps nothing";
    EXPECT_TRUE(sugarplum::chooseLanguage(engine, "es"));
    EXPECT_EQ(engine.store().getInt("corner_language", 0), 2);
    EXPECT_EQ(engine.assets().resolve("m_selection.mp3"),
              (assets.dir() / "lang" / "es" / "m_selection.mp3").string());
    // The empty code withdraws the choice: 0 is stored and the language falls back to the
    // session's locale, "en".
    EXPECT_TRUE(sugarplum::chooseLanguage(engine, ""));
    EXPECT_EQ(engine.store().getInt("corner_language", -1), 0);
    EXPECT_EQ(sugarplum::currentLanguage(engine), "en");
}

// The code is the part before the first separator, in lower case: "pt-BR" gives "pt" and "DE"
// gives "de". C, POSIX and names with a digit or a slash in that part give an empty code.
TEST(Language, LocalesBecomeCodesSafeAsFolderNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "en"}, {"pt-BR", "pt"}, {"DE", "de"},  {"fil", "fil"},
        {"sr@latin", "sr"},    {"C", ""},       {"POSIX", ""}, {"", ""},
        {"../es", ""},         {"e1", ""},      {"es/x", ""},
    };
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(sp::languageCodeOf(locale), code) << locale;
    }
}

/// The binary's exit status and what it printed, run headless over `assets` with `args`.
std::pair<int, std::string> runHeadless(const std::string& assets, const std::string& args) {
    // Only the two paths are quoted here; args reaches the shell as it stands, so callers quote
    // their own values. Standard error is merged in, because usage errors are looked for in the
    // same text.
    const std::string command = std::string("'") + SP_GAME_BINARY + "' --headless --assets '" +
                                assets + "' --script /dev/null " + args + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    const int status = pipe ? pclose(pipe) : -1;
    // A failed popen leaves status at -1, which WIFEXITED does not take for a normal exit, so the
    // caller sees -1 with empty text, as it does for a child killed by a signal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// The child inherits this process's environment, yet the first run expects English whatever locale
// is set there. A malformed code must end in status 2 with a message, not fall back to English.
TEST(Language, TheRunnerSpeaksEnglishUnlessToldOtherwise) {
    AssetsWithSpanish assets;
    const auto plain = runHeadless(assets.dir().string(), "");
    EXPECT_EQ(plain.first, 0) << plain.second;
    EXPECT_NE(plain.second.find("\"text\":\"speaking en\""), std::string::npos) << plain.second;
    const auto spanish = runHeadless(assets.dir().string(), "--lang es");
    EXPECT_EQ(spanish.first, 0) << spanish.second;
    EXPECT_NE(spanish.second.find("\"text\":\"speaking es\""), std::string::npos) << spanish.second;
    const auto bad = runHeadless(assets.dir().string(), "--lang '../x'");
    EXPECT_EQ(bad.first, 2);
    EXPECT_NE(bad.second.find("--lang takes a language code"), std::string::npos) << bad.second;
}

} // namespace
