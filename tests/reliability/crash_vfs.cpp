/*
 * Wraps SQLite's unix VFS so that a test can cut the power or fill the disk under a real database.
 * SQLite calls the static methods, which find the live instance through self_ and pass the call on
 * to the unix file stored behind each File record. Write and a shrinking Truncate first have
 * Remember note what they replace, a successful Sync forgets the notes of its file, and Revert
 * plays back those that are left. A test makes the instance before opening a database and, after a
 * crash, closes the database before it calls Revert.
 */
#include "reliability/crash_vfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// SQLite hands the methods a sqlite3_file pointer that they cast to File, so base must stay the
// first member.
struct CrashVfs::File {
  sqlite3_file base;   // what SQLite sees: our methods
  sqlite3_file* real;  // the unix file, right after this record
  const char* name;
};

CrashVfs* CrashVfs::self_ = nullptr;

CrashVfs::CrashVfs() {
  self_ = this;
  base_ = sqlite3_vfs_find("unix");
  // The copy keeps unix's other entry points, such as delete and access, so those calls skip this
  // class.
  vfs_ = *base_;
  vfs_.zName = "crash";
  // SQLite allocates szOsFile bytes per open file: room for this record and the unix file behind
  // it.
  vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
  vfs_.xOpen = &CrashVfs::Open;
  vfs_.pNext = nullptr;
  methods_.iVersion = 3;
  methods_.xClose = &Close;
  methods_.xRead = &Read;
  methods_.xWrite = &Write;
  methods_.xTruncate = &Truncate;
  methods_.xSync = &Sync;
  methods_.xFileSize = &FileSize;
  methods_.xLock = &Lock;
  methods_.xUnlock = &Unlock;
  methods_.xCheckReservedLock = &CheckReservedLock;
  methods_.xFileControl = &FileControl;
  methods_.xSectorSize = &SectorSize;
  methods_.xDeviceCharacteristics = &DeviceCharacteristics;
  methods_.xShmMap = &ShmMap;
  methods_.xShmLock = &ShmLock;
  methods_.xShmBarrier = &ShmBarrier;
  methods_.xShmUnmap = &ShmUnmap;
  methods_.xFetch = &Fetch;
  methods_.xUnfetch = &Unfetch;
  sqlite3_vfs_register(&vfs_, 1);
}

CrashVfs::~CrashVfs() {
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(base_, 1);
  self_ = nullptr;
}

// After Crash(2) two writes pass (2 to 1 to 0) and the third sets crashed_, which lasts until
// Revert. A negative writesLeft_ sets no limit, and a write refused for a full disk does not use
// one up.
int CrashVfs::Refused(int ioError) {
  if (crashed_) return ioError;
  if (diskFull_) {
    errno = ENOSPC;
    return SQLITE_FULL;
  }
  if (writesLeft_ == 0) {
    crashed_ = true;
    return ioError;
  }
  if (writesLeft_ > 0) --writesLeft_;
  return 0;
}

// Must run before the change, while the old bytes are still there. In a file of 5000 bytes, a
// write of 4096 at 4096 saves the 904 bytes up to the old end; an append at 5000 saves only the
// size.
void CrashVfs::Remember(File& file, std::int64_t offset, std::int64_t amount) {
  if (file.name == nullptr) return;  // a temporary file: gone with the power anyway
  sqlite3_int64 size = 0;
  file.real->pMethods->xFileSize(file.real, &size);
  Undo undo{offset, {}, size};
  const std::int64_t end = std::min<std::int64_t>(size, offset + amount);
  if (end > offset) {
    undo.before.resize(static_cast<std::size_t>(end - offset));
    file.real->pMethods->xRead(file.real, undo.before.data(), static_cast<int>(end - offset),
                               offset);
  }
  unsynced_[file.name].push_back(std::move(undo));
}

