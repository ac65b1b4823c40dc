// The transaction system: one writing transaction per running program over the
// data set's store, nested levels, the event log and fast (streamed) mode.
//
// A transaction: TRPREPARE(name), TRINCLUDE for each table written, TRBEGIN,
// the writes (TRCHECK after each), TREND. Only the outermost TRBEGIN begins the
// store's transaction (the frame, on the connection of the included tables) and
// only the outermost TREND commits or rolls it back; levels, open modes and the
// event log are bookkeeping here. A store transaction holds the data set for
// every station, so nobody waits for a user inside one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The stamp of the calling thread's transaction, which the file system copies
// into the write mark of every record it writes: the transaction number (the
// begin event's clock, or date and clock folded into a LONG without events),
// the date and the clock of the begin.
struct TrThred {
  int32_t transaction = 0;
  int32_t date = 0;
  int32_t clock = 0;
};
TrThred& trThred();

// Event operations (tre:Op).
enum TrEventOp : uint8_t {
  kEventInsert = 1, kEventChange = 2, kEventDelete = 3, kEventSelect = 4, kEventReserve = 5,
  kEventAddReserved = 6, kEventLogout = 101, kEventRollback = 102, kEventCommit = 103,
};

// Open modes of TRINCLUDE: 1 the transaction opens and closes the table, 2 the
// caller keeps it open, 3 like 1 without preserving it for an upgrade.
void TRPREPARE(std::string_view name);
void TRINCLUDE(int16_t file, uint8_t mode = 1);
// Thread 0 asks about whichever thread owns the transaction; mode 255 answers
// true for a table held in mode 1 or 2.
bool TRINCLUDED(int16_t file, uint8_t mode, std::optional<int32_t> thread = std::nullopt, uint8_t anyLevel = 0);
void TRBEGIN(uint8_t noEvents = 0);
// Writes one event of the calling thread's transaction: 0, the add's error
// code, or -3 from a thread that did not begin it.
int32_t TREVENT(int16_t file, int32_t recNo, uint8_t op, std::optional<uint8_t> site = std::nullopt);
std::string TREVENTOPNAME(uint8_t op);
// Aborts the transaction with the run time's last error when there is one.
void TRCHECK(int16_t file, std::string_view message = {});
// Records the first failure of the calling thread's transaction (0 counts as -2).
void TRABORT(int16_t file, std::string_view message, int32_t code, int32_t recNo = 0);
// Ends a level; the outermost commits or rolls back. 0 when committed, else the
// abort code (-3 from a thread that owns no transaction). Quiet 1 shows no abort
// (but a file-system error); 2 or more closes its dialog after that many seconds.
int32_t TREND(uint8_t quiet = 0, uint8_t flush = 0);
// The abort code of the calling thread's transaction, 0 when none.
int32_t TRABORTED();
void TRUNABORT();
// The owner (prepared by) and the active thread (begun by): with AnyThread 0
// only when that is the calling thread, else 0.
int32_t TRCOMMITTED(uint8_t anyThread);
int32_t TRACTIVE(uint8_t anyThread = 0);
// Waits while another thread owns a transaction or runs fast mode.
void TRWAIT(uint8_t noResume = 0);

// ---- Fast mode: one thread's transactions in one store transaction that is
// committed and begun again every trFlushInterval events; each outermost
// transaction inside runs in a savepoint, so an aborted one leaves nothing.
int32_t TRFASTTRANSACTIONS(std::optional<int32_t> flushInterval = std::nullopt);
void TRSAFETRANSACTIONS();
// The fast thread (the calling thread only with AnyThread 0), else 0.
int32_t TRISTRANSACTIONSFAST(uint8_t anyThread);
int32_t TRTRANSACTIONSFASTDEPTH();

// True when the record is already noted as missing; otherwise notes it and
// answers false (file 42 is never noted). Stand-in: noted in memory for the
// process, not yet in the general log list.
bool TRLOGMISSINGRECORD(int16_t file, int32_t recNo);

// This station's name.
std::string TRSTATION();
// This station's site (255 while unknown). Stand-in: the site trSetSite gave, 0
// until then.
uint8_t TRSITE();
void trSetSite(uint8_t site);
// Settles this station's site and name; true when both are known. Stand-in:
// always known.
bool TRSETSITESTATION();

// Attempts of a begin that finds the data set held by another station before it
// gives up with 32 (each attempt waits trLogoutTime seconds for it).
inline constexpr int kBeginAttempts = 30;

}  // namespace corvane
