/*
 * Puts a layer between SQLite and its default VFS that calls a function before each write to a
 * file. The constructor registers the layer as the new default, hookedOpen gives each file opened
 * through it a method table of forwarding functions, and hookedWrite runs the callback before
 * passing the write on. The state is global because SQLite calls plain C functions, so the hook
 * has to exist before the database is opened.
 */
#include "support/StoreWriteHook.h"

#include <sqlite3.h>

#include <utility>

namespace sptest {

namespace {

// A VFS over the default one that only adds the hook; every file of it is the real file's
// handle preceded by ours.
struct HookedFile {
    // Must stay first: SQLite knows only a sqlite3_file pointer, and realOf() casts it back to the
    // whole struct.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_vfs* g_real = nullptr;
// SQLite keeps the address of a registered VFS and does not copy it, so this needs to outlive the
// registration.
sqlite3_vfs g_hooked;
std::function<void()> g_beforeWrite;

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<HookedFile*>(file)->real;
}

int hookedClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
int hookedRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
// The callback runs before any byte reaches the file, so if it ends the process, this write is not
// made and the earlier ones are.
int hookedWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (g_beforeWrite) {
        g_beforeWrite();
    }
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int hookedTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int hookedSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int hookedFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int hookedLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int hookedUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int hookedCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int hookedFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int hookedSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int hookedDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
// The WAL's shared index is changed directly in the memory mapped here, so those changes do not
// run the callback.
int hookedShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int hookedShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void hookedShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int hookedShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int hookedFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int hookedUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

// The leading 3 is the interface version, which tells SQLite that the shared memory and fetch
// methods are present. The entries are matched by position, so their order must follow
// sqlite3_io_methods.
const sqlite3_io_methods kHookedMethods = {
    3,
    hookedClose,
    hookedRead,
    hookedWrite,
    hookedTruncate,
    hookedSync,
    hookedFileSize,
    hookedLock,
    hookedUnlock,
    hookedCheckReservedLock,
    hookedFileControl,
    hookedSectorSize,
    hookedDeviceCharacteristics,
    hookedShmMap,
    hookedShmLock,
    hookedShmBarrier,
    hookedShmUnmap,
    hookedFetch,
    hookedUnfetch,
};

int hookedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* hooked = reinterpret_cast<HookedFile*>(file);
    // The real handle lies directly behind ours in the one block SQLite allocated, so there is
    // nothing to free on close.
    hooked->real = reinterpret_cast<sqlite3_file*>(hooked + 1);
    const int rc = g_real->xOpen(g_real, name, hooked->real, flags, outFlags);
    // SQLite closes a file only when it has methods.
    hooked->base.pMethods = hooked->real->pMethods ? &kHookedMethods : nullptr;
    return rc;
}

} // namespace

StoreWriteHook::StoreWriteHook(std::function<void()> beforeWrite) {
    g_beforeWrite = std::move(beforeWrite);
    // Has to be looked up before ours is registered as the default; afterwards this would find our
    // own VFS and forwarding would never end.
    g_real = sqlite3_vfs_find(nullptr);
    // Copying takes over everything not replaced below, so deleting files or checking that they
    // exist goes straight to the default VFS's functions.
    g_hooked = *g_real;
    g_hooked.zName = "sugarplum-test-hooked";
    // SQLite allocates this many bytes per file, so it must cover both handles: with 8-byte
    // pointers, 16 for ours plus the real size.
    g_hooked.szOsFile = static_cast<int>(sizeof(HookedFile)) + g_real->szOsFile;
    g_hooked.xOpen = hookedOpen;
    // The 1 makes it the default, so connections opened from now on use it without naming it;
    // those already open keep their old VFS.
    sqlite3_vfs_register(&g_hooked, 1);
}

StoreWriteHook::~StoreWriteHook() {
    sqlite3_vfs_unregister(&g_hooked);
    // A file still open keeps its hooked methods, and with the callback empty its writes are
    // simply forwarded.
    g_beforeWrite = nullptr;
}

} // namespace sptest
