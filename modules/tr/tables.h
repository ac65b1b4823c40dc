// The transaction system's eight tables: duplicate notifications, the event log,
// the transaction log, record images, sites, transfers, stations and facility
// locks, each an instance of the generic table layer.
#pragma once

#include <array>

#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

#define trd_FIELDS(F)              \
  F(RecNo, LONG, 0)                \
  F(WriteDope, BYTES<12>, 0)       \
  F(WriteSite, BYTE, 0)            \
  F(Date, LONG, kTypeInt)          \
  F(Time, LONG, kTypeInt)          \
  F(File, STRING<3>, kTypeStr)     \
  F(ForeignRec, LONG, 0)           \
  F(LocalRec, LONG, 0)             \
  F(User, LONG, kTypeUserNo)       \
  F(Site, BYTE, kTypeInt)          \
  F(Station, STRING<32>, kTypeStr) \
  F(FromSite, BYTE, kTypeInt)
#define trd_MEMOS(M)
#define trd_KEYS(K)                                                   \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)               \
  K(DateTimeKey, "Date, Time", 2, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(trd)

// The event log and the transaction log share their first ten fields.
#define TR_EVENT_FIELDS(F)         \
  F(Clock, LONG, kTypeInt)         \
  F(Transaction, LONG, kTypeInt)   \
  F(File, STRING<3>, kTypeStr)     \
  F(Rec, LONG, kTypeInt)           \
  F(Op, BYTE, kTypeInt)            \
  F(Date, LONG, kTypeInt)          \
  F(Time, LONG, kTypeInt)          \
  F(User, LONG, kTypeInt)          \
  F(Site, BYTE, kTypeInt)          \
  F(Station, STRING<32>, kTypeStr)
#define tre_FIELDS(F) TR_EVENT_FIELDS(F) F(TransactionName, STRING<32>, kTypeStr)
#define tre_MEMOS(M)
#define tre_KEYS(K) K(ClockKey, "Clock", 2, kKeyCaseBlind)
CORVANE_TABLE(tre)

#define trl_FIELDS(F) TR_EVENT_FIELDS(F)
#define trl_MEMOS(M)
#define trl_KEYS(K) K(FileRecOpKey, "File, Rec, Op", 2, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(trl)

#define tro_FIELDS(F)              \
  F(Clock, LONG, kTypeInt)         \
  F(Transaction, LONG, kTypeInt)   \
  F(File, STRING<3>, kTypeStr)     \
  F(Rec, LONG, kTypeInt)           \
  F(Field, STRING<8>, kTypeStr)    \
  F(Date, LONG, kTypeInt)          \
  F(Time, LONG, kTypeInt)          \
  F(Operation, BYTE, kTypeInt)     \
  F(User, LONG, kTypeInt)          \
  F(Station, STRING<32>, kTypeStr) \
  F(Site, BYTE, kTypeInt)
#define tro_MEMOS(M) M(Image, 16384, kMemoBytes)
#define tro_KEYS(K) K(ClockKey, "Clock", 2, kKeyCaseBlind)
CORVANE_TABLE(tro)

#define trs_FIELDS(F)          \
  F(RecNo, LONG, 0)            \
  F(WriteDope, BYTES<12>, 0)   \
  F(WriteSite, BYTE, 0)        \
  F(Site, BYTE, kTypeInt)      \
  F(Name, STRING<32>, kTypeStr)
#define trs_MEMOS(M) M(Description, 1024)
#define trs_KEYS(K)                                           \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)       \
  K(SiteKey, "Site", 7, kKeyCaseBlind)                        \
  K(NameKey, "Name", 3, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(trs)

#define trt_FIELDS(F)                      \
  F(RecNo, LONG, 0)                        \
  F(WriteDope, BYTES<12>, 0)               \
  F(WriteSite, BYTE, 0)                    \
  F(LocalSite, BYTE, kTypeInt)             \
  F(RemoteSite, BYTE, kTypeInt)            \
  F(GenerateDate, LONG, kTypeDate)         \
  F(GenerateTime, LONG, kTypeInt)          \
  F(GenerateSequence, BYTE, kTypeInt)      \
  F(GenerateUser, LONG, kTypeUserNo)                 \
  F(GenerateStation, STRING<32>, kTypeStr) \
  F(MergeDate, LONG, kTypeInt)             \
  F(MergeTime, LONG, kTypeInt)             \
  F(MergeSequence, BYTE, kTypeInt)         \
  F(MergeUser, LONG, kTypeUserNo)                 \
  F(MergeStation, STRING<32>, kTypeStr)
#define trt_MEMOS(M)
#define trt_KEYS(K)                                                      \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                  \
  K(SiteKey, "LocalSite, RemoteSite", 3, kKeyCaseBlind)                  \
  K(GenerateUserRIKey, "GenerateUser", 2, kKeyOptional)                  \
  K(MergeUserRIKey, "MergeUser", 2, kKeyOptional)
CORVANE_TABLE(trt)

#define trw_FIELDS(F)              \
  F(RecNo, LONG, 0)                \
  F(WriteDope, BYTES<12>, 0)       \
  F(WriteSite, BYTE, 0)            \
  F(Site, BYTE, kTypeSiteNo)       \
  F(Station, STRING<32>, kTypeStr) \
  F(Name, STRING<32>, kTypeStr)
#define trw_MEMOS(M) M(Description, 1024)
#define trw_KEYS(K)                                                    \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                \
  K(SiteStationKey, "Site, Station", 3, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(trw)

#define trx_FIELDS(F)                  \
  F(RecNo, LONG, 0)                    \
  F(WriteDope, BYTES<12>, 0)           \
  F(WriteSite, BYTE, 0)                \
  F(Name, STRING<8>, kTypeStr)         \
  F(ObjectFile, STRING<3>, kTypeFileNam) \
  F(ObjectRec, LONG, 0)                \
  F(Locked, BYTE, kTypeInt)            \
  F(Station, STRING<32>, kTypeStr)     \
  F(Thread, LONG, kTypeInt)            \
  F(Depth, LONG, kTypeInt)             \
  F(Date, LONG, kTypeInt)              \
  F(Time, LONG, kTypeInt)              \
  F(User, LONG, kTypeUserNo)           \
  F(Description, STRING<64>, kTypeStr)   \
  F(Host, STRING<64>, kTypeStr)          \
  F(ProcessId, LONG, kTypeInt)           \
  F(StartDate, LONG, kTypeInt)           \
  F(StartTime, LONG, kTypeInt)
#define trx_MEMOS(M)
#define trx_KEYS(K)                                                                   \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                               \
  K(NameObjectKey, "Name, ObjectFile, ObjectRec", 3, kKeyOptional | kKeyCaseBlind)    \
  K(StationKey, "Station", 2, kKeyOptional | kKeyCaseBlind)                           \
  K(ObjectRecRIKey, "ObjectFile, ObjectRec", 2, kKeyOptional)                         \
  K(UserRIKey, "User", 2, kKeyOptional)
CORVANE_TABLE(trx)

namespace corvane {

// File numbers of the eight tables.
inline constexpr int16_t kTrdFile = 109;
inline constexpr int16_t kTreFile = 110;
inline constexpr int16_t kTrlFile = 111;
inline constexpr int16_t kTroFile = 112;
inline constexpr int16_t kTrsFile = 113;
inline constexpr int16_t kTrtFile = 114;
inline constexpr int16_t kTrwFile = 115;
inline constexpr int16_t kTrxFile = 116;

// The layers of the eight tables, in file-number order.
std::array<TableLayer*, 8>& trLayers();
TableLayer& trLayer(int16_t file);

}  // namespace corvane