void CrashVfs::Revert() {
  for (auto& [name, undos] : unsynced_) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    // Newest first: if a page went from A to B to C, the notes hold A then B, and only undoing
    // them backwards ends at A.
    for (auto it = undos.rbegin(); it != undos.rend(); ++it) {
      if (!it->before.empty()) {
        [[maybe_unused]] auto n = ::pwrite(fd, it->before.data(), it->before.size(), it->offset);
      }
      // Comes after the bytes and cuts off what the undone write had added to the file.
      [[maybe_unused]] int rc = ::ftruncate(fd, it->sizeBefore);
    }
    ::close(fd);
  }
  unsynced_.clear();
  crashed_ = false;
  writesLeft_ = -1;
}

int CrashVfs::Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  File* f = reinterpret_cast<File*>(file);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->name = name;
  f->base.pMethods = nullptr;
  const int rc = self_->base_->xOpen(self_->base_, name, f->real, flags, outFlags);
  // SQLite calls xClose only when pMethods is set, so a failed open leaves it null.
  if (rc == SQLITE_OK) f->base.pMethods = &self_->methods_;
  return rc;
}

int CrashVfs::Close(sqlite3_file* file) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xClose(f->real);
}

int CrashVfs::Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xRead(f->real, buffer, amount, offset);
}

int CrashVfs::Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  File* f = reinterpret_cast<File*>(file);
  if (int refused = self_->Refused(SQLITE_IOERR_WRITE)) return refused;
  self_->Remember(*f, offset, amount);
  ++self_->writes_;
  return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
}

int CrashVfs::Truncate(sqlite3_file* file, sqlite3_int64 size) {
  File* f = reinterpret_cast<File*>(file);
  if (self_->crashed_) return SQLITE_IOERR_TRUNCATE;
  sqlite3_int64 now = 0;
  f->real->pMethods->xFileSize(f->real, &now);
  if (now > size) self_->Remember(*f, size, now - size);
  return f->real->pMethods->xTruncate(f->real, size);
}

int CrashVfs::Sync(sqlite3_file* file, int flags) {
  File* f = reinterpret_cast<File*>(file);
  if (self_->crashed_) return SQLITE_IOERR_FSYNC;
  const int rc = f->real->pMethods->xSync(f->real, flags);
  // Notes are kept by name, so this also settles writes made through another handle of the same
  // file; a failed sync keeps them.
  if (rc == SQLITE_OK && f->name != nullptr) self_->unsynced_.erase(f->name);
  return rc;
}

int CrashVfs::FileSize(sqlite3_file* file, sqlite3_int64* size) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xFileSize(f->real, size);
}
int CrashVfs::Lock(sqlite3_file* file, int level) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xLock(f->real, level);
}
int CrashVfs::Unlock(sqlite3_file* file, int level) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xUnlock(f->real, level);
}
int CrashVfs::CheckReservedLock(sqlite3_file* file, int* out) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xCheckReservedLock(f->real, out);
}
int CrashVfs::FileControl(sqlite3_file* file, int op, void* arg) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xFileControl(f->real, op, arg);
}
int CrashVfs::SectorSize(sqlite3_file* file) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xSectorSize(f->real);
}
int CrashVfs::DeviceCharacteristics(sqlite3_file* file) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xDeviceCharacteristics(f->real);
}
int CrashVfs::ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xShmMap(f->real, page, size, extend, out);
}
int CrashVfs::ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xShmLock(f->real, offset, n, flags);
}
void CrashVfs::ShmBarrier(sqlite3_file* file) {
  File* f = reinterpret_cast<File*>(file);
  f->real->pMethods->xShmBarrier(f->real);
}
int CrashVfs::ShmUnmap(sqlite3_file* file, int deleteFlag) {
  File* f = reinterpret_cast<File*>(file);
  return f->real->pMethods->xShmUnmap(f->real, deleteFlag);
}
// No memory-mapped reads: every read goes through Read, so nothing bypasses the journal.
int CrashVfs::Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // Success with a null page makes SQLite fall back to xRead.
  return SQLITE_OK;
}
int CrashVfs::Unfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}
