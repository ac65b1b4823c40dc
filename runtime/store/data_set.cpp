// Data sets: opening the database beside the registry path and its lock file,
// a connection per thread, and the run lock released around calls that block.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "runtime/store/lock_file.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

BlockingHook& blockingHook() {
  static BlockingHook hook;
  return hook;
}

// Set while this thread runs inside the hook, so that SQLite's busy wait inside
// a begin or commit does not release the run lock a second time.
thread_local bool insideBlocking = false;

}  // namespace

void whileBlocked(const std::function<void()>& call) {
  if (insideBlocking || !blockingHook()) {
    call();
    return;
  }
  insideBlocking = true;
  blockingHook()([&] { call(); });
  insideBlocking = false;
}

bool lockByteWaiting(int fd, off_t byte, LockKind kind, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (int attempt = 0;; ++attempt) {
    if (lockByte(fd, byte, kind)) return true;
    if (Clock::now() >= until) return false;
    const auto pause = std::chrono::milliseconds(std::min(1 + attempt, 10));
    whileBlocked([&] { std::this_thread::sleep_for(pause); });
  }
}

void setBlockingHook(BlockingHook hook) { blockingHook() = std::move(hook); }

namespace {

// A file that cannot be made because its folder may not be written (a
// read-only file system included) is access denied, not a missing file.
bool folderNotWritable(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

}  // namespace

// ---- DataSet

int32_t DataSet::open(std::string_view registryPath, bool create, std::shared_ptr<DataSet>& out) {
  namespace fs = std::filesystem;
  const fs::path registry(registryPath);
  const fs::path folder = registry.has_parent_path() ? registry.parent_path() : fs::path(".");
  std::error_code error;
  if (!fs::is_directory(folder, error)) return kPathNotFound;
  const std::string database = std::string(registryPath) + ".sqlite";
  const std::string lock = (folder / "corvane.tcf").string();
  if (!create && (!fs::exists(database, error) || !fs::exists(lock, error))) return kFileNotFound;
  if (create) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder the station may not write, a read-only file system included, is
    // access denied; only a folder that is not there is a path not found.
    if (fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? kAccessDenied : kPathNotFound;
    ::close(fd);
  }
  out.reset(new DataSet(database, lock));
  if (create) {
    std::unique_ptr<Connection> connection;
    if (const int32_t code = out->connect(connection); code != kStoreOk) return code;
  }
  return kStoreOk;
}

int32_t DataSet::openFile(std::string_view path, bool create, std::shared_ptr<DataSet>& out) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  std::error_code error;
  if (file.has_parent_path() && !fs::is_directory(file.parent_path(), error)) return kPathNotFound;
  if (create) {
    fs::remove(file, error);
  } else if (!fs::exists(file, error)) {
    return kFileNotFound;
  }
  out.reset(new DataSet(std::string(path), {}));
  if (create) {
    std::unique_ptr<Connection> connection;
    if (const int32_t code = out->connect(connection); code != kStoreOk) return code;
  }
  return kStoreOk;
}

int32_t DataSet::connect(std::unique_ptr<Connection>& out) {
  int lockFd = -1;
  if (!lockPath_.empty()) {
    lockFd = ::open(lockPath_.c_str(), O_RDWR | O_CLOEXEC);
    if (lockFd < 0) return errno == EMFILE ? kTooManyFiles : errno == ENOENT ? kFileNotFound : kAccessDenied;
    // Every connection holds the data-set byte shared; maintenance needs it alone.
    if (!lockByte(lockFd, kDataSetLockByte, LockKind::Read)) {
      ::close(lockFd);
      return kAccessDenied;
    }
  }
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(databasePath_.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    if (lockFd >= 0) ::close(lockFd);
    if (rc == SQLITE_CANTOPEN && folderNotWritable(databasePath_)) return kAccessDenied;
    return rc == SQLITE_CANTOPEN ? kFileNotFound : kDriverError;
  }
  sqlite3_extended_result_codes(db, 1);
  out.reset(new Connection(*this, db, lockFd));
  // A page cache of 64 MiB keeps a large transaction's index pages in memory
  // instead of spilling them into the log again and again.
  // A single-table file keeps a rollback journal: it is copied and moved as one
  // file, and a log beside it would have to travel with it.
  const char* journal = lockPath_.empty() ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL";
  if (out->exec(journal) != kStoreOk || out->exec("PRAGMA synchronous = FULL") != kStoreOk ||
      out->exec("PRAGMA cache_size = -65536") != kStoreOk) {
    const int32_t code = out->lastCode();
    out.reset();
    return code == kDriverError ? kInvalidDataFile : code;
  }
  return kStoreOk;
}

}  // namespace corvane
