#pragma once

#include <functional>

namespace sptest {

/// Calls `beforeWrite` before every write SQLite makes to any file of this process (the store,
/// its WAL) while it lives: a test can stop the game at any single write, as a kill would.
/// One at a time.
class StoreWriteHook {
public:
    explicit StoreWriteHook(std::function<void()> beforeWrite);
    ~StoreWriteHook();
    StoreWriteHook(const StoreWriteHook&) = delete;
    StoreWriteHook& operator=(const StoreWriteHook&) = delete;
};

} // namespace sptest
