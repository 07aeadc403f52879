#pragma once

#include "base/Log.h"
#include "services/CachedSettingsStore.h"

#include <string>
#include <vector>

namespace sp::web {

/// The settings store of the page (sugarplum-web.js keeps it), each value with its type so the
/// keys are typed as in the window's store. Every write, of one key or of a batch, is handed to
/// the page as one write that lands whole or not at all. A write the browser refuses (storage
/// full or switched off) is kept in memory and tried again with the next write.
class WebSettingsStore final : public CachedSettingsStore {
public:
    /// Reads every stored value; an entry that cannot be read is logged and skipped.
    explicit WebSettingsStore(Logger& log);

private:
    bool saveAll(const std::vector<StoredValue>& values, std::string& problem) override;
    bool canSave() const override { return true; }
    std::string keepCopy() override;
    std::string storeName() const override { return "the browser's store"; }
};

} // namespace sp::web
