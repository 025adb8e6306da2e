#pragma once
// A test VFS over "unix" that can lose power or run out of disk.
//
// Every write and truncation goes through to the real file and is remembered, with the bytes it
// replaced, until the file is synced. Crash(n) lets n more writes through and fails every write,
// sync and truncation after them; Revert() then puts back what every unsynced write replaced, as
// a power loss would leave the disk. DiskFull() fails writes with SQLITE_FULL (errno ENOSPC).
// Registered as the default VFS while an instance lives. One instance at a time, used by one
// thread at a time (the store's writer); DiskFull may be switched while it writes.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CrashVfs {
 public:
  CrashVfs();
  ~CrashVfs();
  CrashVfs(const CrashVfs&) = delete;
  CrashVfs& operator=(const CrashVfs&) = delete;

  // The power fails after `writesLeft` more writes.
  void Crash(int writesLeft) { writesLeft_ = writesLeft; }
  bool Crashed() const { return crashed_; }
  // Drops every write not yet synced (after a crash, once the files are closed).
  void Revert();
  void DiskFull(bool full) { diskFull_ = full; }
  // Writes let through since the instance was made.
  int Writes() const { return writes_; }

 private:
  struct Undo {
    std::int64_t offset;
    std::string before;       // the bytes the write replaced (up to the old end of the file)
    std::int64_t sizeBefore;  // the file's size before the write
  };
  struct File;

  static CrashVfs* self_;
  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static int Close(sqlite3_file* file);
  static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset);
  static int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset);
  static int Truncate(sqlite3_file* file, sqlite3_int64 size);
  static int Sync(sqlite3_file* file, int flags);
  static int FileSize(sqlite3_file* file, sqlite3_int64* size);
  static int Lock(sqlite3_file* file, int level);
  static int Unlock(sqlite3_file* file, int level);
  static int CheckReservedLock(sqlite3_file* file, int* out);
  static int FileControl(sqlite3_file* file, int op, void* arg);
  static int SectorSize(sqlite3_file* file);
  static int DeviceCharacteristics(sqlite3_file* file);
  static int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out);
  static int ShmLock(sqlite3_file* file, int offset, int n, int flags);
  static void ShmBarrier(sqlite3_file* file);
  static int ShmUnmap(sqlite3_file* file, int deleteFlag);
  static int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out);
  static int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page);

  // A write or truncation is refused (the power is gone, the disk is full): the code, or 0.
  int Refused(int ioError);
  void Remember(File& file, std::int64_t offset, std::int64_t amount);

  sqlite3_vfs vfs_{};
  sqlite3_vfs* base_ = nullptr;
  sqlite3_io_methods methods_{};
  int writesLeft_ = -1;
  bool crashed_ = false;
  std::atomic<bool> diskFull_ = false;  // switched while a background commit may run
  int writes_ = 0;
  std::map<std::string, std::vector<Undo>> unsynced_;  // by file name
};
