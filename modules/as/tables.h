// The access-security tables: the users, the sessions and tasks, the log-in and
// event log, the audit trail, and the rights tables (each user's exceptions, the
// files, fields and processes with their group masks), each declared once and
// served by the generic table layer, with the 21.3.0 layouts they are upgraded from.
#pragma once

#include <array>

#include "modules/as/password.h"
#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

// The users. Password holds the stored form of ASPASSWORDENCODE; 21.3.0 kept a
// 32-character encoding there.
#define AS_ASU_FIELDS(F, PasswordType)         \
  F(RecNo, LONG, 0)                            \
  F(WriteDope, BYTES<12>, 0)                   \
  F(WriteSite, BYTE, 0)                        \
  F(User, STRING<32>, kTypeStr)                \
  F(LockedOut, BYTE, kTypeFlag)                \
  F(IsProductionWorker, BYTE, kTypeFlag)       \
  F(CostAsResource, LONG, kTypeResTyp)         \
  F(Password, PasswordType, kTypeStr)          \
  F(Name, STRING<32>, kTypeStr)                \
  F(Role, STRING<32>, kTypeStr)                \
  F(Groups, LONG, kTypeInt)                    \
  F(PasswordDate, LONG, kTypeDate)             \
  F(JoinDate, LONG, kTypeDate)                 \
  F(LeaveDate, LONG, kTypeDate)                \
  F(ReviewDate, LONG, kTypeDate)               \
  F(PayrollNumber, STRING<32>, kTypeStr)       \
  F(LastLoginDate, LONG, kTypeDate)            \
  F(LastLoginTime, LONG, kTypeClock)           \
  F(LastLoginStation, STRING<32>, kTypeStr)    \
  F(LastLoginSite, BYTE, kTypeSiteNo)          \
  F(LastLogoutDate, LONG, kTypeDate)           \
  F(LastLogoutTime, LONG, kTypeClock)          \
  F(LastLogoutStation, STRING<32>, kTypeStr)   \
  F(LastLogoutSite, BYTE, kTypeSiteNo)
#define AS_ASU_KEYS(K, RIAttributes)                                                          \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                                       \
  K(UserKey, "User", 3, kKeyOptional | kKeyCaseBlind)                                         \
  K(IsProductionWorkerUserKey, "IsProductionWorker, User", 2, kKeyOptional | kKeyCaseBlind)   \
  K(LeaveJoinDateKey, "LeaveDate, JoinDate", 2, kKeyOptional | kKeyCaseBlind)                 \
  K(ReviewDateUserKey, "ReviewDate, User", 2, kKeyOptional | kKeyCaseBlind)                   \
  K(JoinDateUserKey, "JoinDate, User", 2, kKeyOptional | kKeyCaseBlind)                       \
  K(CostAsResourceRIKey, "CostAsResource", 2, RIAttributes)
#define asu_FIELDS(F) AS_ASU_FIELDS(F, STRING<128>)
#define asu_MEMOS(M) M(Notes, 1024)
#define asu_KEYS(K) AS_ASU_KEYS(K, kKeyOptional)
CORVANE_TABLE(asu)
#define asu_21_3_0_FIELDS(F) AS_ASU_FIELDS(F, STRING<32>)
#define asu_21_3_0_MEMOS(M) asu_MEMOS(M)
#define asu_21_3_0_KEYS(K) AS_ASU_KEYS(K, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(asu_21_3_0)

// Who is logged in where: a record per session and per registered task.
#define asw_FIELDS(F)              \
  F(RecNo, LONG, 0)                \
  F(WriteDope, BYTES<12>, 0)       \
  F(WriteSite, BYTE, 0)            \
  F(Sequence, LONG, kTypeInt)      \
  F(Station, STRING<32>, kTypeStr) \
  F(User, LONG, kTypeUserNo)       \
  F(Task, STRING<32>, kTypeStr)    \
  F(LoginDate, LONG, kTypeDate)    \
  F(LoginTime, LONG, kTypeClock)   \
  F(SessionDate, LONG, kTypeDate)  \
  F(SessionTime, LONG, kTypeClock)
#define asw_MEMOS(M)
#define AS_ASW_KEYS(K, RIAttributes)                                                                    \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                                                 \
  K(SiteSequenceKey, "WriteSite, Sequence", 2, kKeyCaseBlind)                                           \
  K(SiteStationUserTaskKey, "WriteSite, Station, User, Task", 2, kKeyOptional | kKeyCaseBlind)          \
  K(SiteLoginDateTimeKey, "WriteSite, LoginDate, LoginTime", 2, kKeyOptional | kKeyCaseBlind)           \
  K(SiteSessionDateTimeKey, "WriteSite, SessionDate, SessionTime", 2, kKeyOptional | kKeyCaseBlind)     \
  K(SiteTaskStationUserKey, "WriteSite, Task, Station, User", 2, kKeyOptional | kKeyCaseBlind)          \
  K(UserRIKey, "User", 2, RIAttributes)
