// The default system's two tables: the system-level defaults (vds, one record
// per setting) and the instance defaults (vdi, one record per owner and
// setting), each an instance of the generic table layer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

// Value holds a packed value of up to 64 bytes, BigValue a longer one; both are
// kept whole, zero bytes included.
#define vds_FIELDS(F)               \
  F(RecNo, LONG, 0)                 \
  F(WriteDope, BYTES<12>, 0)        \
  F(WriteSite, BYTE, 0)             \
  F(Name, STRING<32>, kTypeStr)     \
  F(Type, STRING<8>, kTypeTypeNam)  \
  F(Groups, LONG, kTypeInt)         \
  F(Class, STRING<2>, kTypeStr)     \
  F(Mnemonic, STRING<32>, kTypeStr) \
  F(Value, BYTES<64>, 173)
#define vds_MEMOS(M) M(Description, 1024) M(BigValue, 1024, kMemoBytes)
// ValueRIKey holds record numbers as raw bytes, so it compares bytes as they are
// (the 21.3.0 layout compared it without case).
#define VD_VDS_KEYS(K, valueRI)                                          \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                  \
  K(NameKey, "Name", 3, kKeyOptional | kKeyCaseBlind)                    \
  K(MnemonicKey, "Mnemonic", 2, kKeyOptional | kKeyCaseBlind)            \
  K(ClassMnemonicKey, "Class, Mnemonic", 2, kKeyOptional | kKeyCaseBlind) \
  K(ValueRIKey, "Type, Value", 2, valueRI)
#define vds_KEYS(K) VD_VDS_KEYS(K, kKeyOptional)
CORVANE_TABLE(vds)
#define vds_21_3_0_FIELDS(F) vds_FIELDS(F)
#define vds_21_3_0_MEMOS(M) vds_MEMOS(M)
#define vds_21_3_0_KEYS(K) VD_VDS_KEYS(K, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(vds_21_3_0)

#define vdi_FIELDS(F)               \
  F(RecNo, LONG, 0)                 \
  F(WriteDope, BYTES<12>, 0)        \
  F(WriteSite, BYTE, 0)             \
  F(File, STRING<3>, kTypeFileNam)  \
  F(Rec, LONG, 173)                 \
  F(Name, STRING<32>, kTypeDefNam)  \
  F(Type, STRING<8>, kTypeTypeNam)  \
  F(Value, BYTES<64>, 173)
#define vdi_MEMOS(M) M(Description, 1024) M(BigValue, 1024, kMemoBytes)
#define VD_VDI_KEYS(K, valueRI)                                              \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                      \
  K(NameFileRecKey, "Name, File, Rec", 2, kKeyOptional | kKeyCaseBlind)      \
  K(FileRecNameKey, "File, Rec, Name", 3, kKeyOptional | kKeyCaseBlind)      \
  K(ValueRIKey, "Type, Value", 2, valueRI)
#define vdi_KEYS(K) VD_VDI_KEYS(K, kKeyOptional)
CORVANE_TABLE(vdi)
#define vdi_21_3_0_FIELDS(F) vdi_FIELDS(F)
#define vdi_21_3_0_MEMOS(M) vdi_MEMOS(M)
#define vdi_21_3_0_KEYS(K) VD_VDI_KEYS(K, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(vdi_21_3_0)

namespace corvane {

inline constexpr int16_t kVdiFile = 121;
inline constexpr int16_t kVdsFile = 122;
// The ids of the 21.3.0 layouts, which an upgrade reads.
inline constexpr int16_t kVdi2130 = -149;
inline constexpr int16_t kVds2130 = -150;
// A packed value longer than this lives in BigValue.
inline constexpr std::size_t kShortValueLength = 64;

// The layers of vdi and vds, in file-number order.
std::array<TableLayer*, 2>& vdLayers();
TableLayer& vdLayer(int16_t file);
inline vds::Record& vdsRecord() { return vdLayer(kVdsFile).record<vds::Record>(); }
inline vdi::Record& vdiRecord() { return vdLayer(kVdiFile).record<vdi::Record>(); }
inline vds::Memos& vdsMemos() { return *reinterpret_cast<vds::Memos*>(vdLayer(kVdsFile).buffer().memos()); }
inline vdi::Memos& vdiMemos() { return *reinterpret_cast<vdi::Memos*>(vdLayer(kVdiFile).buffer().memos()); }

// The owner of the instance defaults the instance default form shows (0 and 0:
// none), as field access reads them by name ("vdOwnerFile", "vdOwnerRecNo").
extern int16_t vdOwnerFile;
extern int32_t vdOwnerRecNo;

// Clears the record buffer of vds or vdi as a new record wants it: blanks and
// zeros, and Value as the empty form of a record number (four zero bytes, then
// blanks).
void vdClearRecord(int16_t file);

// The placement rule: a value of a type (named by a record's type field) at most
// 64 bytes long lives in Value, else in BigValue.
bool vdIsBigType(std::string_view typeName);
// The packed value of the record in the buffer by the rule; PutValue writes it
// there and clears the other field.
std::string vdRecordValue(int16_t file);
void vdPutRecordValue(int16_t file, std::string_view packed);
// Moves a value that lies in the wrong one of the two fields into the right one
// (a value in both: the right one's wins) and clears the other; false when the
// record was already right.
bool vdPlaceRecordValue(int16_t file);

// ---- Hooks that depend on the record in the buffer
// The field type as field access reports it: Value's type is the one its
// record's type field names, Rec's the first type that keys the owner's table.
int16_t vdFieldType(int16_t file, int16_t field);
// Import and export of the record buffer: Value in the type its record names,
// Rec exported as "<owner's key type>,<symbols>" (or "[KEYOF:label]n") and read
// back as a record number.
int32_t vdTranslate(uint8_t op, int16_t file, std::string& line, const TranslateRequest& request);
// An instance default's owner record (vdi only).
void vdSetParent(int16_t file, int32_t parentRecNo);
// "vdOwnerFile" and "vdOwnerRecNo" as their bytes; any other name leaves Value.
void vdGetGlobalValue(std::string_view name, std::string& value);
// The links: "Rec" (vdi: kind 3, the owner by label) and "Value" (kind 6, the
// record the value names, by the record's type); any other name is none.
int16_t vdRelationKeyType(int16_t file, std::string_view relation);
int16_t vdRelationKey(int16_t file, std::string_view relation);
int32_t vdGetLink(int16_t file, std::string_view relation);
void vdSetLink(int16_t file, std::string_view relation, int32_t recNo);
std::string vdGetLinkFile(int16_t file, std::string_view relation);
void vdSetLinkFile(int16_t file, std::string_view relation, std::string_view text);
// Steps Relation from blank through the record's links; 1 after the last.
uint8_t vdNextLink(int16_t file, std::string& relation, uint8_t& kind, int32_t& recNo, std::string& text);

}  // namespace corvane
