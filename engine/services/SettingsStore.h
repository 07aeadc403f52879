#pragma once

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

    /// True once the value is durable. False when it could not be saved now: it is kept, read
    /// back, and saved again with a later write.
    virtual bool setInt(const std::string& key, int value) = 0;
    virtual bool setFloat(const std::string& key, float value) = 0;
    virtual bool setBool(const std::string& key, bool value) = 0;
};

} // namespace sp
