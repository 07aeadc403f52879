#pragma once

#include "base/Log.h"
#include "services/SettingsStore.h"
#include "services/StoredValue.h"

#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace sp {

/// What every backend of the persistent store shares. The values live in memory and are read
/// from there; a backend only saves several values at a time, all or nothing. A write of the
/// value already saved (same type, same value) saves nothing. Values that could not be saved
/// are kept, read back, and saved again together with the next write, so a batch never lands
/// in parts. A run of failing writes is logged once, as an error, and its end once, as info.
class CachedSettingsStore : public SettingsStore {
public:
    int getInt(const std::string& key, int defaultValue = 0) override;
    float getFloat(const std::string& key, float defaultValue = 0.0f) override;
    bool getBool(const std::string& key, bool defaultValue = false) override;
    bool commit(const SettingsBatch& batch) final;

    /// Every value held now, by key in byte order.
    std::vector<StoredValue> contents() const;

protected:
    using Value = std::variant<int, float, bool>;

    /// `logger` must outlive the store; messages carry the tag "store".
    explicit CachedSettingsStore(Logger& logger) : m_logger(logger) {}

    /// Saves `values` in one step that lands whole or not at all; false, with `problem` saying
    /// why, when nothing was saved.
    virtual bool saveAll(const std::vector<StoredValue>& values, std::string& problem) = 0;
    /// False while nothing can be saved at all: the values live in memory only, and writes fail
    /// without a message (the backend reported why when it gave up).
    virtual bool canSave() const = 0;
    /// The store as messages name it, e.g. `the store "/home/a/progress.db"`.
    virtual std::string storeName() const = 0;

    /// A value found in the backing storage: held, and already saved.
    void holdSaved(const std::string& key, Value value) { m_values.insert_or_assign(key, value); }
    void forgetAll() {
        m_values.clear();
        m_unsaved.clear();
    }
    /// Every held value is to be saved again, e.g. into a new file.
    void markAllUnsaved();
    bool hasUnsaved() const { return !m_unsaved.empty(); }
    /// Saves every unsaved value as one; false when it failed.
    bool saveUnsaved();

    Logger& logger() const { return m_logger; }

private:
    Logger& m_logger;
    std::unordered_map<std::string, Value> m_values;
    /// Keys whose current value has not reached the storage; saved again with the next write,
    /// even one of an unchanged value.
    std::set<std::string> m_unsaved;
    /// Set while writes fail, so a full disk is reported once rather than at every write.
    bool m_failing = false;
};

/// `key` as a message names it: quoted, and cut short if long.
std::string quotedStoreKey(std::string_view key);

} // namespace sp
