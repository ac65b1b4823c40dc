// The command runner: a program started from a command line without a shell,
// in a folder of its own, and waited for under the progress monitor.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "modules/bm/bm.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/zf/zf.h"
#include "runtime/core/text.h"
#include "runtime/threads/threads.h"

extern char** environ;

namespace corvane {
namespace {

constexpr int32_t kCancelled = -6;
constexpr int32_t kCannotStart = -12;
constexpr auto kLookInterval = std::chrono::seconds(1);       // the monitor's question
constexpr auto kExitInterval = std::chrono::milliseconds(20);  // a quick program is not kept waiting

// The words of a command line: blanks part them, double quotes hold blanks in.
std::vector<std::string> wordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace

int32_t BMRUNCOMMAND(std::string_view command, std::string_view folder, uint8_t /*option1*/, uint8_t /*option2*/,
                     uint8_t wait, std::optional<int32_t> /*number*/, uint8_t /*option3*/) {
  std::vector<std::string> words = wordsOf(command);
  if (words.empty()) return kCannotStart;
  // The program is a system path; its arguments go as they are.
  const std::optional<std::string> program = hostPath(words.front());
  const std::optional<std::string> where = hostPath(trim(folder).empty() ? ZFPATH() : std::string(clip(folder)));
  if (!program || !where) return kCannotStart;
  words.front() = *program;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The folder is the child's alone: the other threads of this process keep theirs.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, where->c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program->c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return kCannotStart;
  if (!wait) {
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return 0;
  }

  const std::string name = std::filesystem::path(*program).filename().string();
  const bool monitored = GXMONITORSTART("Waiting for " + upper(name));
  int32_t result = 0;
  auto nextLook = std::chrono::steady_clock::now();
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      result = GXDISPLAYERROR(0, fmt::format("bmRunCommand: Run({})\n{}", command, std::strerror(errno)), kCannotStart);
      break;
    }
    if (std::chrono::steady_clock::now() >= nextLook) {
      nextLook += kLookInterval;
      if (monitored && GXMONITORSTEP("Press Cancel to stop waiting") != 0) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        result = kCancelled;
        break;
      }
    }
    const RunLockGap gap;
    std::this_thread::sleep_for(kExitInterval);
  }
  if (monitored) GXMONITORSTOP();
  return result;
}

}  // namespace corvane
