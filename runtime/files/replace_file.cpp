// Whole-file replacement through a temporary file and a rename, and lock files.
#include "runtime/files/replace_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kNewFileMode = 0644;
// A new file is named "<name>.new-" and six characters of mkostemp: a name no
// user file of the folder is likely to have, so that leftovers can be told apart.
constexpr std::string_view kNewFileInfix = ".new-";
constexpr std::size_t kUniqueChars = 6;

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The rename is durable only once the folder's entry is on disk.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int replaceFile(const fs::path& path, std::string_view bytes) {
  std::string temp = path.string() + std::string(kNewFileInfix) + std::string(kUniqueChars, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : kNewFileMode;
  int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
  if (error == 0) error = writeAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  syncFolder(path.parent_path());
  return 0;
}

void removeAbandonedNewFiles(const fs::path& path) {
  const std::string prefix = path.filename().string() + std::string(kNewFileInfix);
  std::error_code error;
  fs::directory_iterator entry(path.parent_path().empty() ? fs::path(".") : path.parent_path(), error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() != prefix.size() + kUniqueChars || !name.starts_with(prefix)) continue;
    std::error_code ignored;
    if (entry->is_symlink(ignored) || !entry->is_regular_file(ignored)) continue;
    ::unlink(entry->path().c_str());
  }
}

int FileLock::tryLock(const fs::path& lockPath) {
  unlock();
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return errno;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    const int error = (errno == EACCES) ? EAGAIN : errno;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

int FileLock::lockWithin(const fs::path& lockPath, std::chrono::milliseconds limit) {
  constexpr auto kRetry = std::chrono::milliseconds(5);
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const int error = tryLock(lockPath);
    if (error != EAGAIN || std::chrono::steady_clock::now() >= until) return error;
    std::this_thread::sleep_for(kRetry);
  }
}

void FileLock::unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor of the description drops its lock
  fd_ = -1;
}

}  // namespace corvane
