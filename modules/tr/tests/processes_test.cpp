// Two station processes writing the same data set through the transaction
// engine: they take turns through busy and retry, nothing is lost, and the
// event log's clock stays unique.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "modules/tr/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int16_t kWritten[] = {kTreFile, kTrsFile, kTrwFile};
constexpr int kPerProcess = 40;  // sites 0 to 199 stay unique

void nameTables(const std::string& folder) {
  for (const int16_t file : kWritten) ZFPUTNAME(file, systemPath(folder + "/corvane" + ZFLABEL(file)));
}

// One station: kPerProcess two-table transactions with events; the exit code
// counts the transactions that did not commit.
int station(const std::string& folder, int32_t first) {
  if (adoptThread() == 0) return 100;
  nameTables(folder);
  tr_glob.trEnableMultiSite = 1;
  tr_glob.trMinTransactionInterval = 0;
  int failed = 0;
  for (int32_t n = first; n < first + kPerProcess; ++n) {
    TRPREPARE("Station write");
    TRINCLUDE(kTrsFile);
    TRINCLUDE(kTrwFile);
    TRBEGIN(0);
    zfClearRecordThis(kTrsFile, 0);
    trLayer(kTrsFile).record<trs::Record>().RecNo = n;
    trLayer(kTrsFile).record<trs::Record>().Site = static_cast<uint8_t>(n % 200);
    ZFADDTHIS(kTrsFile);
    TRCHECK(kTrsFile);
    TREVENT(kTrsFile, n, kEventInsert);
    zfClearRecordThis(kTrwFile, 0);
    trLayer(kTrwFile).record<trw::Record>().RecNo = n;
    trLayer(kTrwFile).record<trw::Record>().Station = "W" + std::to_string(n);
    ZFADDTHIS(kTrwFile);
    TRCHECK(kTrwFile);
    TREVENT(kTrwFile, n, kEventInsert);
    if (TREND(1, 0) != 0) ++failed;
  }
  return failed;
}

TEST(TransactionProcesses, TwoStationsWriteInTurnLosingNothing) {
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-trp-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::ofstream(folder + "/corvane.tcf").put('\0');
  ASSERT_NE(adoptThread(), 0);
  nameTables(folder);
  for (const int16_t file : kWritten) {
    zfCreateThis(file);
    ASSERT_EQ(errorCode(), 0);
  }
  leaveThread();  // the children start from a process that holds nothing open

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

}  // namespace
}  // namespace corvane
