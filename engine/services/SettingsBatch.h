#pragma once

#include "services/StoredValue.h"

#include <string>
#include <vector>

namespace sp {

/// Values for several keys that belong together, such as a price taken and the item it paid
/// for: a store writes them as one, so they become durable together or not at all. Kept in the
/// order they were set; setting a key again replaces its value in place.
class SettingsBatch {
public:
    SettingsBatch& setInt(std::string key, int value) { return set(std::move(key), value); }
    SettingsBatch& setFloat(std::string key, float value) { return set(std::move(key), value); }
    SettingsBatch& setBool(std::string key, bool value) { return set(std::move(key), value); }

    /// Every value of `other`, after these.
    SettingsBatch& append(const SettingsBatch& other) {
        for (const StoredValue& entry : other.m_values) {
            set(entry.key, entry.value);
        }
        return *this;
    }

    const std::vector<StoredValue>& values() const { return m_values; }
    bool empty() const { return m_values.empty(); }

private:
    SettingsBatch& set(std::string key, std::variant<int, float, bool> value) {
        for (StoredValue& held : m_values) {
            if (held.key == key) {
                held.value = value;
                return *this;
            }
        }
        m_values.push_back({std::move(key), value});
        return *this;
    }

    std::vector<StoredValue> m_values;
};

} // namespace sp
