#pragma once

#include <filesystem>
#include <string>

namespace sp {

/// A game's claim on its store file for as long as it lives, so that two games never play on
/// one store: each would keep its own copy of the values and write it over the other's (one
/// buys a sticker with all its coins, the other earns two and writes the coins back). The
/// claim is an exclusive lock on "<store>.lock" beside the store; the system lets go of it when
/// the process ends, however it ends.
class StoreLock {
public:
    explicit StoreLock(const std::filesystem::path& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    /// Empty when this game may use the store; otherwise the message that says why not, naming
    /// the store. A lock file that cannot be made at all (a read-only folder) does not stop the
    /// game: the store reports its own trouble.
    const std::string& refusal() const { return m_refusal; }

private:
    int m_fd = -1;
    std::string m_refusal;
};

} // namespace sp
