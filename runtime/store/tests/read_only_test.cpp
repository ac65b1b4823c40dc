// A data set or a single-table file on a read-only file system: making it
// answers access denied.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/store/store.h"

namespace corvane {
namespace {

// Exit codes of the child beside the store's answer.
constexpr int kNoNamespace = 100;

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out.flush());
}

// In a child of its own, Folder is mounted read-only over itself (in a user and
// mount namespace, so no privilege is needed) and the data set opened there.
// The answer comes back through a pipe: a sanitizer may change the child's
// exit status for threads that the parent's other tests left.
int openOnReadOnlyFolder(const std::string& folder) {
  int answerPipe[2];
  if (::pipe2(answerPipe, O_CLOEXEC) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    int32_t answer = kNoNamespace;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeFile("/proc/self/setgroups", "deny") &&
        writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
        writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
      std::shared_ptr<DataSet> dataSet;
      answer = DataSet::open(folder + "/corvanezfr", true, dataSet);
      // A single-table file (a backup, an export) made in the same folder.
      if (answer == kAccessDenied) answer = DataSet::openFile(folder + "/copy.sqlite", true, dataSet);
    }
    const bool sent = ::write(answerPipe[1], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
    ::_exit(sent ? 0 : 1);
  }
  ::close(answerPipe[1]);
  int32_t answer = -1;
  if (::read(answerPipe[0], &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer)) answer = -1;
  ::close(answerPipe[0]);
  ::waitpid(child, nullptr, 0);
  return answer;
}

TEST(DataSetOpen, AReadOnlyFileSystemIsAccessDenied) {
#if defined(__SANITIZE_THREAD__)
  // The forked child of a process under ThreadSanitizer is not single-threaded
  // enough to make a user namespace, and reports the parent's threads at its exit.
  GTEST_SKIP() << "no user namespace under ThreadSanitizer";
#endif
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-ro-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const int answer = openOnReadOnlyFolder(folder);
  std::filesystem::remove_all(folder);
  if (answer == kNoNamespace) GTEST_SKIP() << "this machine gives no user namespaces";
  EXPECT_EQ(answer, kAccessDenied);
}

}  // namespace
}  // namespace corvane
