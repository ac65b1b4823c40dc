// The diagnostic event log: the ring buffer, the thread filter, the switches,
// the log file and the debugger output, and the formatting of records.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "modules/zd/event_log.h"
#include "modules/zd/glob.h"
#include "modules/zd/zd.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / fmt::format("corvane-zd-{}", ::getpid());
    fs::create_directories(folder_);
    ZDLOGOFF();
    zdLogStart();
    zdLogClearBuffer();
    zdLogClearThreads();
    zdSetSwitch(zd_glob.ZDLOGDEBUGENABLE, 0);
    ZDLOGEVENTON();
    ZDLOGENTRYON();
    ZDLOGEXITON();
    ZDLOGTRACEON();
    zdSetThreadNumber(1);
    ZDLOGON();
  }
  void TearDown() override {
    ZDLOGOFF();
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(EventLogTest, TheBufferKeepsTheLast1024RecordsInARing) {
  ZDLOGTRACE("first");
  EXPECT_EQ(zdLogWritePosition(), 1);
  EXPECT_EQ(zdLogSlot(1).SEQUENCE, 1);
  for (int i = 2; i <= kLogSlots; ++i) ZDLOGTRACE("fill", fmt::format("{}", i));
  EXPECT_EQ(zdLogWritePosition(), kLogSlots);
  EXPECT_EQ(zdLogSlot(kLogSlots).SEQUENCE, kLogSlots);
  ZDLOGTRACE("wrapped");
  EXPECT_EQ(zdLogWritePosition(), 1);
  EXPECT_EQ(zdLogSlot(1).SEQUENCE, kLogSlots + 1);
  EXPECT_EQ(trimmed(zdLogSlot(1).where()), "wrapped");
  EXPECT_EQ(zdLogSlot(2).SEQUENCE, 2);  // now the oldest

  zdLogClearBuffer();
  EXPECT_EQ(zdLogSlot(1).SEQUENCE, 0);
  ZDLOGTRACE("again");
  EXPECT_EQ(zdLogSlot(1).SEQUENCE, 1);
}

TEST_F(EventLogTest, TheThreadFilterKeepsOtherThreadsOutOfTheBuffer) {
  auto traceFrom = [](int32_t thread, std::string_view where) {
    std::thread([thread, where] {
      zdSetThreadNumber(thread);
      ZDLOGTRACE(where);
    }).join();
  };
  traceFrom(3, "before");
  const int32_t thread3Sequence = zdLogThreadRecord(3).SEQUENCE;
  ASSERT_EQ(thread3Sequence, 1);

  zdLogSetThreadFilter(5);
  traceFrom(3, "filtered");
  EXPECT_EQ(zdLogSequence(), 1);
  EXPECT_EQ(zdLogWritePosition(), 1);
  EXPECT_EQ(trimmed(zdLogSlot(1).where()), "before");
  EXPECT_EQ(trimmed(zdLogThreadRecord(3).where()), "filtered");
  EXPECT_EQ(zdLogThreadRecord(3).SEQUENCE, thread3Sequence);

  traceFrom(5, "kept");
  EXPECT_EQ(zdLogSequence(), 2);
  EXPECT_EQ(zdLogSlot(2).THREAD, 5);
  EXPECT_EQ(trimmed(zdLogSlot(2).where()), "kept");
  zdLogSetThreadFilter(0);
}

TEST_F(EventLogTest, SwitchesDecideWhatIsRecorded) {
  ZDLOGOFF();
  ZDLOGTRACE("master off");
  EXPECT_EQ(zdLogSequence(), 0);
  ZDLOGON();
  ZDLOGTRACEOFF();
  ZDLOGTRACE("trace off");
  ZDLOGENTRYOFF();
  ZDLOGENTRY("entry off");
  EXPECT_EQ(zdLogSequence(), 0);
  ZDLOGEXIT("exit", -7);
  ZDLOGEVENT();
  EXPECT_EQ(zdLogSequence(), 2);
  EXPECT_EQ(zdLogSlot(1).type(), "EXIT");
  EXPECT_EQ(zdLogSlot(1).longAt(zdlog::EXITCODE), -7);
  EXPECT_EQ(zdLogSlot(2).type(), "EVNT");
  EXPECT_EQ(trimmed(zdLogSlot(2).where()), "");
}

TEST_F(EventLogTest, RecordsAreCutToTheirFields) {
  ZDLOGENTRY("a place name longer than twenty", 12, 345);
  const ZdLogRecord entry = zdLogSlot(1);
  EXPECT_EQ(entry.where(), "a place name longer ");
  EXPECT_EQ(entry.longAt(zdlog::ENTRYFILE), 12);
  EXPECT_EQ(entry.longAt(zdlog::ENTRYREC), 345);
  ZDLOGTRACE("cut", std::string(130, 'w'));
  EXPECT_EQ(zdDecodeWhat(std::string_view(zdLogSlot(2).LOGSPACE.data(), zdlog::WHATSIZE)), std::string(120, 'w'));
  std::string accents;
  for (int i = 0; i < 11; ++i) accents += "\xc3\xa9";  // 22 bytes of "é"
  ZDLOGTRACE(accents);
  EXPECT_EQ(zdLogSlot(3).where(), accents.substr(0, 20));  // never half a character
  ZDLOGTRACE("x" + accents);
  EXPECT_EQ(zdLogSlot(4).where(), "x" + accents.substr(0, 18) + " ");
}

std::string measureBytes(int32_t unit, double amount) {
  std::string bytes(12, '\0');
  std::memcpy(bytes.data(), &unit, sizeof unit);
  std::memcpy(bytes.data() + 4, &amount, sizeof amount);
  return bytes;
}

TEST(EventLogFormatTest, MeasuresInTraceTextsAreShownAsText) {
  const std::string marker(1, '\x81');
  std::string what = "Qty " + marker + measureBytes(7, 2.5) + " left";
  what.resize(120, ' ');
  EXPECT_EQ(trimmed(zdDecodeWhat(what)), "Qty 2.5 #7 left");

  std::string endsInside(108, 'x');  // a mark in one of the last twelve places ends the text
  endsInside += marker + "12345678901";
  EXPECT_EQ(zdDecodeWhat(endsInside), std::string(108, 'x'));

  EXPECT_EQ(zdDecodeWhat("\xc3\x81lvaro"), "\xc3\x81lvaro");  // "Á" is a letter, not a mark
}

TEST(EventLogFormatTest, EventNames) {
  struct Case {
    int32_t event;
    std::string_view name;
  } const cases[] = {{1, "Accepted"}, {13, "MouseMove"}, {14, "Event:14"}, {257, "Selected"},
                     {523, "Timer"}, {1024, "IdleSignal"}, {1025, "Signal:1"}, {1088, "Signal:64"},
                     {1091, "Event:1091"}, {1093, "Moving"}, {999, "Event:999"}};
  for (const Case& c : cases) EXPECT_EQ(zdEventName(c.event), c.name) << c.event;
}

TEST(EventLogFormatTest, DebuggerLineAndFileLineHoldTheEighteenFields) {
  ZdLogRecord record;
  record.SEQUENCE = 42;
  record.THREAD = 3;
  std::memcpy(record.TYPE.data(), "EXIT", 4);
  std::memcpy(record.WHERE.data(), "soView", 6);
  record.WHEN = 1 + 100 * 3723 + 45;  // 01:02:03.45
  record.setLongAt(zdlog::EXITCODE, -12);
  const ZdLogFields fields = zdFormatRecord(record, 0, true);
  EXPECT_EQ(fields[4], " 01:02:03.45");
  EXPECT_EQ(fields[14], "       -12");
  EXPECT_EQ(zdDebugLine(fields), "Corvane:Seq#:42,T#:3=[],Type:EXIT,Where:soView,When: 01:02:03.45,"
                                 ",,,,,,,,,Exit Code:       -12,,,,");
  EXPECT_EQ(zdFileLine(fields), "42,3=[],EXIT,soView, 01:02:03.45,,,,,,,,,,       -12,,,\r\n");

  EXPECT_EQ(zdFormatRecord(record, record.WHEN, false)[4], "-        .00");
  EXPECT_EQ(zdFormatRecord(record, record.WHEN - 100, false)[4], " 00:00:00.99");

  std::memcpy(record.TYPE.data(), "TRCE", 4);
  std::memset(record.LOGSPACE.data(), ' ', zdlog::WHATSIZE);
  std::memcpy(record.LOGSPACE.data(), "a, \"b\"", 6);
  record.setLongAt(zdlog::TRACEFILE, 0);
  EXPECT_EQ(zdFileLine(zdFormatRecord(record, 0, false)),
            "42,3,TRCE,soView, 01:02:03.45,,,,,,,,,,,\"a, \"\"b\"\"\",,\r\n");
}

TEST_F(EventLogTest, StoredRecordsGoToTheLogFileWhileItIsOn) {
  const fs::path file = folder_ / "debug.log";
  { std::ofstream(file) << "left from the last run\n"; }
  ZDLOGON(file.string());
  EXPECT_TRUE(zdLogFileOpen());
  EXPECT_EQ(readFile(file), "");  // created afresh
  ZDLOGTRACE("one", "text");
  ZDLOGENTRY("two", 5, 9);
  const std::string written = readFile(file);
  EXPECT_TRUE(written.starts_with("1,1=[],TRCE,one,")) << written;
  EXPECT_NE(written.find(",text,,\r\n2,1=[],NTRY,two,"), std::string::npos) << written;
  EXPECT_TRUE(written.ends_with(",asl:9,,,,,,\r\n")) << written;

  zdLogSetThreadFilter(9);
  ZDLOGTRACE("not stored");
  zdLogSetThreadFilter(0);
  EXPECT_EQ(readFile(file), written);

  ZDLOGON();  // no name: the file stays on
  ZDLOGTRACE("three");
  EXPECT_NE(readFile(file), written);
  const std::string withThree = readFile(file);
  ZDLOGOFF();
  ZDLOGTRACE("off");
  ZDLOGON();
  ZDLOGTRACE("buffer only");
  EXPECT_FALSE(zdLogFileOpen());
  EXPECT_EQ(readFile(file), withThree);
  EXPECT_EQ(zdLogSequence(), 4);
}

TEST_F(EventLogTest, ALogFileThatCannotBeCreatedLeavesTheBuffer) {
  const fs::path file = folder_ / "no such folder" / "debug.log";
  testing::internal::CaptureStderr();
  ZDLOGON(file.string());
  ZDLOGTRACE("kept");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(zdLogFileOpen());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(zdLogSequence(), 1);
  EXPECT_NE(log.find("cannot create the log file"), std::string::npos);
}

TEST_F(EventLogTest, DebuggerOutputGoesToTheStationsLog) {
  zdSetSwitch(zd_glob.ZDLOGDEBUGENABLE, 1);
  testing::internal::CaptureStderr();
  ZDLOGTRACE("traced", "what happened");
  zdSetSwitch(zd_glob.ZDLOGDEBUGENABLE, 0);
  ZDLOGTRACE("quiet");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(log.starts_with("Corvane:Seq#:1,T#:1=[],Type:TRCE,Where:traced,When: ")) << log;
  EXPECT_TRUE(log.ends_with(",,,,,,,,,,What:what happened,,,\n")) << log;
  EXPECT_EQ(log.find("quiet"), std::string::npos);
}

TEST_F(EventLogTest, ThreadsLogSideBySide) {
  constexpr int kThreads = 8;
  constexpr int kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 1; t <= kThreads; ++t)
    threads.emplace_back([t] {
      zdSetThreadNumber(t);
      for (int i = 0; i < kEach; ++i) ZDLOGTRACE("busy");
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(zdLogSequence(), kThreads * kEach);
  std::vector<bool> seen(kThreads * kEach + 1, false);
  for (int slot = 1; slot <= kLogSlots; ++slot) seen[static_cast<std::size_t>(zdLogSlot(slot).SEQUENCE)] = true;
  for (int sequence = kThreads * kEach - kLogSlots + 1; sequence <= kThreads * kEach; ++sequence)
    EXPECT_TRUE(seen[static_cast<std::size_t>(sequence)]) << sequence;
}

}  // namespace
}  // namespace corvane
