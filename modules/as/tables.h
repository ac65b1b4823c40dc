// The access-security tables: the users, the sessions and tasks, the log-in and
// event log and the audit trail, each declared once and served by the generic
// table layer, with the 21.3.0 layouts they are upgraded from.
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

namespace corvane {

// File numbers of the four tables.
inline constexpr int16_t kAsaFile = 1;
inline constexpr int16_t kAslFile = 5;
inline constexpr int16_t kAsuFile = 7;
inline constexpr int16_t kAswFile = 8;

// The declarations the layers serve, for field access by name and for tests.
const TableInfo& asTable(int16_t file);
// The layers of the four tables, in file-number order.
std::array<TableLayer*, 4>& asLayers();
TableLayer& asLayer(int16_t file);

}  // namespace corvane
