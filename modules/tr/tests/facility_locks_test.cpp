// Facility locks: nesting and release, record locks that come and go, refusals
// and forced release, and between processes: a lock held elsewhere refused, a
// crashed process's locks freed at its station's next start while a live
// process of the same station keeps its own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "modules/gx/tests/shown_dialogs.h"
#include "modules/tr/tests/tr_fixture.h"

namespace corvane::testing {
namespace {

constexpr std::string_view kSchedule = "Schedule";

class FacilityLocks : public TrDataSet {
 protected:
  void SetUp() override {
    TrDataSet::SetUp();
    // The data-set build makes the facility locks, free, with their descriptions.
    add<trx::Record>(kTrxFile, [](trx::Record& lock) {
      lock.RecNo = 1;
      lock.Name = kSchedule;
      lock.Description = "Scheduling";
    });
    tr_glob.trSite = 1;
    tr_glob.trStation = "PC1";
  }
  // The lock's record as stored; RecNo 0 when there is none.
  static trx::Record stored(std::string_view name, int16_t file = 0, int32_t recNo = 0) {
    trx::Record lock{};
    ZFOPENTHIS(kTrxFile, 0x42);
    zfClearRecordThis(kTrxFile, 0);
    trx::Record& buffer = trLayer(kTrxFile).record<trx::Record>();
    buffer.Name = name;
    buffer.ObjectFile = file == 0 ? std::string() : ZFLABEL(file);
    buffer.ObjectRec = recNo;
    ZFGETTHIS(kTrxFile, trx::NameObjectKey);
    if (errorCode() == 0) lock = buffer;
    ZFCLOSETHIS(kTrxFile);
    return lock;
  }
  // The texts of the dialogs shown since Shown began, joined.
  static std::string shownTexts(const ShownDialogs& shown) {
    std::string texts;
    for (const ShownMessage& message : shown.messages()) texts += message.text + "\n";
    return texts;
  }
};

// Two holds give depth 2; the first release leaves it held, the second frees
// it. A facility lock keeps its record and its own description; a record lock's
// record comes with the first hold, takes the caller's description, and goes
// with the last release.
TEST_F(FacilityLocks, HoldsNestAndTheLastReleaseFreesTheLock) {
  onThread([] {
    EXPECT_TRUE(TRLOCK(kSchedule, 0, 0, 0, "mine"));
    EXPECT_TRUE(TRLOCK(kSchedule));
    EXPECT_EQ(stored(kSchedule).Depth, 2);
    EXPECT_TRUE(TRMYLOCK(kSchedule));
    std::string station;
    int32_t date = 0;
    EXPECT_TRUE(TRISLOCKED(kSchedule, nullptr, &date, nullptr, &station));
    EXPECT_EQ(station, "PC1");
    EXPECT_NE(date, 0);
    TRUNLOCK(kSchedule);
    EXPECT_EQ(stored(kSchedule).Locked, 1);
    EXPECT_EQ(stored(kSchedule).Depth, 1);
    TRUNLOCK(kSchedule);
    const trx::Record facility = stored(kSchedule);
    EXPECT_EQ(facility.RecNo, 1);
    EXPECT_EQ(facility.Locked, 0);
    EXPECT_EQ(facility.Description, "Scheduling");
    EXPECT_FALSE(TRISLOCKED(kSchedule));

    EXPECT_TRUE(TRLOCK("Edit", 0, kTrsFile, 7, "editing site 7"));
    const trx::Record record = stored("Edit", kTrsFile, 7);
    EXPECT_NE(record.RecNo, 0);
    EXPECT_EQ(record.Description, "editing site 7");
    EXPECT_EQ(record.Host, std::string_view(trThisProcess().host));
    EXPECT_EQ(record.ProcessId, getpid());
    TRUNLOCK("Edit", 0, kTrsFile, 7);
    EXPECT_EQ(stored("Edit", kTrsFile, 7).RecNo, 0);
  });
  EXPECT_EQ(records(kTrxFile), 1);
}

// Held by another station: a quiet lock answers false and shows nothing, a loud
// one shows where it is held; a release without force is refused, with force it
// frees the lock; a free lock cannot be released.
TEST_F(FacilityLocks, LocksHeldElsewhereAreRefusedAndForcedFree) {
  onThread([] {
    ASSERT_TRUE(TRLOCK(kSchedule));
    tr_glob.trStation = "PC2";
    const ShownDialogs shown;
    EXPECT_FALSE(TRLOCK(kSchedule, 1));
    EXPECT_EQ(shownTexts(shown), "");
    EXPECT_FALSE(TRLOCK(kSchedule));
    EXPECT_NE(shownTexts(shown).find(" Schedule already locked on PC1 by"), std::string::npos) << shownTexts(shown);
    EXPECT_FALSE(TRMYLOCK(kSchedule));
    TRUNLOCK(kSchedule);
    EXPECT_NE(shownTexts(shown).find(" is locked by another thread"), std::string::npos);
    EXPECT_EQ(stored(kSchedule).Locked, 1);
    TRUNLOCK(kSchedule, 1);
    EXPECT_EQ(stored(kSchedule).Locked, 0);
    TRUNLOCK(kSchedule);
    EXPECT_NE(shownTexts(shown).find(" is not locked"), std::string::npos);
    TRUNLOCK("Nothing");
    EXPECT_NE(shownTexts(shown).find("trUnlock: zfGet()"), std::string::npos);
  });
}

// A lock taken inside the caller's transaction, after TRPREPARELOCKS, is held
// when that transaction commits.
TEST_F(FacilityLocks, LocksInsideTheCallersTransaction) {
  onThread([] {
    TRPREPARE("Caller");
    TRPREPARELOCKS();
    TRBEGIN(0);
    EXPECT_TRUE(TRLOCK(kSchedule));
    EXPECT_EQ(TREND(0, 0), 0);
    EXPECT_TRUE(TRMYLOCK(kSchedule));
    TRUNLOCK(kSchedule);
  });
}

// ---- Between processes

// Writes one byte to the pipe, or reads one; false when that failed.
bool say(int fd, char c) { return write(fd, &c, 1) == 1; }
char hear(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : '\0';
}

// A child process of Station: adopts its thread, names the tables and runs Body;
// exits 0 when Body answers true.
template <class Body>
pid_t child(const std::string& folder, std::string_view station, Body body) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (adoptThread() == 0) _exit(100);
  TrDataSet::nameTables(folder);
  tr_glob.trStation = station;
  tr_glob.trSite = 1;
  _exit(body() ? 0 : 1);
}

int exitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(FacilityLocks, ACrashedProcesssLocksAreFreedAtStartAndALiveOnesKept) {
  int toLive[2], fromLive[2];
  ASSERT_EQ(pipe(toLive), 0);
  ASSERT_EQ(pipe(fromLive), 0);
  // A live process of PC1 holds the scheduler's lock until told to let go.
  const pid_t live = child(folder_, "PC1", [&] {
    if (!TRLOCK(kSchedule)) return false;
    say(fromLive[1], 'l');
    if (hear(toLive[0]) != 'g') return false;
    TRUNLOCK(kSchedule);
    return !TRISLOCKED(kSchedule);
  });
  ASSERT_EQ(hear(fromLive[0]), 'l');
  // Another process of PC1 takes two locks and ends without releasing them.
  const pid_t crashed = child(folder_, "PC1", [] {
    if (!TRLOCK("Post") || !TRLOCK("Edit", 0, kTrsFile, 9)) return false;
    kill(getpid(), SIGKILL);
    return false;
  });
  int status = 0;
  ASSERT_EQ(waitpid(crashed, &status, 0), crashed);
  EXPECT_TRUE(WIFSIGNALED(status));
  // A process of PC2 finds the scheduler's lock held on PC1: quiet, it answers
  // false; loud, its transaction shows where the lock is held.
  const pid_t other = child(folder_, "PC2", [] {
    const ShownDialogs shown;
    if (TRLOCK(kSchedule, 1) || !shown.messages().empty()) return false;
    if (TRLOCK(kSchedule)) return false;
    return !shown.messages().empty() &&
           shown.messages().back().text.find(" already locked on PC1 by") != std::string::npos;
  });
  EXPECT_EQ(exitCode(other), 0);

  // PC1 starts again: the crashed process's locks go, the live one's stays.
  onThread([] {
    EXPECT_EQ(stored("Post").Locked, 1);
    trClearLocks(1);
    EXPECT_EQ(stored("Post").Locked, 0);
    EXPECT_NE(stored("Post").RecNo, 0);  // a facility's record stays
    EXPECT_EQ(stored("Edit", kTrsFile, 9).RecNo, 0);
    EXPECT_EQ(stored(kSchedule).Locked, 1);
  });
  ASSERT_TRUE(say(toLive[1], 'g'));
  EXPECT_EQ(exitCode(live), 0);
  for (const int fd : {toLive[0], toLive[1], fromLive[0], fromLive[1]}) close(fd);
}

}  // namespace
}  // namespace corvane::testing