#define asw_KEYS(K) AS_ASW_KEYS(K, kKeyOptional)
CORVANE_TABLE(asw)
#define asw_21_3_0_FIELDS(F) asw_FIELDS(F)
#define asw_21_3_0_MEMOS(M)
#define asw_21_3_0_KEYS(K) AS_ASW_KEYS(K, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(asw_21_3_0)

// The log of log-ins and other session events.
#define asl_FIELDS(F)              \
  F(RecNo, LONG, 0)                \
  F(WriteDope, BYTES<12>, 0)       \
  F(WriteSite, BYTE, 0)            \
  F(Date, LONG, kTypeDate)         \
  F(Time, LONG, kTypeClock)        \
  F(Station, STRING<32>, kTypeStr) \
  F(User, LONG, kTypeUserNo)       \
  F(Type, SHORT, kTypeInt)         \
  F(Event, STRING<32>, kTypeStr)
#define asl_MEMOS(M)
#define AS_ASL_KEYS(K, RIAttributes)                                                            \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                                         \
  K(TypeDateTimeKey, "Type, Date, Time", 2, kKeyOptional | kKeyCaseBlind)                       \
  K(TypeStationDateTimeKey, "Type, Station, Date, Time", 2, kKeyOptional | kKeyCaseBlind)       \
  K(StationDateTimeKey, "Station, Date, Time", 2, kKeyOptional | kKeyCaseBlind)                 \
  K(DateTimeKey, "Date, Time", 2, kKeyOptional | kKeyCaseBlind)                                 \
  K(UserRIKey, "User", 2, RIAttributes)
#define asl_KEYS(K) AS_ASL_KEYS(K, kKeyOptional)
CORVANE_TABLE(asl)
#define asl_21_3_0_FIELDS(F) asl_FIELDS(F)
#define asl_21_3_0_MEMOS(M)
#define asl_21_3_0_KEYS(K) AS_ASL_KEYS(K, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(asl_21_3_0)

// The user activity audit trail.
#define asa_FIELDS(F)                   \
  F(RecNo, LONG, 0)                     \
  F(WriteDope, BYTES<12>, 0)            \
  F(WriteSite, BYTE, 0)                 \
  F(Station, STRING<32>, kTypeStr)      \
  F(User, LONG, kTypeUserNo)            \
  F(Date, LONG, kTypeDate)              \
  F(Time, LONG, kTypeClock)             \
  F(SessionDate, LONG, kTypeDate)       \
  F(SessionTime, LONG, kTypeClock)      \
  F(SessionThread, LONG, kTypeInt)      \
  F(SessionLine, LONG, kTypeInt)        \
  F(Title, STRING<72>, kTypeStr)        \
  F(Window, STRING<64>, kTypeStr)       \
  F(Control, STRING<32>, kTypeStr)      \
  F(Value, STRING<64>, kTypeStr)        \
  F(Description, STRING<256>, kTypeStr)
