/*
 * Serves reads from memory and passes writes to a backend in whole sets. `commit` updates the held
 * values and notes the changed keys as unsaved, then `saveUnsaved` hands the backend every unsaved
 * key, older failures included. The unsaved set is emptied only by a save that succeeded or by
 * `forgetAll`, so a failed write is carried into the next one.
 */
#include "services/CachedSettingsStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace sp {

namespace {

constexpr const char* kTag = "store";

bool sameValue(const std::variant<int, float, bool>& a, const std::variant<int, float, bool>& b) {
    // An int 1 and a float 1.0 are different values here, so a change of type is saved. Past this
    // check `std::get<float>(b)` cannot throw.
    if (a.index() != b.index()) {
        return false;
    }
    // Bitwise for floats: NaN equals itself and -0.0 differs from 0.0, as stored.
    if (const float* f = std::get_if<float>(&a)) {
        // memcmp rather than std::bit_cast, which the page's standard library lacks.
        const float g = std::get<float>(b);
        return std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

/// The first few of `keys`, comma-separated, with a count of the rest.
std::string listOf(const std::set<std::string>& keys) {
    constexpr std::size_t kListed = 5;
    std::string text;
    std::size_t listed = 0;
    for (const std::string& key : keys) {
        // Seven keys give the first five and " and 2 more"; exactly five end without a tail.
        if (listed == kListed) {
            text += " and " + std::to_string(keys.size() - kListed) + " more";
            break;
        }
        text += (listed++ ? ", " : "") + key;
    }
    return text;
}

} // namespace

std::string quotedStoreKey(std::string_view key) {
    constexpr std::size_t kShown = 40;
    return "\"" + std::string(key.substr(0, kShown)) + (key.size() > kShown ? "...\"" : "\"");
}

int CachedSettingsStore::getInt(const std::string& key, int defaultValue) {
    return readStored(m_values, key, defaultValue);
}

float CachedSettingsStore::getFloat(const std::string& key, float defaultValue) {
    return readStored(m_values, key, defaultValue);
}

bool CachedSettingsStore::getBool(const std::string& key, bool defaultValue) {
    return readStored(m_values, key, defaultValue);
}

// True means that every value of the batch is in the storage. On false the values are still held
// and read back.
bool CachedSettingsStore::commit(const SettingsBatch& batch) {
    bool changed = false;
    for (const StoredValue& entry : batch.values()) {
        const auto [it, inserted] = m_values.try_emplace(entry.key, entry.value);
        if (!inserted) {
            if (sameValue(it->second, entry.value)) {
                continue;
            }
            it->second = entry.value;
        }
        // With no storage to write to, nothing is queued; `markAllUnsaved` can queue all the held
        // values later.
        if (canSave()) {
            m_unsaved.insert(entry.key);
        }
        changed = true;
    }
    if (!canSave()) {
        return false;
    }
    bool durable = true;
    // An unchanged value may still be waiting from an earlier failed write, and then the batch
    // cannot be reported as saved.
    for (const StoredValue& entry : batch.values()) {
        durable = durable && !m_unsaved.contains(entry.key);
    }
    if (!changed && durable) {
        // Already saved; a good moment to retry what is not.
        if (!m_unsaved.empty()) {
            // The result is ignored because this batch is already stored; a failure here concerns
            // other keys, which stay queued.
            saveUnsaved();
        }
        return true;
    }
    return saveUnsaved();
}

void CachedSettingsStore::markAllUnsaved() {
    for (const auto& [key, value] : m_values) {
        m_unsaved.insert(key);
    }
}

bool CachedSettingsStore::saveUnsaved() {
    if (!canSave()) {
        return false;
    }
    std::vector<StoredValue> values;
    values.reserve(m_unsaved.size());
    for (const std::string& key : m_unsaved) {
        // `at` finds every key: `m_unsaved` takes only keys present in `m_values`, and `forgetAll`
        // clears both together.
        values.push_back({key, m_values.at(key)});
    }
    std::string problem;
    if (saveAll(values, problem)) {
        m_unsaved.clear();
        if (m_failing) {
            m_failing = false;
            m_logger.log(LogPriority::Info, kTag, "writes to " + storeName() + " succeed again");
        }
        return true;
    }
    // Only the first failure of a run is logged, with the keys unsaved at that time; the flag
    // drops at the next success.
    if (!m_failing) {
        m_failing = true;
        m_logger.log(LogPriority::Error, kTag,
                     "cannot write to " + storeName() + ": " + problem + "; " + listOf(m_unsaved) +
                         " kept in memory and written again with the next write");
    }
    return false;
}

std::vector<StoredValue> CachedSettingsStore::contents() const {
    std::vector<StoredValue> all;
    all.reserve(m_values.size());
    for (const auto& [key, value] : m_values) {
        all.push_back({key, value});
    }
    // The map has no order of its own, so the sort makes the result the same for the same values.
    std::sort(all.begin(), all.end(),
              [](const StoredValue& a, const StoredValue& b) { return a.key < b.key; });
    return all;
}

} // namespace sp
