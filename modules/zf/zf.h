// The File System module zf; this header is the module's interface to the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/common/lifecycle.h"
#include "modules/zb/tables/zbs.h"
#include "modules/zf/catalogue.h"
#include "modules/zf/tables/zfr.h"
#include "modules/zf/thread_files.h"

namespace corvane {

class Module;
class Connection;

// ---- Owner dispatch
// The module that owns a table, through the owner map; nullptr for file numbers
// of 0 and below, 139 and above and any without owner. Tests put a recording
// module in an owner's place with ModuleSubstitute.
Module* ownerOf(int16_t file);

// File operation codes: the second argument of the owner's ZFFILEDO.
enum FileOp : int16_t {
  kOpOpen = 1, kOpLock, kOpClose, kOpCreate, kOpWatch, kOpAdd, kOpPut, kOpDelete, kOpHold, kOpNext,
  kOpPrevious, kOpGet0, kOpPack, kOpSetPhysical, kOpSetKey, kOpEmpty, kOpAppend, kOpUnlock, kOpGetKey,
  kOpLocateKey, kOpRecordSize, kOpRecords, kOpDuplicateCheck, kOpClearRecord, kOpMakeRecord, kOpStream,
  kOpFlush, kOpBuild, kOpNoMemo, kOpKeyKind, kOpLogout, kOpSkip,
};
// Key operation codes: the first argument of the owner's ZFKEYDO.
enum KeyOp : int16_t {
  kKeyName = 1, kKeyLoad, kKeyCompare, kKeyNextField, kKeyClearEmpty, kKeyClearHigh, kKeyClearLow,
};

// ---- Single file operations. Each sends one code to the table's owner and
// reports nothing: the outcome is the run time's error code. Those that serve
// old-layout copies send a negative id to the upgrade system.
void ZFOPENTHIS(int16_t file, uint8_t mode);
void ZFLOCKTHIS(int16_t file, int16_t seconds);
void ZFCLOSETHIS(int16_t file);
void zfCreateThis(int16_t file);
void zfWatchThis(int16_t file);
void ZFADDTHIS(int16_t file);
void ZFPUTTHIS(int16_t file);
void zfDeleteThis(int16_t file);
void ZFNEXTTHIS(int16_t file);
void ZFPREVIOUSTHIS(int16_t file);
void ZFGET0THIS(int16_t file);
void ZFSETPHYSICAL(int16_t file);
void zfSetKeyThis(int16_t file, int16_t key);
void zfEmptyThis(int16_t file);
void ZFAPPENDTHIS(int16_t file);
void ZFUNLOCKTHIS(int16_t file);
void ZFGETTHIS(int16_t file, int16_t key);
void zfLocateKeyThis(int16_t file, int16_t key);
void zfClearRecordThis(int16_t file, uint8_t keepKeys);
// Resumes a suspended table first; sends nothing when that fails.
void zfMakeRecordThis(int16_t file);
void ZFSTREAMTHIS(int16_t file);
void ZFFLUSHTHIS(int16_t file);
void zfBuildThis(int16_t file, int16_t key);
void ZFNOMEMOTHIS(int16_t file);
void ZFLOGOUTTHIS(int16_t file);    // enrols the table in the transaction
void ZFUNLOGOUTTHIS(int16_t file);  // withdraws it
void zfSkipThis(int16_t file, int32_t count);
// The calling thread's store connection that holds the table open, for the
// transaction system's frame; nullptr when the table is not open here.
Connection* zfConnectionThis(int16_t file);
// Whether another handle, here or in another process, holds the table's lock.
bool zfLockedElsewhere(int16_t file);

// ---- Owner-routed record services (answers without owner in brackets)
// The write mark of the record buffer: date, clock and serial as 12 bytes, least
// significant byte first, and the writing site (all 0).
void zfPutWriteMark(int16_t file, int32_t date, int32_t clock, int32_t serial, uint8_t site);
void ZFGETWRITEMARK(int16_t file, int32_t& date, int32_t& clock, int32_t& serial, uint8_t& site);
void ZFPUTRECNO(int16_t file, int32_t recNo);
int32_t ZFGETRECNO(int16_t file);  // (0)
// The physical file name the table is opened under, trailing blanks cut (empty).
void ZFPUTNAME(int16_t file, std::string_view name);
std::string ZFGETNAME(int16_t file);
void zfRenameThis(int16_t file, std::string_view newName);
// A command to the table's storage driver and its answer (empty).
std::string zfSendThis(int16_t file, std::string_view command);
// A readable name of the record in the buffer ("Unknown file [n]").
std::string zfRecordName(int16_t file, uint8_t prefix);
// Records in the key, or in the file for key 0 (0); resumes the table first.
int32_t ZFRECORDS(int16_t file, int16_t key);
int32_t ZFRECORDSIZE(int16_t file);  // (0)
// 1 when adding the buffer would duplicate a record in the key, or in any unique key for 0 (1).
uint8_t ZFDUPLICATETHIS(int16_t file, int16_t key);
uint8_t zfKeyKindThis(int16_t file, int16_t key);  // (0)
// Record cache members; the outputs start at 0, so Delta is this call's change alone.
void zfCacheDepth(int16_t file, int32_t& bytes, int32_t& count);
void zfCacheFlush(int16_t file, int32_t keep, int32_t age, int32_t& delta);
uint8_t zfCacheUnget(int16_t file, int32_t& delta);
uint8_t zfCacheGet(int16_t file, int32_t& delta);
uint8_t zfCachePut(int16_t file, int32_t& delta);
// The file-context stack: mode 0 the whole state, 1 the position only (-7).
int32_t zfPopState(int16_t file, uint8_t mode);
int32_t zfPushState(int16_t file, uint8_t mode);

// ---- Update triggers, key services and positions
// The owner's update trigger for a stage 1 to 20 (0).
int32_t zfWhenDispatch(int16_t file, int16_t stage);
std::string ZFKEYNAME(int16_t file, int16_t key);
void zfLoadKeyThis(int16_t file, int16_t key, int16_t field);
int16_t zfCompareKeyThis(int16_t file, int16_t key, int16_t field);
int16_t ZFNEXTKEYFIELD(int16_t file, int16_t key, int16_t field);
void zfClearKeyEmptyThis(int16_t file, int16_t key, int16_t field);
void zfClearKeyHighThis(int16_t file, int16_t key, int16_t field);
void zfClearKeyLowThis(int16_t file, int16_t key, int16_t field);
// Record empty: the owner takes its own record buffer.
void zfSetProformaThis(int16_t file, std::span<const std::byte> record = {});
std::string zfPositionThis(int16_t file, int16_t key);  // ("0")
void zfRegetThis(int16_t file, int16_t key, std::string_view position);

// ---- The registry's location
// Chooses the registry from Path, the start-up switch "registry=" (until a
// registry has been found) or the local context file, sets the boot, previous
// and recover folders and the data set's name: 0 no registry, 1 found, 2 its
// file is missing, 3 it opens under no known layout. Previous checks the
// registry in the previous folder and leaves the local context file alone.
uint8_t ZFSETREGISTRYPATH(std::optional<std::string_view> path = std::nullopt, uint8_t previous = 0);
void zfResetRegistryFound();  // forgets that a registry was found (a new start)
bool zfRegistryChosen();      // a registry path is set (none chosen yet: no data set)
// The data set's context file "corvane.set" in the registry folder, or with
// Installation the installation's "system.set".
std::string ZFGETGLOBALINI(uint8_t installation);

// ---- Header records: beside each table, in the same database, its header
// table (the label and "V", the layout of zbs) with records 1 and 2
// The header table of a table (1 to 138).
const TableInfo& zfHeaderTable(int16_t file);
// The header table's internal name while a header is open, else empty.
std::string zfHeaderName();
// Creates the table under Name (any name of its data file), or empties it.
int32_t zfCreateDataFile(int16_t file, std::string_view name);
// zfCreateDataFile, then its header records written afresh.
int32_t zfNewDataFile(int16_t file, std::string_view name);
// Makes sure the header table of the data file holds records 1 and 2; Rewrite
// writes both afresh (keeping their move data).
int32_t zfCreateSignature(int16_t file, uint8_t rewrite, std::string_view name);
// Opens the header of the table's data file (the registered one when Name is
// omitted or blank) for the calling thread; nested opens of the same file count.
int32_t ZFOPENSIGNATURE(int16_t file, std::optional<std::string_view> name = std::nullopt);
void ZFCLOSESIGNATURE(int16_t file);
// Reads header record RecNo (0: the active set's) and checks that it names the table.
int32_t ZFLOADSIGNATURE(int16_t file, zbs::Record& header, int32_t recNo = 0,
                        std::optional<std::string_view> name = std::nullopt);
// Writes Header over the header record with its number.
int32_t ZFWRITESIGNATURE(int16_t file, const zbs::Record& header, std::optional<std::string_view> name = std::nullopt);
// The window that sets one table's path: 1 when a new path was saved. Stand-in:
// a user who cancels (0).
uint8_t zfSetPath(int16_t file, std::string_view reason);

// ---- Verifying and rebuilding a table's file (Name: a copy of it; omitted or
// blank: the registered file)
// Reads the records (all with FullRead, else ten from each end), every key from
// both ends and the record-number key, and checks the table's storage; unless
// NoWriteCheck, adds and deletes a record in three transactions. RecoveryMark
// enters a failing file in the data set's recovery list. 0 or an error code.
int32_t ZFVERIFYFILE(int16_t file, std::optional<std::string_view> name, uint8_t noWriteCheck, uint8_t fullRead,
                     uint8_t quiet, uint8_t recoveryMark);
// Rebuilds every key, then numbers the records that lack a record number.
int32_t ZFREBUILDFILE(int16_t file, std::optional<std::string_view> name = std::nullopt);

// ---- Existence, information and copies of a table's file
// 1 the table's file exists and the table opens in it (Quick: its data file
// exists and holds the table), 2 no such file or table, 3 the table is stored
// under another layout or could not be closed for the test.
uint8_t ZFEXISTS(int16_t file, std::optional<std::string_view> name = std::nullopt, uint8_t quick = 0,
                 uint8_t quiet = 0, uint8_t unused = 0);
// A directory entry: long and short name, date and clock of the last change,
// bytes and attributes (bit 0 read-only).
struct DIRQ {
  std::string NAME;
  std::string SHORTNAME;
  int32_t DATE = 0;
  int32_t TIME = 0;
  int64_t SIZE = 0;
  uint8_t ATTRIB = 0;
};
// A table's data file: the database's name and last change, and the bytes the
// table itself takes in it. UseCurrentName takes the name the table is opened
// under instead of its registered one. 0 or an error code.
int32_t zfGetFileInfo(int16_t file, uint8_t useCurrentName, DIRQ& entry);
// Any file, named by a system path or an internal name.
int32_t ZFGETDOSINFO(std::string_view path, DIRQ& entry);
// Copies the table (with its header records) into a single-table file at Target.
int32_t ZFCOPYOUT(int16_t file, std::string_view target);
// Replaces the table's records by those of the single-table file at Source;
// the table keeps this data set's header records.
int32_t ZFCOPYIN(int16_t file, std::string_view source);

// ---- Whole data sets
// Copies the data set at Source (a registry path) over the one at Target in
// one consistent state, its sessions and log-in log emptied; VerifyOnly checks
// the target alone. 0, -12, or the code of the step that failed.
int32_t zfCopyDataSet(uint8_t verifyOnly, std::string_view source, std::string_view target);
// Deletes the registry records of a site, a station of it and a file (0: all),
// in one transaction: its end's answer, or -12.
int32_t ZFCLEARREGISTRY(std::optional<uint8_t> site = std::nullopt, std::optional<std::string_view> station = std::nullopt,
                        int16_t file = 0);

// ---- The save area, backups, restore, repair and re-create of a table's file.
// Every destructive step first saves the table into the recover folder (a
// single-table file under the data file's name; the database's raw bytes when
// the table cannot be read) and enters it in the data set's recovering list,
// so that a failure puts it back at once and a crash at the next start.
// Saves the table (WorkBuffer receives its internal name); DeleteOriginal then
// takes the table out of the data set. 0 or an error code.
int32_t zfSaveFile(int16_t file, uint8_t deleteOriginal, std::string& workBuffer, std::string* physicalName = nullptr,
                   std::string* savedName = nullptr);
// Puts the saved copy back when the table is in the recovering list; 0 when it is not.
int32_t zfRestoreFile(int16_t file);
// Saves the table, takes it out of the data set and marks it recovered.
int32_t zfRemoveFile(int16_t file);
// Replaces the table's records by those of a backup copy (a table's backup or
// a whole data set's), rebuilds its keys and compares its bytes with the old:
// 0, -1 when they changed by more than 5 % and that was not accepted, or an error.
int32_t zfRestoreFromBackup(int16_t file, uint8_t noSave, uint8_t noRebuild, uint8_t noSizeCheck,
                            std::string_view backupName, uint8_t sizeChangeAccepted);
// The backup folder, clipped, in stored form.
std::string zfBackupFolder();
// Copies the table into Folder as its next backup generation (the registry:
// the whole data set), verifying it before and the copy after, and records
// the outcome in the registry. 0 or an error code.
int32_t zfBackupFile(int16_t file, std::string_view folder);
int32_t zfBackupDone(int16_t file, std::string_view copyName);
int32_t zfBackupFail(int16_t file, std::string_view failure);
// The latest backup of the table made by any station of this site: 0, 33 when
// none, -13 with the registry in an older layout, or an error code.
int32_t zfBackupDate(int16_t file, std::string& path, int32_t& date, int32_t& clock, std::string& failure,
                     int32_t& failureDate, int32_t& failureClock);
int32_t zfBackupDate(int16_t file);  // its date; 0 when none or on any error
// Repairs a damaged table: the store's check first; damage in keys alone is
// mended by rebuilding them, damaged pages by the repair command over the
// saved copy, whose readable rows then replace the table's. 0, -1 (it shrank
// by more than 5 % and that was not accepted) or an error code.
int32_t ZFREPAIRFILE(int16_t file, uint8_t deleteOriginal, uint8_t shrinkAccepted, uint8_t noExample);
// Writes the table afresh from the readable rows of its saved copy, in file order.
int32_t ZFRECREATEFILE(int16_t file);
// A repaired table never lies under another name in this store: 0.
int32_t zfResetTableName(int16_t file);

// ---- Recovery lists: marks of unfinished work on a table's file, in the local
// context file or (Global) in the data set's; file 133 stands for the data file
// the header table is open in.
// Marks the file ("Sig" for a header open, else "Data"); local marks nest.
void ZFRECOVERSET(int16_t file, uint8_t header, uint8_t global);
// Removes the mark (file 0: empties "Pending"); a local mark goes when its count
// is back at 0, or at once with Force.
void ZFRECOVERCLEAR(int16_t file, uint8_t global, uint8_t force);
// True when the file's mark stands (file 0: while "Pending" is set); a mark older
// than the file's last recovery is dropped.
uint8_t ZFRECOVERNEEDED(int16_t file, uint8_t global);
void zfSetRecovering(int16_t file, uint8_t global);
uint8_t zfIsRecovering(int16_t file, uint8_t global);
void zfClearRecovering(int16_t file, uint8_t global);
void zfMarkRecovered(int16_t file);
std::string zfRecoveryContextFile(uint8_t global);

// ---- The start-up check of the data files (once per process; Again runs it
// anew). Puts back failed recoveries, gathers the recovery marks, lets the
// recovery station work the data set's list off, offers a check of the files
// this station was working on when it stopped, and checks that every file can
// be located. With Result, a file missing (2) or in another layout (47) is
// handed back there without a message, and the next call checks again.
bool ZFMAININIT(int32_t* result = nullptr, uint8_t again = 0);
void zfResetMainInit();  // a new process: the check and "fix=" act again
// The start-up backup check: backs up tables whose backup is due and warns of
// those still overdue; always true.
uint8_t zfCheckBackups();

// ---- The recovery windows: the option (1 to 8) for a damaged table and
// whether it applies to all, and the backups to restore. Stand-ins until the
// window model: stop (7), nothing restored; tests choose through the seam.
struct RESTOREQ {
  int16_t FILEID = 0;
  std::string FILENAME;
};
void zfSelectRecoveryOption(int16_t file, uint8_t& option, uint8_t& forAll, std::string_view tables);
// Damaged: the flag of each table 1 to 138.
void zfSelectRestoreFiles(int16_t file, uint8_t allFiles, std::span<const uint8_t> damaged,
                          std::vector<RESTOREQ>& queue);
using ZfRecoveryOptionWindow = std::function<void(int16_t, uint8_t&, uint8_t&, std::string_view)>;
using ZfRestoreFilesWindow =
    std::function<void(int16_t, uint8_t, std::span<const uint8_t>, std::vector<RESTOREQ>&)>;
void zfSetRecoveryWindows(ZfRecoveryOptionWindow option, ZfRestoreFilesWindow restore = {});

// ---- The module's menu procedures: the data-set switch and name windows and
// the registry browse (stand-ins: no window yet).
void zfChangeDataSet();
void zfChangeDataSetName();
void zfrView();

// ---- Module start and stop (the module's PREINIT and POSTINIT)
// Finds the installation and system folders, sets the first file limits and
// chooses the registry; false stops the start. At stop it clears the paths.
bool zfPreInit();
// At start: opens the first tables when zfOpenAllOnLogin asks and notes live or
// training data; at stop: closes those tables on the log-in thread.
void zfPostInit();
bool zfIsLoginFile(int16_t file);
// A setting of the module changed (its DEFAULTCHANGED): every table's record
// cache is trimmed to the record and age limits.
void zfDefaultChanged();
// Stops the system after a fatal file problem: through the frame while it runs,
// else at once with exit code 1.
void zfFatalError(std::string_view message);

// ---- Reading records and positions. Each refuses file 0, 139 and old-layout
// ids with a report (-7) and resumes the table first.
// Reads by the key values in the buffer (key 1: by RecNo; RecNo -1 gives an
// empty record at once): 0, 35 (not found, not reported) or the reported code.
// NoWatch 1 reads for looking only, from the record cache for key 1.
int32_t ZFGET(int16_t file, int16_t key, uint8_t noMemo, uint8_t noWatch);
// Reads the record at Position (key 0: file order) with the armed options; the
// outcome is the run time's error code.
void ZFREGET(int16_t file, int16_t key, std::string_view position);
std::string ZFPOSITION(int16_t file, int16_t key);  // empty on refusal
void ZFWATCH(int16_t file);   // the next read is watched
void ZFNOMEMO(int16_t file);  // the next read leaves memos and blobs unread
// Applies the read options to the owner before a read, and records after it
// what the buffer now holds (WATCHACTIVE, NOMEMOACTIVE).
void zfNoMemoDo(int16_t file, uint8_t noMemo, uint8_t keepNoMemo, uint8_t noWatch, uint8_t keepWatch);
void zfNoMemoDone(int16_t file, int32_t code);
// Process-wide counters of one table (1 to 138), which the registry browse
// shows and resets; every thread adds to them.
struct ZfTableStats {
  int32_t CACHEHITS = 0;
  int32_t CACHEMISSES = 0;
  int32_t RECORDREADS = 0;
  int32_t RECORDREREADS = 0;
  int32_t RECORDADDS = 0;
  int32_t RECORDPUTS = 0;
  int32_t RECORDDELETES = 0;
};
// The table's counters; any other number shares a scratch entry.
ZfTableStats& zfStats(int16_t file);

// ---- Key ranges and navigation. A scan: fill the key's leading fields, ZFSET
// with the last fixed component, then ZFNEXT until it answers 0.
// Direction 0 or 1 forward, 2 backward; FromCurrent starts at the record in the
// buffer (also among equal keys); KeepProforma leaves the range's values as they are.
void ZFSET(int16_t file, int16_t key, uint8_t direction, uint8_t fromCurrent, int16_t lastFixed,
           uint8_t keepProforma);
// Restarts a scan at Position (empty: at the buffer's key values); SkipCurrent
// passes over the record there.
void ZFRESET(int16_t file, int16_t key, uint8_t direction, std::string_view position, int16_t lastFixed,
             uint8_t skipCurrent);
// The next (previous) record of the scan: 0 at the end or outside the range,
// else -1 or the number of the first differing free component. Reserved
// placeholders are passed over unless AllRecords.
int16_t ZFNEXT(int16_t file, uint8_t allRecords);
int16_t ZFPREVIOUS(int16_t file, uint8_t allRecords);
// The pro-forma record (the range's values) from Record, or from the buffer
// when it is empty.
void ZFSETPROFORMA(int16_t file, std::span<const std::byte> record = {});
// Copies the key's components up to Component (0: all) from the pro-forma
// (made from Record first, when given) into the buffer.
void ZFLOADKEY(int16_t file, int16_t key, int16_t component, std::span<const std::byte> record = {});
// The buffer's key against the pro-forma: -1 equal, 0 a fixed component
// differs, else the first differing free component.
int16_t ZFVALIDKEY(int16_t file, int16_t key, int16_t component, std::span<const std::byte> record = {});
// How -1 lowest, 0 empty, 1 highest; Component as the owner's key operations take it.
void ZFCLEARKEY(int16_t file, int16_t key, int16_t how, int16_t component);
std::string ZFKEYFIELDNAME(int16_t file, int16_t field);
// The RecNo of a record the buffer would duplicate in a unique key (key 0:
// every key), 0 when none or when it cannot check (each reason reported).
int32_t ZFISDUPLICATE(int16_t file, int16_t key, uint8_t isExisting, uint8_t noScan, uint8_t skipUnnumbered);

// ---- Loading and describing records
// Reads record RecNo of an open table: 0, 35 (missing: reported once outside a
// transaction, aborts one inside; the buffer is left cleared with RecNo) or the
// read's code.
int32_t ZFLOAD(int16_t file, int32_t recNo, uint8_t noMemo, uint8_t noWatch);
// True when the table holds a record with that number; opens and closes it.
uint8_t ZFRECORDEXISTS(int16_t file, int32_t recNo);
// A text of at most 64 characters naming a record of any table for messages:
// the table, ":" and the owner's record name (Prefix 0), or the owner's name
// for that prefix. Table is a label or a file number as digits.
std::string ZFDESCRIBE(std::string_view table, int32_t recNo, uint8_t prefix);
// Drops the cached descriptions of a record (prefixes 0 and 1); file 0 all.
void zfDropDescriptions(int16_t file, int32_t recNo);

// ---- Record writes: each is a transaction of its own, or joins the caller's
// when the table is included in it for writing. The answers are 0 or the code
// that refused or aborted the write.
// Writes the buffer back; it must hold record RecNo, read watched. A put that
// another station's change refused (89) reloads the record unless NoReload.
int32_t ZFPUT(int16_t file, int32_t recNo, std::optional<uint8_t> site = std::nullopt, uint8_t noTriggers = 0,
             uint8_t noReload = 0);
int32_t ZFSAFEPUT(int16_t file, int32_t recNo, std::optional<uint8_t> site = std::nullopt, uint8_t noTriggers = 0,
                 uint8_t noReload = 0);
// Adds the buffer; RecNo 0 takes the next number of the site's range.
int32_t ZFADD(int16_t file, int32_t recNo, std::optional<uint8_t> site = std::nullopt, uint8_t noTriggers = 0);
// Adds a placeholder (WriteSite 255) with a new number, left watched in the buffer.
int32_t ZFRESERVE(int16_t file, uint8_t noPopulate = 0, uint8_t noTriggers = 0);
// Writes the buffer into the reserved record RecNo with this station's site.
int32_t ZFADDRESERVED(int16_t file, int32_t recNo, uint8_t noValidate = 0, uint8_t noTriggers = 0);
int32_t ZFVALIDATE(int16_t file);  // the owner's reply to the validate stage
void ZFPOPULATE(int16_t file, uint8_t noClear);
void ZFCLEARRECORD(int16_t file, std::optional<uint8_t> keepKeys = std::nullopt);
// Include the table in the transaction being prepared and send the prepare stage.
void ZFPREPAREPUT(int16_t file, int32_t recNo = 0);
void ZFPREPAREADD(int16_t file);
void ZFPREPARERESERVE(int16_t file);
void ZFPREPAREADDRESERVED(int16_t file, int32_t recNo = 0);
// Update stages sent to the owner's trigger.
enum UpdateStage : int16_t {
  kStagePopulate = 1, kStageValidate, kStagePrepareReserve, kStageBeforeReserve, kStageAfterReserve,
  kStagePrepareAddReserved, kStageBeforeAddReserved, kStageAfterAddReserved, kStagePrepareUnreserve,
  kStageBeforeUnreserveDelete, kStageAfterUnreserveDelete, kStagePrepareAdd, kStageBeforeAdd, kStageAfterAdd,
  kStagePreparePut, kStageBeforePut, kStageAfterPut, kStagePrepareDelete, kStageBeforeDelete, kStageAfterDelete,
};

// ---- Deleting records. A record goes with its children (holders linked to it
// by a child relation), the links of clearable holders blanked; any other
// holder refuses the delete (-4, its message naming the record, the donor held,
// the count and the first such holder). A caller deleting inside a transaction
// of its own prepares the delete first (RecNo 0: any record of the table).
// Delete and un-reserve act on the record in the buffer, which must hold RecNo.
int32_t ZFDELETE(int16_t file, int32_t recNo, std::optional<uint8_t> site = std::nullopt, uint8_t noTriggers = 0);
int32_t ZFUNRESERVE(int16_t file, int32_t recNo, uint8_t noTriggers = 0);
// Deletes the record with every holder but the clearable ones, in a transaction
// of its own (RecNo 0: the table's current record alone).
int32_t ZFPURGE(int16_t file, int32_t recNo, std::optional<uint8_t> site = std::nullopt, uint8_t noTriggers = 0);
void ZFPREPAREDELETE(int16_t file, int32_t recNo = 0);
void ZFPREPAREUNRESERVE(int16_t file, int32_t recNo = 0);
// Reads record RecNo and deletes it; 0 when it is missing already.
int32_t ZFDELETERECNO(int16_t file, int32_t recNo, uint8_t noTriggers = 0);
// Purges the records one by one, each in a transaction of its own (fast mode).
int32_t ZFPURGEFILE(int16_t file);
// Deletes the reserved placeholders left behind, all in one transaction.
int32_t ZFCLEANFILE(int16_t file);
// The remove of the forms and browses: asks the user, then deletes (a
// super-user may purge instead). 0, -6 declined, -13 not allowed, or the load's,
// delete's or purge's code.
int32_t ZFREMOVE(int16_t file, int32_t recNo);
// The work of a delete, carried out first in, first out: with DonorFile 0 the
// record goes, else its links to the donor record are blanked.
struct DeleteEntry {
  int16_t file = 0;
  int32_t recNo = 0;
  int16_t donorFile = 0;
  int32_t donorRecNo = 0;
};
using DeleteList = std::deque<DeleteEntry>;
struct DeleteWalk {
  uint8_t openType = 1;  // the include mode of the tables whose records go
  uint8_t cascade = 0;   // every holder but the clearable ones goes too
  uint8_t unreserve = 0;
  uint8_t noTriggers = 0;
};
// The relation walk, run before the transaction begins: appends the work to
// List in post-order (holders before their donors) and, at the outermost
// level, aborts on a forbidding holder or includes the tables the work touches.
int32_t zfCanDelete(int16_t file, int32_t recNo, const DeleteWalk& how, DeleteList& list, int32_t depth = 0);
// The deletion stage, inside the transaction: the transaction's abort code.
int32_t zfDoDelete(uint8_t site, uint8_t noTriggers, uint8_t unreserve, DeleteList& list);

// ---- Table file names and paths (paths keep the "\" form; a name in drive-letter
// form is folded in case, a host path never)
// The system folder: the current folder at pre-initialisation, no closing "\".
std::string ZFPATH();
void zfSetSystemFolder(std::string_view folder);
// The bare three-letter label, also of an old-layout id.
std::string ZFROOTLABEL(int16_t file);
// A stored path expanded: its first "%registry%\" becomes the registry folder (of
// RegistryPath, else of ZFREGISTRYPATH; ".\" when it has none) and a relative
// path is put below the system folder.
std::string ZFMAKEPATH(std::string_view path, std::optional<std::string_view> registryPath = std::nullopt);
// A path folded back into stored form, relative to the registry or the system
// folder (ShortForm: to the current folder).
std::string ZFUNMAKEPATH(std::string_view path, uint8_t shortForm);
// Internal name "<data file>\!<label>" of a table from a path or a name.
std::string ZFINTERNALNAME(int16_t file, std::string_view name);
// The data file of an internal name; "tps" when it has no extension.
std::string ZFPHYSICALNAME(std::string_view name);
std::string zfSignatureName(std::string_view internalName);
int16_t zfFileIdOfName(std::string_view internalName);  // 0 without a label after "\!"
std::string zfDefaultFileName(int16_t file);             // "corvanemch.tps"
// The internal name of the registry itself.
std::string zfRegistryName(int16_t file, uint8_t previous, uint8_t useCurrent,
                           std::optional<std::string_view> registryPath = std::nullopt);
// The internal name of a table's data file for this site and station, from the
// registry (of RegistryPath when given); empty when it cannot be read.
std::string ZFGETPATH(int16_t file, std::optional<std::string_view> registryPath = std::nullopt);
// Reads the registry record of a site, station and table into zfr's record
// buffer: 0 or the file error code.
int32_t zfGetRegistryRecord(uint8_t site, int16_t file, std::string_view station);
// ZFGETPATH read through zfGetRegistryRecord, for the upgrade.
std::string ZFGETOLDPATH(int16_t file);
// Sets the table's physical name unless it is remembered: 0, -7 for file 0, -12
// when no name results.
int32_t ZFLOCATE(int16_t file);
void ZFREMEMBERPATH(int16_t file);
uint8_t zfIsPathRemembered(int16_t file);
// Closes the table, forgets its physical name and its flag: 0 or 52.
int32_t ZFFORGETPATH(int16_t file, uint8_t quiet);
// A new temporary file name with the first three characters of Extension ("tmp").
std::string ZFNEWTEMPFILENAME(std::optional<std::string_view> extension = std::nullopt);

}  // namespace corvane
