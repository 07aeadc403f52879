#pragma once

#include "base/Log.h"
#include "services/SettingsStore.h"

#include <set>
#include <string>
#include <unordered_map>
#include <variant>

namespace sp::web {

/// The settings store in the browser's localStorage: one entry a key ("sugarplum.KEY"), its
/// value written with its type ("int:7", "float:0.5", "bool:1"), so the keys are typed as in
/// the window's store. A write is handed to the browser before the call returns. A write the
/// browser refuses (storage full or switched off) is logged once per run of failures, kept in
/// memory and tried again with the next write.
class WebSettingsStore final : public SettingsStore {
public:
    /// Reads every stored value; an entry that cannot be read is logged and skipped.
    explicit WebSettingsStore(Logger& log);

    int getInt(const std::string& key, int defaultValue = 0) override;
    float getFloat(const std::string& key, float defaultValue = 0.0f) override;
    bool getBool(const std::string& key, bool defaultValue = false) override;

    bool setInt(const std::string& key, int value) override { return write(key, value); }
    bool setFloat(const std::string& key, float value) override { return write(key, value); }
    bool setBool(const std::string& key, bool value) override { return write(key, value); }

private:
    using Value = std::variant<int, float, bool>;

    /// True once the browser holds `key`'s value.
    bool write(const std::string& key, Value value);
    bool save(const std::string& key, const Value& value);

    Logger& m_log;
    std::unordered_map<std::string, Value> m_values;
    std::set<std::string> m_unsaved;
    bool m_failing = false;
};

} // namespace sp::web
