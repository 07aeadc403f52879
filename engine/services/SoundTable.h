#pragma once

#include <string>
#include <unordered_map>

namespace sp {

class Logger;

/// The mixer's classes: each has its own gain, and a voice line has a channel of its own.
enum class SoundClass { Music, Voice, Effect };

const char* toString(SoundClass soundClass);

/// Every sound's class and length, as the asset build found them ("sounds.txt" beside them).
class SoundTable {
public:
    struct Entry {
        SoundClass soundClass = SoundClass::Effect;
        double seconds = 0;
    };

    static constexpr const char* kFileName = "sounds.txt";

    /// Reads `path`; a missing file means every sound is an effect of no known length. A line is
    /// `name class seconds`; a malformed one is logged with its number and skipped.
    static SoundTable read(const std::string& path, Logger& log);

    void add(const std::string& file, Entry entry) { m_entries[file] = entry; }
    /// The entry of `file` (a name inside the assets directory, with or without a folder);
    /// an effect of no known length when it is not listed.
    Entry find(const std::string& file) const;

private:
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace sp
