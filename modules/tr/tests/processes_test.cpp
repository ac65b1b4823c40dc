// Station processes writing the same data set through the transaction
// engine: two take turns through busy and retry, nothing is lost, and the event
// log's clock stays unique; one killed while it commits leaves each of its
// transactions whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "modules/tr/glob.h"
#include "modules/zx/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int16_t kWritten[] = {kTreFile, kTrsFile, kTrwFile, kTrxFile};
constexpr int kPerProcess = 40;  // numbers 1 to 40 and 101 to 140
constexpr int kPerKilled = 30;   // the killed stations' numbers 1 to 210

void nameTables(const std::string& folder) {
  for (const int16_t file : kWritten) ZFPUTNAME(file, systemPath(folder + "/corvane" + ZFLABEL(file)));
}

// A station process of its own: its tables, events on, and its own context file.
bool startStation(const std::string& folder) {
  if (adoptThread() == 0) return false;
  nameTables(folder);
  tr_glob.trEnableMultiSite = 1;
  tr_glob.trMinTransactionInterval = 0;
  zx_glob.ZXINIFILENAME = systemPath(folder + "/station" + std::to_string(getpid()) + ".ini");
  return true;
}

std::string makeDataSet() {
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-trp-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return {};
  std::ofstream(folder + "/corvane.tcf").put('\0');
  if (adoptThread() == 0) return {};
  nameTables(folder);
  for (const int16_t file : kWritten) zfCreateThis(file);
  leaveThread();  // the children start from a process that holds nothing open
  return folder;
}

// Adds the record numbered N to trs, trw or trx, with its event: the site,
// station and lock name are unique as N is below 256.
void addNumbered(int16_t file, int32_t n) {
  zfClearRecordThis(file, 0);
  if (file == kTrsFile) {
    trLayer(kTrsFile).record<trs::Record>().RecNo = n;
    trLayer(kTrsFile).record<trs::Record>().Site = static_cast<uint8_t>(n);
  } else if (file == kTrwFile) {
    trLayer(kTrwFile).record<trw::Record>().RecNo = n;
    trLayer(kTrwFile).record<trw::Record>().Station = "W" + std::to_string(n);
  } else {
    trLayer(kTrxFile).record<trx::Record>().RecNo = n;
    trLayer(kTrxFile).record<trx::Record>().Name = "L" + std::to_string(n);
  }
  ZFADDTHIS(file);
  TRCHECK(file);
  TREVENT(file, n, kEventInsert);
}

// One station: kPerProcess two-table transactions with events; the exit code
// counts the transactions that did not commit.
int station(const std::string& folder, int32_t first) {
  if (!startStation(folder)) return 100;
  int failed = 0;
  for (int32_t n = first; n < first + kPerProcess; ++n) {
    TRPREPARE("Station write");
    TRINCLUDE(kTrsFile);
    TRINCLUDE(kTrwFile);
    TRBEGIN(0);
    addNumbered(kTrsFile, n);
    addNumbered(kTrwFile, n);
    if (TREND(1, 0) != 0) ++failed;
  }
  return failed;
}

TEST(TransactionProcesses, TwoStationsWriteInTurnLosingNothing) {
  const std::string folder = makeDataSet();
  ASSERT_FALSE(folder.empty());

  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    if (children[i] == 0) _exit(station(folder, i * 100 + 1));
    ASSERT_GT(children[i], 0);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  ASSERT_NE(adoptThread(), 0);
  for (const int16_t file : kWritten) ZFOPENTHIS(file, 0x40);
  EXPECT_EQ(ZFRECORDS(kTrsFile, 0), 2 * kPerProcess);
  EXPECT_EQ(ZFRECORDS(kTrwFile, 0), 2 * kPerProcess);
  EXPECT_EQ(ZFRECORDS(kTreFile, 0), 2 * kPerProcess * 4);
  // Clocks 1 to n, each once; each transaction's events lie together.
  std::set<int32_t> clocks;
  int32_t transaction = 0;
  int changes = 0;
  const tre::Record& event = trLayer(kTreFile).record<tre::Record>();
  zfClearRecordThis(kTreFile, 0);
  zfSetKeyThis(kTreFile, tre::ClockKey);
  for (ZFNEXTTHIS(kTreFile); errorCode() == 0; ZFNEXTTHIS(kTreFile)) {
    clocks.insert(event.Clock);
    if (event.Transaction != transaction) ++changes;
    transaction = event.Transaction;
  }
  EXPECT_EQ(clocks.size(), static_cast<std::size_t>(2 * kPerProcess * 4));
  EXPECT_EQ(*clocks.rbegin(), 2 * kPerProcess * 4);
  EXPECT_EQ(changes, 2 * kPerProcess);
  for (const int16_t file : kWritten) ZFCLOSETHIS(file);
  leaveThread();
  std::filesystem::remove_all(folder);
}

