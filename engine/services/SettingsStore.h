#pragma once

#include "services/SettingsBatch.h"

#include <string>

namespace sp {

/// The persistent key/value store of a player's progress. Keys are short, case-sensitive
/// texts; values are 32-bit ints, floats or bools. A read of an absent key (or of a key stored
/// with another type) yields the default, and a read sees every write, saved or not.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int getInt(const std::string& key, int defaultValue = 0) = 0;
    virtual float getFloat(const std::string& key, float defaultValue = 0.0f) = 0;
    virtual bool getBool(const std::string& key, bool defaultValue = false) = 0;

    /// Writes every value of `batch` as one: whenever the game is stopped, the store holds all
    /// of them or none. True once all are durable. False when they could not be saved now: they
    /// are kept, read back, and saved again, still together, with a later write.
    virtual bool commit(const SettingsBatch& batch) = 0;

    /// Keeps a copy of what the store holds now beside it, as a store that cannot be read is
    /// kept (before the game's progress is reset). Returns where it went; empty when this store
    /// keeps no copies or could not make one (then logged).
    virtual std::string keepCopy() { return {}; }

    bool setInt(const std::string& key, int value) {
        return commit(SettingsBatch().setInt(key, value));
    }
    bool setFloat(const std::string& key, float value) {
        return commit(SettingsBatch().setFloat(key, value));
    }
    bool setBool(const std::string& key, bool value) {
        return commit(SettingsBatch().setBool(key, value));
    }
};

} // namespace sp
