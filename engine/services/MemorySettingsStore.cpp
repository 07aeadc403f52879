/*
 * Holds settings in a map that `commit` fills and the typed getters read through `readStored`.
 */
#include "services/MemorySettingsStore.h"

#include "services/StoredValue.h"

namespace sp {

int MemorySettingsStore::getInt(const std::string& key, int defaultValue) {
    return readStored(m_values, key, defaultValue);
}

float MemorySettingsStore::getFloat(const std::string& key, float defaultValue) {
    return readStored(m_values, key, defaultValue);
}

bool MemorySettingsStore::getBool(const std::string& key, bool defaultValue) {
    return readStored(m_values, key, defaultValue);
}

bool MemorySettingsStore::commit(const SettingsBatch& batch) {
    for (const StoredValue& entry : batch.values()) {
        // Replaces value and type together; if a batch names a key twice, the later entry stays.
        m_values.insert_or_assign(entry.key, entry.value);
    }
    return true;
}

} // namespace sp
