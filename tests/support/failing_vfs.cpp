/*
 * Puts a shim between SQLite and its default VFS so that tests can make disk writes fail on
 * demand. While a FailingDisk lives, the shim is the default VFS, and files opened through it get
 * a table of forwarding methods. Writes, truncates, syncs and growth of the WAL index first look
 * at two process-wide fault flags; other calls go straight to the real VFS. The flags are read at
 * each call, so a fault can start or end while a connection is open, and it hits all files opened
 * through the shim.
 */
#include "tests/support/failing_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace vantrell::testing {

namespace {

// Holds the SQLite result code to return, not just a switch. SQLITE_OK is zero, so the shims can
// test the loaded value directly.
std::atomic<int> write_fault{SQLITE_OK};
std::atomic<bool> wal_index_fault{false};

sqlite3_vfs* real_vfs = nullptr;

// The shim's file: the real VFS's file object follows it in the same allocation.
struct File {
  // This must stay the first member: SQLite knows only the sqlite3_file pointer, and real() casts
  // it back to File.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
const sqlite3_io_methods& methods(sqlite3_file* file) { return *real(file)->pMethods; }

int shim_close(sqlite3_file* f) { return methods(f).xClose(real(f)); }
int shim_read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return methods(f).xRead(real(f), data, amount, offset);
}
int shim_write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // The fault is returned before the real file is touched, so a failed write leaves the disk
  // contents as they were, with no partial data.
  if (const int fault = write_fault.load()) return fault;
  return methods(f).xWrite(real(f), data, amount, offset);
}
int shim_truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (const int fault = write_fault.load()) return fault;
  return methods(f).xTruncate(real(f), size);
}
int shim_sync(sqlite3_file* f, int flags) {
  if (const int fault = write_fault.load()) return fault;
  return methods(f).xSync(real(f), flags);
}
int shim_file_size(sqlite3_file* f, sqlite3_int64* size) { return methods(f).xFileSize(real(f), size); }
int shim_lock(sqlite3_file* f, int level) { return methods(f).xLock(real(f), level); }
int shim_unlock(sqlite3_file* f, int level) { return methods(f).xUnlock(real(f), level); }
int shim_check_reserved_lock(sqlite3_file* f, int* out) { return methods(f).xCheckReservedLock(real(f), out); }
int shim_file_control(sqlite3_file* f, int op, void* arg) { return methods(f).xFileControl(real(f), op, arg); }
int shim_sector_size(sqlite3_file* f) { return methods(f).xSectorSize(real(f)); }
int shim_device_characteristics(sqlite3_file* f) { return methods(f).xDeviceCharacteristics(real(f)); }
// Growing the WAL index writes to its file: with a fault on, only regions that are already
// there are mapped.
int shim_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** pointer) {
  const bool fault = write_fault.load() != SQLITE_OK || wal_index_fault.load();
  // With extend at 0 the real VFS does not grow the file; for a region that is not there it
  // reports success with a null pointer.
  const int rc = methods(f).xShmMap(real(f), region, size, fault ? 0 : extend, pointer);
  // SQLite asked for the region to be created, so success with a null pointer would mislead it.
  // The null becomes an I/O error here, while regions already mapped keep working.
  if (fault && extend && rc == SQLITE_OK && *pointer == nullptr) return SQLITE_IOERR_SHMSIZE;
  return rc;
}
int shim_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  return methods(f).xShmLock(real(f), offset, n, flags);
}
void shim_shm_barrier(sqlite3_file* f) { methods(f).xShmBarrier(real(f)); }
int shim_shm_unmap(sqlite3_file* f, int remove) { return methods(f).xShmUnmap(real(f), remove); }
int shim_fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** pointer) {
  return methods(f).xFetch(real(f), offset, amount, pointer);
}
int shim_unfetch(sqlite3_file* f, sqlite3_int64 offset, void* pointer) {
  return methods(f).xUnfetch(real(f), offset, pointer);
}

// Version 3 tells SQLite that the shared-memory and fetch entries are present. The fields are
// filled by position, so the order must be that of sqlite3_io_methods.
const sqlite3_io_methods file_methods{3,
                                      shim_close,
                                      shim_read,
                                      shim_write,
                                      shim_truncate,
                                      shim_sync,
                                      shim_file_size,
                                      shim_lock,
                                      shim_unlock,
                                      shim_check_reserved_lock,
                                      shim_file_control,
                                      shim_sector_size,
                                      shim_device_characteristics,
                                      shim_shm_map,
                                      shim_shm_lock,
                                      shim_shm_barrier,
                                      shim_shm_unmap,
                                      shim_fetch,
                                      shim_unfetch};

