/*
 * Turns the text list of sounds into a lookup from file name to class and length. read parses it
 * line by line and keeps the good lines even when others are malformed. find then answers for a
 * path by its last component, so listed names must carry no folder.
 */
#include "services/SoundTable.h"

#include "base/Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace sp {

const char* toString(SoundClass soundClass) {
    switch (soundClass) {
    case SoundClass::Music:
        return "music";
    case SoundClass::Voice:
        return "voice";
    case SoundClass::Effect:
        return "effect";
    }
    return "effect";
}

SoundTable SoundTable::read(const std::string& path, Logger& log) {
    SoundTable table;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string name, kind, extra;
        double seconds = -1;
        fields >> name >> kind >> seconds;
        // The read of extra must fail: a fourth field, such as from a name with a space, makes the
        // line malformed.
        bool ok = !fields.fail() && !(fields >> extra) && std::isfinite(seconds) && seconds >= 0;
        Entry entry{SoundClass::Effect, seconds};
        if (kind == "music") {
            entry.soundClass = SoundClass::Music;
        } else if (kind == "voice") {
            entry.soundClass = SoundClass::Voice;
        } else if (kind != "effect") {
            ok = false;
        }
        if (!ok) {
            log.log(LogPriority::Error, "assets",
                    std::string(kFileName) + ":" + std::to_string(number) +
                        ": expected 'name music|voice|effect seconds', got '" + line + "'");
            continue;
        }
        // A name listed twice keeps its last line.
        table.m_entries[name] = entry;
    }
    return table;
}

SoundTable::Entry SoundTable::find(const std::string& file) const {
    // Without a slash, npos + 1 wraps to 0 and the whole name is used.
    auto it = m_entries.find(file.substr(file.find_last_of('/') + 1));
    return it == m_entries.end() ? Entry{} : it->second;
}

} // namespace sp
