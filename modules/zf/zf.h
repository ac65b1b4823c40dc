// The File System module zf; this header is the module's interface to the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/zf/catalogue.h"
#include "modules/zf/tables/zfr.h"
#include "modules/zf/thread_files.h"

namespace corvane {

// ---- The module's global block
struct ZfGlob {
  CORVANE_SETTING_FIELDS(zf)
};
extern ZfGlob zf_glob;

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

// ---- Record descriptions and folders (stand-ins until the file system arrives)
// A short text naming a record of a table (label or file number as digits).
std::string ZFDESCRIBE(std::string_view table, int32_t recNo, bool flag);
// True when the table holds a record with that number. Stand-in: every positive
// record number of a table exists, as no table can be read yet.
uint8_t ZFRECORDEXISTS(int16_t file, int32_t recNo);
// The system folder, in the system's path form with a closing "\".
std::string ZFPATH();
// A file name with a leading registry-folder marker expanded. Stand-in: the
// name as given.
std::string ZFMAKEPATH(std::string_view name);

}  // namespace corvane
