// Writing a whole file so that a crash leaves either the old or the new file,
// and the lock file under which processes take turns at changing a shared file.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace corvane {

// Writes Bytes to a new file in Path's folder, flushes it to disk and renames it
// over Path, so that readers and a crash at any moment see one whole version.
// An existing file keeps its permission bits. Returns 0 or the errno of the step
// that failed; on failure Path is left as it was and the new file is removed.
int replaceFile(const std::filesystem::path& path, std::string_view bytes);
// Removes the new files that writers of Path killed before their rename left
// beside it. Only for a caller that holds the lock under which every writer of
// Path takes its turn: a new file of a writer still running would go too.
void removeAbandonedNewFiles(const std::filesystem::path& path);

// An exclusive lock on one file (normally "<name>.lock" beside the file that it
// guards), taken with an open-file-description lock: it excludes other processes
// and other threads of this process alike, and the system drops it when the
// holder ends, however it ends.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Tries once to take the lock on LockPath, creating the file when missing.
  // Answers 0 when held, EAGAIN when another holder has it, else an errno.
  int tryLock(const std::filesystem::path& lockPath);
  // Tries again every few milliseconds for at most Limit; answers as tryLock.
  int lockWithin(const std::filesystem::path& lockPath, std::chrono::milliseconds limit);
  void unlock();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace corvane