int shim_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  File* shim = reinterpret_cast<File*>(file);
  // SQLite allocates szOsFile bytes per file, which the constructor sets to both sizes added
  // together; the real file object starts right behind the shim's.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  // Clearing the object leaves pMethods null if the real open fails before setting it, which the
  // test below relies on.
  std::memset(shim->real, 0, static_cast<std::size_t>(real_vfs->szOsFile));
  const int rc = real_vfs->xOpen(real_vfs, name, shim->real, flags, out_flags);
  // SQLite calls xClose even after a failed open when pMethods is set. Copying the real file's
  // choice means it is closed exactly when the real VFS expects that.
  shim->base.pMethods = shim->real->pMethods ? &file_methods : nullptr;
  return rc;
}
int shim_remove(sqlite3_vfs*, const char* name, int sync_folder) {
  // The real VFS is passed instead of the shim, here and in the calls below, because its functions
  // may read their own data from that pointer.
  return real_vfs->xDelete(real_vfs, name, sync_folder);
}
int shim_access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return real_vfs->xAccess(real_vfs, name, flags, out);
}
int shim_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return real_vfs->xFullPathname(real_vfs, name, size, out);
}
void* shim_dl_open(sqlite3_vfs*, const char* name) { return real_vfs->xDlOpen(real_vfs, name); }
void shim_dl_error(sqlite3_vfs*, int size, char* out) { real_vfs->xDlError(real_vfs, size, out); }
void (*shim_dl_sym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return real_vfs->xDlSym(real_vfs, handle, symbol);
}
void shim_dl_close(sqlite3_vfs*, void* handle) { real_vfs->xDlClose(real_vfs, handle); }
int shim_randomness(sqlite3_vfs*, int size, char* out) { return real_vfs->xRandomness(real_vfs, size, out); }
int shim_sleep(sqlite3_vfs*, int microseconds) { return real_vfs->xSleep(real_vfs, microseconds); }
int shim_current_time(sqlite3_vfs*, double* now) { return real_vfs->xCurrentTime(real_vfs, now); }
int shim_last_error(sqlite3_vfs*, int size, char* out) { return real_vfs->xGetLastError(real_vfs, size, out); }
int shim_current_time_ms(sqlite3_vfs*, sqlite3_int64* now) { return real_vfs->xCurrentTimeInt64(real_vfs, now); }

// SQLite keeps a pointer to this object and links it into its list, so it needs static storage and
// must not move.
sqlite3_vfs shim_vfs{};

}  // namespace

FailingDisk::FailingDisk() {
  // The real VFS is looked up once. A lookup while the shim is registered would return the shim
  // itself, and its calls would then recurse without end.
  if (!real_vfs) {
    real_vfs = sqlite3_vfs_find(nullptr);
    // Version 2 brought xCurrentTimeInt64, which the shim forwards to.
    if (!real_vfs || real_vfs->iVersion < 2) throw std::runtime_error("no default SQLite VFS");
    shim_vfs = {2, static_cast<int>(sizeof(File)) + real_vfs->szOsFile, real_vfs->mxPathname, nullptr,
                "vantrell-failing-disk", nullptr, shim_open, shim_remove, shim_access, shim_full_pathname,
                shim_dl_open, shim_dl_error, shim_dl_sym, shim_dl_close, shim_randomness, shim_sleep,
                shim_current_time, shim_last_error, shim_current_time_ms, nullptr, nullptr, nullptr};
  }
  // Healing before registering means a new FailingDisk starts without faults.
  heal();
  // The 1 makes the shim the default, so code under test needs no VFS name. Connections opened
  // earlier stay on the VFS they were opened with.
  if (sqlite3_vfs_register(&shim_vfs, 1) != SQLITE_OK) throw std::runtime_error("cannot register the VFS");
}

FailingDisk::~FailingDisk() {
  heal();
  sqlite3_vfs_unregister(&shim_vfs);
}

// The code is what SQLite will see from each write, truncate and sync, for example SQLITE_FULL; it
// also stops the WAL index from growing.
void FailingDisk::fail_writes(int code) { write_fault = code; }

// Ordinary writes still succeed; only new regions of the WAL index are refused.
void FailingDisk::fail_wal_index() { wal_index_fault = true; }

void FailingDisk::heal() {
  write_fault = SQLITE_OK;
  wal_index_fault = false;
}

}  // namespace vantrell::testing
