#include "services/StoreLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sp {

StoreLock::StoreLock(const std::filesystem::path& storePath) {
    std::error_code ignored;
    if (storePath.has_parent_path()) {
        std::filesystem::create_directories(storePath.parent_path(), ignored);
    }
    std::filesystem::path lockPath = storePath;
    lockPath += ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        return;
    }
    // flock, not fcntl: SQLite's own fcntl locks on the store are not disturbed, and the lock
    // belongs to this open file, so it holds against another store of the same process too.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            m_refusal = "the store \"" + storePath.string() +
                        "\" is in use by another game that is still running; close that one first";
        }
        ::close(m_fd);
        m_fd = -1;
    }
}

StoreLock::~StoreLock() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

} // namespace sp