// Writes three-table transactions numbered from First, each record with its
// event, and tells Pipe each number just before the transaction's end; the
// parent kills it there.
[[noreturn]] void writeUntilKilled(const std::string& folder, int32_t first, int pipe) {
  if (!startStation(folder)) _exit(100);
  for (const int16_t file : kWritten) ZFOPENTHIS(file, 0x42);
  constexpr int16_t kThree[] = {kTrsFile, kTrwFile, kTrxFile};
  for (int32_t n = first; n < first + kPerKilled; ++n) {
    TRPREPARE("Killed station");
    for (const int16_t file : kThree) TRINCLUDE(file, 2);
    TRBEGIN(0);
    for (const int16_t file : kThree) addNumbered(file, n);
    if (write(pipe, &n, sizeof n) != sizeof n) _exit(101);
    TREND(1, 0);
  }
  pause();
  _exit(0);
}

// Children killed at their third transaction's end, a little later each time,
// so that the kill falls in the commit event, the store's commit or just after
// it: every transaction is there whole (its three records and its five events)
// or not at all.
TEST(TransactionProcesses, AStationKilledWhileItCommitsLeavesWholeTransactions) {
  const std::string folder = makeDataSet();
  ASSERT_FALSE(folder.empty());
  const int delaysUs[] = {0, 50, 100, 150, 200, 1000, 3000};
  for (int round = 0; round < static_cast<int>(std::size(delaysUs)); ++round) {
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    const int32_t first = round * kPerKilled + 1;
    const pid_t child = fork();
    if (child == 0) {
      close(pipes[0]);
      writeUntilKilled(folder, first, pipes[1]);
    }
    ASSERT_GT(child, 0);
    close(pipes[1]);
    int32_t ending = 0;
    while (ending != first + 2) ASSERT_EQ(read(pipes[0], &ending, sizeof ending), static_cast<ssize_t>(sizeof ending));
    usleep(delaysUs[round]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round;
    close(pipes[0]);
  }

  ASSERT_NE(adoptThread(), 0);
  for (const int16_t file : kWritten) {
    ZFOPENTHIS(file, 0x40);
    ASSERT_EQ(errorCode(), 0);
  }
  // The record numbers each table holds, and each transaction's events.
  std::map<int16_t, std::set<int32_t>> held;
  for (const int16_t file : {kTrsFile, kTrwFile, kTrxFile}) {
    zfClearRecordThis(file, 0);
    zfSetKeyThis(file, 1);
    for (ZFNEXTTHIS(file); errorCode() == 0; ZFNEXTTHIS(file)) held[file].insert(ZFGETRECNO(file));
  }
  std::map<int32_t, std::vector<std::string>> transactions;
  const tre::Record& event = trLayer(kTreFile).record<tre::Record>();
  zfClearRecordThis(kTreFile, 0);
  zfSetKeyThis(kTreFile, tre::ClockKey);
  for (ZFNEXTTHIS(kTreFile); errorCode() == 0; ZFNEXTTHIS(kTreFile))
    transactions[event.Transaction].push_back(TREVENTOPNAME(event.Op) + ":" + std::string(event.File.clipped()) + ":" +
                                              std::to_string(event.Rec));
  EXPECT_EQ(held[kTrwFile], held[kTrsFile]);
  EXPECT_EQ(held[kTrxFile], held[kTrsFile]);
  std::set<int32_t> logged;
  for (const auto& [transaction, events] : transactions) {
    ASSERT_EQ(events.size(), 5u) << transaction;
    const std::string rec = events[1].substr(events[1].rfind(':') + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"Logout::0", "Insert:trs:" + rec, "Insert:trw:" + rec,
                                                "Insert:trx:" + rec, "Commit::0"}));
    logged.insert(std::stoi(rec));
  }
  EXPECT_EQ(logged, held[kTrsFile]);
  for (int round = 0; round < static_cast<int>(std::size(delaysUs)); ++round) {
    const int32_t first = round * kPerKilled + 1;
    EXPECT_TRUE(held[kTrsFile].contains(first) && held[kTrsFile].contains(first + 1)) << "round " << round;
  }
  for (const int16_t file : kWritten) ZFCLOSETHIS(file);
  leaveThread();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvane
