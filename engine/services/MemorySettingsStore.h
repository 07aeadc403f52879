#pragma once

#include "services/SettingsStore.h"

#include <map>
#include <string>
#include <variant>

namespace sp {

/// A store that keeps nothing beyond the process: the headless default. Its writes never fail,
/// and count as durable for as long as the store lives.
class MemorySettingsStore final : public SettingsStore {
public:
    int getInt(const std::string& key, int defaultValue = 0) override;
    float getFloat(const std::string& key, float defaultValue = 0.0f) override;
    bool getBool(const std::string& key, bool defaultValue = false) override;
    bool commit(const SettingsBatch& batch) override;

private:
    std::map<std::string, std::variant<int, float, bool>> m_values;
};

} // namespace sp
