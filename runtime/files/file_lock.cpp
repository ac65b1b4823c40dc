// Lock files: an exclusive open-file-description lock on one file.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "runtime/files/files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kLockFileMode = 0644;

}  // namespace

int FileLock::tryLock(const fs::path& lockPath) {
  unlock();
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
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