#define asa_MEMOS(M)
#define asa_KEYS(K)                                                                                           \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                                                       \
  K(DateTimeKey, "Date, Time", 2, kKeyOptional | kKeyCaseBlind)                                               \
  K(UserDateTimeKey, "User, Date, Time", 2, kKeyOptional | kKeyCaseBlind)                                     \
  K(SiteStationDateTimeKey, "WriteSite, Station, Date, Time", 2, kKeyOptional | kKeyCaseBlind)                \
  K(WindowControlDateTimeKey, "Window, Control, Date, Time", 2, kKeyOptional | kKeyCaseBlind)                 \
  K(WindowDateTimeKey, "Window, Date, Time", 2, kKeyOptional | kKeyCaseBlind)                                 \
  K(SessionDateTimeKey, "SessionDate, SessionTime, SessionThread, SessionLine, Date, Time", 2,                \
    kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(asa)

// A user's exceptions to the group rights on one protected object: a record of
// the table labelled ObjectType, by its record number.
#define asc_FIELDS(F)                  \
  F(RecNo, LONG, 0)                    \
  F(WriteDope, BYTES<12>, 0)           \
  F(WriteSite, BYTE, 0)                \
  F(User, LONG, kTypeUserNo)           \
  F(ObjectType, STRING<3>, kTypeFileNam) \
  F(ObjectName, LONG, kTypeUnknown)    \
  F(AccessDenied, LONG, kTypeInt)      \
  F(AccessGranted, LONG, kTypeInt)
#define asc_MEMOS(M) M(Notes, 1024)
#define asc_KEYS(K)                                                                 \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                             \
  K(UserObjectKey, "User, ObjectType, ObjectName", 3, kKeyOptional | kKeyCaseBlind) \
  K(ObjectUserKey, "ObjectType, ObjectName, User", 2, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(asc)

// The security record of each table: its group masks of the record operations.
#define asd_FIELDS(F)                    \
  F(RecNo, LONG, 0)                      \
  F(WriteDope, BYTES<12>, 0)             \
  F(WriteSite, BYTE, 0)                  \
  F(Label, STRING<3>, kTypeStr)          \
  F(Name, STRING<32>, kTypeStr)          \
  F(Select, LONG, kTypeInt)              \
  F(Change, LONG, kTypeInt)              \
  F(Insert, LONG, kTypeInt)              \
  F(Delete, LONG, kTypeInt)              \
  F(Viewer, STRING<32>, kTypeStr)        \
  F(DisableSerNoHoles, BYTE, kTypeInt)
#define asd_MEMOS(M) M(Description, 1024)
#define asd_KEYS(K)                                          \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)      \
  K(LabelKey, "Label", 3, kKeyOptional | kKeyCaseBlind)      \
  K(NameKey, "Name", 2, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(asd)

// The security record of each protected field: a table's (FileNam) or a
// window's (FuncNam), with the groups that may view and edit it.
#define asf_FIELDS(F)                     \
  F(RecNo, LONG, 0)                       \
  F(WriteDope, BYTES<12>, 0)              \
  F(WriteSite, BYTE, 0)                   \
  F(FileNam, STRING<3>, kTypeFileNam)     \
  F(FuncNam, STRING<32>, kTypeFuncNam)    \
  F(FieldName, STRING<32>, kTypeStr)      \
  F(View, LONG, kTypeInt)                 \
  F(Edit, LONG, kTypeInt)
#define asf_MEMOS(M) M(Notes, 1024)
#define asf_KEYS(K)                                                                  \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                              \
  K(FileFuncFieldKey, "FileNam, FuncNam, FieldName", 3, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(asf)

// Every process that can be run by name, with the groups that may use it and
// the process whose rights apply in its place.
#define asp_FIELDS(F)                   \
  F(RecNo, LONG, 0)                     \
  F(WriteDope, BYTES<12>, 0)            \
  F(WriteSite, BYTE, 0)                 \
  F(Module, STRING<2>, kTypeStr)        \
  F(Type, STRING<1>, kTypeStr)          \
  F(Process, STRING<32>, kTypeStr)      \
  F(Name, STRING<32>, kTypeStr)         \
  F(Message, STRING<128>, kTypeStr)     \
  F(Groups, LONG, kTypeInt)             \
  F(InheritFrom, STRING<32>, kTypeStr)
#define asp_MEMOS(M)
#define asp_KEYS(K)                                            \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)        \
  K(TypeProcessKey, "Type, Process", 2, kKeyOptional | kKeyCaseBlind) \
  K(ModuleKey, "Module", 2, kKeyOptional | kKeyCaseBlind)      \
  K(ProcessKey, "Process", 3, kKeyOptional | kKeyCaseBlind)    \
  K(NameKey, "Name", 2, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(asp)

namespace corvane {

// File numbers of the eight tables.
inline constexpr int16_t kAsaFile = 1;
inline constexpr int16_t kAscFile = 2;
inline constexpr int16_t kAsdFile = 3;
inline constexpr int16_t kAsfFile = 4;
inline constexpr int16_t kAslFile = 5;
inline constexpr int16_t kAspFile = 6;
inline constexpr int16_t kAsuFile = 7;
inline constexpr int16_t kAswFile = 8;

// Old-file numbers of the layouts of 21.3.0.
inline constexpr int16_t kAsl2130 = -1;
inline constexpr int16_t kAsu2130 = -2;
inline constexpr int16_t kAsw2130 = -3;

// The declarations the layers serve, for field access by name and for tests.
const TableInfo& asTable(int16_t file);
// The layers of the eight tables in file-number order, then of the older layouts.
std::array<TableLayer*, 11>& asLayers();
// The layer of a table or older layout; nullptr for any other file number.
TableLayer* asLayerOf(int16_t file);
TableLayer& asLayer(int16_t file);
// The table whose records an older layout holds (File itself for a table).
int16_t asCurrentOf(int16_t file);

// ---- Processes
// The process whose rights apply to Process: the last record of its chain of
// InheritFrom names (Process itself when it inherits from none). The chain is
// walked on the process table's file with the caller's buffer set aside; it
// stops at a name that is missing or already passed. False when Process has
// no record. The record whose rights apply is left in Rights.
bool asInheritedProcess(std::string_view process, asp::Record& rights);

// ---- Update triggers of the rights tables: each empties the rights cache of
// its object kind after a write. Stand-ins until the rights caches arrive:
// they flush nothing. The process table's also refuses a write that would
// close a circle of InheritFrom names.
int32_t ascWhenUpdate(int16_t stage);
int32_t asdWhenUpdate(int16_t stage);
int32_t asfWhenUpdate(int16_t stage);
int32_t aspWhenUpdate(int16_t stage);

}  // namespace corvane
