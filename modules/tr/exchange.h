// Exchange between sites: change logs written from the event log ("Put
// Changes"), merged at another site ("Get Changes") through the merge protocol
// of every module and the record-part hooks of each table's owner, and the
// purge of events once they have travelled.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

inline constexpr int16_t kLastLoggedFile = 138;
using TrFileFlags = std::array<bool, kLastLoggedFile + 1>;

// ---- Change logs
// Whether a table's changes travel in change logs (all but asw, gxw, trx, zbs, zfr).
bool trIsLoggedFile(int16_t file);
// The full path of a log file: trLogPath, then "T", the year's last digit, the
// month as a letter, the day, the hour as a letter, the sequence and the site
// as a letter. Sequences past 9 continue with letters so that no log is overwritten.
std::string trLogFileName(int32_t date, int32_t clock, uint8_t sequence, uint8_t site);
// The folder of change logs, expanded (with its closing separator).
std::string trLogFolder();
// Generates a change log of this site's changes since the last run: 1 or 0.
uint8_t TRPUTCHANGES();
// The Put Changes window: generates the change log and offers it for download.
void trSendLog();
// The Get Changes window: the logs of the folder, to merge or remove.
void trReceiveLog();

// What a log file in the log folder holds, read from the single-table file
// itself: the site and the first and last change, and the release that wrote it.
struct TrLogSummary {
  std::string name;  // file name within the folder
  uint8_t site = 0;
  int32_t startDate = 0, startTime = 0, endDate = 0, endTime = 0;
  int16_t releaseMajor = 0, releaseMinor = 0;  // 0, 0: the file carries no header
  int32_t records = 0;
};
// 0, or the store's code when the file cannot be read as a change log.
int32_t trReadLogSummary(std::string_view fileName, TrLogSummary& summary);
// The names of the files in the log folder that fit "T*.*", sorted.
std::vector<std::string> trLogFiles();
// Whether Name is a plain log file name of the folder (no path, the form
// trLogFileName gives, with or without the ".tps" the copy adds).
bool trIsLogFileName(std::string_view name);

// Placeholders for a dial-up link between sites: never connected.
int32_t trConnect(uint8_t site);
int32_t trDisConnect();

// ---- Merging a log (the merge protocol's opcodes and replies)
enum TrMergeOp : uint8_t {
  kMergeStart = 1, kMergeComplete, kMergeAbandoned, kMergeInclude, kMergeBeforeEnd, kMergeRolledBack,
  kMergeCommitted, kMergeBeforeParts, kMergeBeforeWrite, kMergeAfterWrite,
};
inline constexpr uint8_t kMergeSkip = 2;
inline constexpr uint8_t kMergeStop = 3;

// Merges the named log of the log folder; 1 when it reached the end of the log.
uint8_t trMergeLog(std::string_view fileName, int32_t startDate, int32_t startTime, int32_t endDate,
                   int32_t endTime);
// One opcode to the owner of File (the program stops for a file without owner).
uint8_t trMergeStep(uint8_t op, uint8_t operation, int16_t file, int32_t recNo);
// The opcode once to each module that owns a flagged file, in module order.
void trMergeNotifyOwners(uint8_t op, const TrFileFlags& files);
// The opcode to every module in module order; 3 at the first reply 3, else 1.
uint8_t trMergeNotifyAll(uint8_t op);
// The record-part hooks of the file's owner; false or nothing for file 0 and below.
bool trGetNextPart(int16_t file, std::string& part, std::string& data);
void trPutPart(int16_t file, std::string_view part, std::string_view data);
bool trMakeUnique(int16_t file, uint8_t site);
// Whether the links subsystem keeps referential integrity for the file.
uint8_t TRNEEDSRI(int16_t file);

// ---- Event purge
// Generates a change log when the last one is older than the date and time
// (0: today, now): 0, or an error code.
int32_t trSaveEvents(int32_t date, int32_t time);
// Deletes the events older than the date and time in one transaction, after a
// change log when SaveFirst: the end's result, or an error code.
int32_t trPurgeEvents(int32_t date, int32_t time, uint8_t saveFirst);
// Empties the event log: 0 or an error code.
int32_t TREMPTYEVENTS();

}  // namespace corvane
