#include "services/MemorySettingsStore.h"

namespace sp {

namespace {
template <typename T, typename Map>
T lookup(const Map& values, const std::string& key, T defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}
} // namespace

int MemorySettingsStore::getInt(const std::string& key, int defaultValue) {
    return lookup(m_values, key, defaultValue);
}

float MemorySettingsStore::getFloat(const std::string& key, float defaultValue) {
    return lookup(m_values, key, defaultValue);
}

bool MemorySettingsStore::getBool(const std::string& key, bool defaultValue) {
    return lookup(m_values, key, defaultValue);
}

} // namespace sp
