#pragma once

namespace vantrell::testing {

// Makes every SQLite connection opened while it lives go through a VFS over the default one
// that can fail as a full or failing disk does. Faults are off until asked for; one object at a
// time.
class FailingDisk {
 public:
  FailingDisk();
  ~FailingDisk();
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // Every write, truncation and sync fails with code (SQLITE_FULL, SQLITE_IOERR_WRITE, ...),
  // and so does growing a WAL index, as on a disk with no room left.
  void fail_writes(int code);
  // Only growing a WAL index fails (SQLITE_IOERR_SHMSIZE); a WAL index that is already mapped,
  // or mapped read-only, still reads.
  void fail_wal_index();
  // No faults.
  void heal();
};

}  // namespace vantrell::testing
