// The station folder's screen lock: an OFD lock on "screen.lock", with the
// holder's process and address written in the file for the program refused.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "runtime/web/station_screen.h"

namespace corvane::web {
namespace {

constexpr std::string_view kLockFile = "screen.lock";
constexpr std::string_view kProcessKey = "process=";
constexpr std::string_view kAddressKey = "address=";

std::string valueAfter(std::string_view text, std::string_view key) {
  const std::size_t start = text.find(key);
  if (start == std::string_view::npos) return {};
  const std::string_view rest = text.substr(start + key.size());
  return std::string(rest.substr(0, rest.find('\n')));
}

// "process 1234 at http://127.0.0.1:8420/", from what the holder wrote.
std::string describeHolder(int fd) {
  char buffer[512];
  const ssize_t size = ::pread(fd, buffer, sizeof buffer - 1, 0);
  const std::string_view text(buffer, size > 0 ? static_cast<std::size_t>(size) : 0);
  const std::string process = valueAfter(text, kProcessKey);
  const std::string address = valueAfter(text, kAddressKey);
  if (process.empty()) return "another program";
  if (address.empty()) return fmt::format("process {} (still starting)", process);
  return fmt::format("process {} at {}", process, address);
}

}  // namespace

ScreenLock::ScreenLock(const std::filesystem::path& stationFolder) {
  const std::filesystem::path file = stationFolder / kLockFile;
  // Close-on-exec: a program this station starts must not keep the lock after it.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw std::runtime_error(fmt::format("cannot open {}: {}", file.string(), std::strerror(errno)));
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
    const int error = errno;
    const std::string holder = describeHolder(fd_);
    ::close(fd_);
    fd_ = -1;
    if (error != EAGAIN && error != EACCES)
      throw std::runtime_error(fmt::format("cannot lock {}: {}", file.string(), std::strerror(error)));
    throw std::runtime_error(fmt::format(
        "the screen of station folder {} is already served by {}; stop that program first, or start this one "
        "with another --station-folder",
        stationFolder.string(), holder));
  }
  publish({});
}

// The text stays behind: it is read only while someone holds the lock, and the
// next holder writes its own.
ScreenLock::~ScreenLock() {
  if (fd_ >= 0) ::close(fd_);
}

void ScreenLock::publish(const std::string& address) {
  std::string text = fmt::format("{}{}\n", kProcessKey, ::getpid());
  if (!address.empty()) text += fmt::format("{}{}\n", kAddressKey, address);
  // What others read is only a description of the holder: a failed write loses nothing.
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    fmt::print(stderr, "screen: cannot record this program in {}: {}\n", kLockFile, std::strerror(errno));
}

}  // namespace corvane::web
