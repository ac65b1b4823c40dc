// The general services' five tables, declared once: bit classes (gxb), generic
// headers (gxh) and lines (gxl), the users' record lists (gxm) and the saved
// window layouts (gxw), with the older layouts an upgrade still reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

// F(Prefix1, ...) to F(Prefix4, ...) and to F(Prefix32, ...): the numbered runs
// of the generic tables' type and value fields.
#define GX_RUN4(F, p, type, ltype) F(p##1, type, ltype) F(p##2, type, ltype) F(p##3, type, ltype) F(p##4, type, ltype)
#define GX_RUN32(F, p, type, ltype)                                                                        \
  GX_RUN4(F, p, type, ltype) F(p##5, type, ltype) F(p##6, type, ltype) F(p##7, type, ltype)                \
  F(p##8, type, ltype) F(p##9, type, ltype) F(p##10, type, ltype) F(p##11, type, ltype)                    \
  F(p##12, type, ltype) F(p##13, type, ltype) F(p##14, type, ltype) F(p##15, type, ltype)                  \
  F(p##16, type, ltype) F(p##17, type, ltype) F(p##18, type, ltype) F(p##19, type, ltype)                  \
  F(p##20, type, ltype) F(p##21, type, ltype) F(p##22, type, ltype) F(p##23, type, ltype)                  \
  F(p##24, type, ltype) F(p##25, type, ltype) F(p##26, type, ltype) F(p##27, type, ltype)                  \
  F(p##28, type, ltype) F(p##29, type, ltype) F(p##30, type, ltype) F(p##31, type, ltype)                  \
  F(p##32, type, ltype)
#define GX_MEMO_RUN4(M, p, size) M(p##1, size) M(p##2, size) M(p##3, size) M(p##4, size)

#define GX_HEAD(F)             \
  F(RecNo, LONG, 0)            \
  F(WriteDope, BYTES<12>, 0)   \
  F(WriteSite, BYTE, 0)

// ---- Bit classes: a class record (Bit 0) and its numbered bits.
#define gxb_FIELDS(F)              \
  GX_HEAD(F)                       \
  F(Class, STRING<32>, kTypeStr)   \
  F(Bit, LONG, kTypeInt)           \
  F(Name, STRING<32>, kTypeStr)    \
  F(Protected, BYTE, kTypeInt)     \
  F(Mnemonic, STRING<32>, kTypeStr)
#define gxb_MEMOS(M) M(Description, 1024)
#define gxb_KEYS(K)                                                  \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)              \
  K(ClassBitKey, "Class, Bit", 3, kKeyOptional | kKeyCaseBlind)      \
  K(BitClassKey, "Bit, Class", 2, kKeyOptional | kKeyCaseBlind)      \
  K(ClassNameKey, "Class, Name", 2, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(gxb)

// ---- Generic headers: each value field holds the packed value of the type its
// type field names (Value1 by Field1, the memo BigValue1 by BigField1).
#define GXH_BODY(F, classType, classTag)             \
  GX_HEAD(F)                                         \
  F(Name, STRING<64>, kTypeStr)                      \
  F(Class, classType, classTag)                      \
  GX_RUN32(F, Field, STRING<8>, kTypeTypeNam)        \
  GX_RUN4(F, BigField, STRING<8>, kTypeTypeNam)      \
  GX_RUN32(F, Value, BYTES<64>, kTypeUnknown)
#define GXH_MEMOS(M) M(Description, 1024) GX_MEMO_RUN4(M, BigValue, 1024)
#define gxh_FIELDS(F) GXH_BODY(F, LONG, kTypeKode)
#define gxh_MEMOS(M) GXH_MEMOS(M)
#define gxh_KEYS(K)                                                  \
  K(RecNoKey, "RecNo", 3, kKeyOptional)                              \
  K(NameKey, "Name", 3, kKeyOptional | kKeyCaseBlind)                \
  K(ClassNameKey, "Class, Name", 3, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(gxh)

// ---- Generic lines of a header, numbered within it and found by four typed key values.
#define GXL_BODY(F)                                  \
  GX_HEAD(F)                                         \
  F(Header, LONG, kTypeGHeader)                      \
  F(Line, LONG, kTypeInt)                            \
  GX_RUN4(F, KeyField, STRING<8>, kTypeTypeNam)      \
  GX_RUN4(F, KeyValue, BYTES<64>, kTypeUnknown)      \
  GX_RUN32(F, Field, STRING<8>, kTypeTypeNam)        \
  GX_RUN4(F, BigField, STRING<8>, kTypeTypeNam)      \
  GX_RUN32(F, Value, BYTES<256>, kTypeUnknown)
#define gxl_FIELDS(F) GXL_BODY(F)
#define gxl_MEMOS(M) GX_MEMO_RUN4(M, BigValue, 1024)
// Key 3's values must be unique, which the table checks by reading the key:
// the file key itself allows duplicates and compares exactly.
#define GXL_KEYS(K, valueCase)                                                                        \
  K(RecNoKey, "RecNo", 3, kKeyOptional)                                                               \
  K(HeaderLineKey, "Header, Line", 7, kKeyOptional | kKeyCaseBlind)                                   \
  K(HeaderKeyValue1KeyValue2KeyValue3KeyValue4Key, "Header, KeyValue1, KeyValue2, KeyValue3, KeyValue4", \
    1, kKeyOptional | (valueCase))
#define gxl_KEYS(K) GXL_KEYS(K, kKeyExact)
CORVANE_TABLE(gxl)

// ---- Record lists of each user; "MRU" is the record log.
#define gxm_FIELDS(F)              \
  GX_HEAD(F)                       \
  F(User, LONG, kTypeUserNo)       \
  F(Name, STRING<64>, kTypeStr)    \
  F(Sequence, LONG, kTypeInt)      \
  F(RefFile, STRING<3>, kTypeFileNam) \
  F(RefRecNo, LONG, kTypeRecNo)
#define gxm_MEMOS(M) M(Notes, 1024)
#define gxm_KEYS(K)                                                                   \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                               \
  K(UserNameSequenceKey, "User, Name, Sequence", 6, kKeyOptional | kKeyCaseBlind)     \
  K(NameUserSequenceKey, "Name, User, Sequence", 2, kKeyOptional | kKeyCaseBlind)     \
  K(UserNameRefKey, "User, Name, RefFile, RefRecNo", 2, kKeyOptional | kKeyCaseBlind) \
  K(NameRefUserKey, "Name, RefFile, RefRecNo, User", 2, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(gxm)

// ---- Window and list layouts per user, site and station; its memos are
// numbered after its other fields.
#define GXW_PLACE(F)                \
  F(XPos, SHORT, kTypeInt)          \
  F(YPos, SHORT, kTypeInt)          \
  F(Width, SHORT, kTypeInt)         \
  F(Height, SHORT, kTypeInt)        \
  F(Maximised, BYTE, kTypeFlag)     \
  F(PendingExec, BYTE, kTypeFlag)   \
  F(Layout, LONG, kTypeLayout)
#define GXW_OWNER(F)                \
  F(User, LONG, kTypeUserNo)        \
  F(Window, STRING<72>, kTypeStr)
#define gxw_FIELDS(F)               \
  GX_HEAD(F)                        \
  F(Site, BYTE, kTypeInt)           \
  F(Station, STRING<32>, kTypeStr)  \
  GXW_OWNER(F)                      \
  GXW_PLACE(F)                      \
  GX_RUN4(F, LastTab, LONG, kTypeInt)
#define GXW_FORMATS(M) GX_MEMO_RUN4(M, Format, 1024) M(Options, 2048)
#define gxw_MEMOS(M) GX_MEMO_RUN4(M, DesignFormat, 1024) GXW_FORMATS(M) M(FieldOptions, 4096)
#define GXW_KEYS(K, layoutCase)                                                                   \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                                           \
  K(UserWindowSiteStationKey, "User, Window, Site, Station", 3, kKeyOptional | kKeyCaseBlind)     \
  K(UserPendingExecSiteStation, "User, PendingExec, Site, Station", 2, kKeyOptional | kKeyCaseBlind) \
  K(WindowUserStationSiteKey, "Window, User, Station, Site", 2, kKeyOptional | kKeyCaseBlind)     \
  K(LayoutRIKey, "Layout", 2, kKeyOptional | (layoutCase))
#define gxw_KEYS(K) GXW_KEYS(K, kKeyExact)
CORVANE_TABLE(gxw)

// ---- Older layouts. Until 21.3.1 a header's class was a five-character code
// text; the layout of 21.3.2 laid a record number over that text for its key.
#define gxh_21_3_1_FIELDS(F) GXH_BODY(F, STRING<5>, kTypeStr)
#define gxh_21_3_1_MEMOS(M) GXH_MEMOS(M)
#define gxh_21_3_1_KEYS(K) gxh_KEYS(K)
CORVANE_TABLE(gxh_21_3_1)
#define gxh_21_3_2_FIELDS(F) GXH_BODY(F, STRING<5>, kTypeStr)
#define gxh_21_3_2_MEMOS(M) GXH_MEMOS(M)
#define gxh_21_3_2_KEYS(K) gxh_KEYS(K)
CORVANE_TABLE(gxh_21_3_2)
// The key values were compared without case.
#define gxl_21_3_1_FIELDS(F) GXL_BODY(F)
#define gxl_21_3_1_MEMOS(M) gxl_MEMOS(M)
#define gxl_21_3_1_KEYS(K) GXL_KEYS(K, kKeyCaseBlind)
CORVANE_TABLE(gxl_21_3_1)
// The same fields in another order, no FieldOptions, and LayoutRIKey without case.
#define gxw_21_3_0_FIELDS(F)             \
  F(RecNo, LONG, 0)                      \
  GX_RUN4(F, LastTab, LONG, kTypeInt)    \
  F(WriteDope, BYTES<12>, 0)             \
  F(WriteSite, BYTE, 0)                  \
  GXW_OWNER(F)                           \
  F(Site, BYTE, kTypeInt)                \
  F(Station, STRING<32>, kTypeStr)       \
  GXW_PLACE(F)
#define gxw_21_3_0_MEMOS(M) GXW_FORMATS(M) GX_MEMO_RUN4(M, DesignFormat, 1024)
#define gxw_21_3_0_KEYS(K) GXW_KEYS(K, kKeyCaseBlind)
CORVANE_TABLE(gxw_21_3_0)

namespace corvane {

// File numbers of the five tables and the ids of their older layouts.
enum GxFile : int16_t { kGxbFile = 39, kGxhFile, kGxlFile, kGxmFile, kGxwFile };
enum GxOlderLayout : int16_t { kGxh2131 = -35, kGxh2132 = -36, kGxl2131 = -37, kGxw2130 = -38 };

// The layers of the five tables in file-number order, then the four older layouts.
std::array<TableLayer*, 9>& gxLayers();
// The layer of a table or older layout of gx; nullptr for any other number.
TableLayer* gxLayer(int16_t file);

// The field whose type name types this value field (Value1's Field1); 0 for a
// field that has a type of its own.
int16_t gxTypeFieldOf(int16_t file, int16_t field);
// The type that applies now to a field: a value field's from its type field.
int16_t gxFieldTypeNow(int16_t file, int16_t field);

// What differs from the generic layer in gx's file operations: ClearRecord
// leaves typed values as four zero bytes and blanks, and MakeRecord gives
// headers and window layouts "NEW:" names. Answers true when it has done the op.
bool gxFileDo(int16_t file, int16_t op, int16_t arg);
// Copies a record between an upgrade reader and its table by field name.
void gxCopyRecord(uint8_t op, int16_t file);

}  // namespace corvane
