// The main program from outside, started as a user starts it: options it does
// not know, a busy port, and a second program on the screen of one station folder.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A limit for programs that hang, not a measure of speed.
constexpr auto kPatience = 60s;

// The program under test with its standard output and error on one pipe.
class Program {
 public:
  explicit Program(const std::vector<std::string>& args) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    std::vector<std::string> argv{CORVANE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const int error = posix_spawn(&pid_, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    out_ = pipe[0];
    if (error != 0) throw std::runtime_error("cannot start the program");
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Reads until the output holds Text; false when the program ended first.
  bool waitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !readSome()) return false;
    }
    return true;
  }
  // Reads the rest and waits for the end: the exit status, or 128 + the signal.
  int finish() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline && readSome()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void signal(int number) { ::kill(pid_, number); }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

 private:
  bool readSome() {
    pollfd ready{out_, POLLIN, 0};
    if (::poll(&ready, 1, 1000) <= 0) return true;
    char buffer[4096];
    const ssize_t size = ::read(out_, buffer, sizeof buffer);
    if (size <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(size));
    return true;
  }

  pid_t pid_ = 0;
  int out_ = -1;
  std::string output_;
};

struct Ended {
  int status;
  std::string output;
};
Ended run(const std::vector<std::string>& args) {
  Program program(args);
  const int status = program.finish();
  return {status, program.output()};
}

class MainProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("corvane-program-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string stationOption(const std::string& name = "station") const {
    return "--station-folder=" + (folder / name).string();
  }
  fs::path folder;
};

TEST_F(MainProgram, RefusesWhatItDoesNotKnowBeforeDoingAnything) {
  const struct {
    std::vector<std::string> args;
    std::string refused;
  } cases[] = {
      {{"--port=9000"}, "unknown option --port=9000"},
      {{"--version"}, "unknown option --version"},
      {{"/FAST", "name=LIVE", "/nosuch"}, "unknown start-up switch /nosuch"},  // switches in any case pass
      {{"stray"}, "unknown start-up switch stray"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{stationOption()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ended ended = run(args);
    EXPECT_EQ(ended.status, 1) << c.refused;
    EXPECT_NE(ended.output.find(c.refused), std::string::npos) << ended.output;
    EXPECT_NE(ended.output.find("--help"), std::string::npos) << ended.output;
    EXPECT_FALSE(fs::exists(folder / "station")) << c.refused;
  }
  const Ended help = run({"--help", stationOption()});
  EXPECT_EQ(help.status, 0);
  for (const char* line : {"\n  --listen=HOST:PORT ", "\n  /agent ", "\n  /SFDC ", "\n  registry=PATH ", "\n  INI=FILE "})
    EXPECT_NE(help.output.find(line), std::string::npos) << line;
  EXPECT_FALSE(fs::exists(folder / "station"));
}

TEST_F(MainProgram, ABusyPortEndsItBeforeTheModulesLoad) {
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  socklen_t size = sizeof address;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string listen = "--listen=127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  const Ended ended = run({stationOption(), listen});
  ::close(holder);
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.output.find("Address already in use"), std::string::npos) << ended.output;
  EXPECT_NE(ended.output.find("--listen=HOST:PORT"), std::string::npos) << ended.output;
  EXPECT_EQ(ended.output.find("Loading"), std::string::npos) << ended.output;
}

TEST_F(MainProgram, OneStationFolderServesOneScreenUntilItsHolderDies) {
  Program first({stationOption(), "--listen=127.0.0.1:0"});
  ASSERT_TRUE(first.waitFor("Started:")) << first.output();
  std::smatch found;
  ASSERT_TRUE(std::regex_search(first.output(), found, std::regex(R"(Screen: open (http://[^?\s]+))")));
  const std::string address = found[1];

  // A second program on the same folder names the first; one on another folder is not hindered.
  const Ended second = run({stationOption(), "--listen=127.0.0.1:0"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.output.find("process " + std::to_string(first.pid()) + " at " + address), std::string::npos)
      << second.output;
  EXPECT_EQ(second.output.find("Loading"), std::string::npos) << second.output;
  Program other({stationOption("other"), "--listen=127.0.0.1:0"});
  EXPECT_TRUE(other.waitFor("Screen: open")) << other.output();

  // The lock goes with the process, even when it ends without a word.
  first.signal(SIGKILL);
  EXPECT_EQ(first.finish(), 128 + SIGKILL);
  Program third({stationOption(), "--listen=127.0.0.1:0"});
  ASSERT_TRUE(third.waitFor("Started:")) << third.output();
  third.signal(SIGTERM);
  EXPECT_EQ(third.finish(), 0) << third.output();
  other.signal(SIGTERM);
  EXPECT_EQ(other.finish(), 0) << other.output();
}

}  // namespace
