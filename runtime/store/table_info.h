// Tables declared once. A table's header lists its fields, memos and keys in
// three X-macro lists and calls CORVANE_TABLE(label); from that one declaration
// come the record struct label::Record (the record's byte image, offsets as
// declared), the memo struct label::Memos, the field, memo and key metadata, and
// label::layout. The table's TableInfo (label::table) adds the identity and the
// further per-table data (record name, clear rule, relations, holders, translation,
// event-log and measure parts, older layouts) that generic code reads.
//
//   #define zfr_FIELDS(F) F(RecNo, LONG, 0) F(Site, BYTE, kTypeInt) F(Station, STRING<32>, kTypeStr)
//   #define zfr_MEMOS(M)  M(Notes, 1024) M(Image, 4096, kMemoBytes)
//   #define zfr_KEYS(K)   K(RecNoKey, "RecNo", 3, kKeyExact) K(SiteKey, "Site,Station", 2, kKeyCaseBlind)
//   CORVANE_TABLE(zfr)
//
// A memo is text (blank-padded, stored clipped) unless declared kMemoBytes: a
// byte memo may hold zero bytes and is stored whole, as a BLOB.
//
// Field types: BYTE, SHORT, LONG, REAL, STRING<n> (text), BYTES<n> (bytes kept
// whole), an array as Id<LONG[4]>, or a group struct of such fields. Every field
// type has an alignment of 1 (numbers are PackedNumbers that read and write
// through a byte copy), so the struct has no padding and needs no packing pragma,
// and a field at an odd offset is read without a misaligned access. Dates (day
// numbers) and clocks are LONG fields. Field numbers are the hooks' numbering:
// memos first, then every field but the common head (RecNo, WriteDope,
// WriteSite) in record order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/core/fixed_text.h"
#include "runtime/core/logical_type_numbers.h"
#include "runtime/core/packed_number.h"

namespace corvane {

// ---- Field types of record layouts
namespace fields {
using BYTE = uint8_t;
using SHORT = PackedNumber<int16_t>;
using LONG = PackedNumber<int32_t>;
using REAL = PackedNumber<double>;
template <std::size_t N>
using STRING = FixedText<N>;
template <std::size_t N>
using BYTES = FixedBytes<N>;
template <class T>
using Id = T;  // lets an array type stand as one macro argument: Id<LONG[4]>
}  // namespace fields

enum class Storage : uint8_t { Byte, Short, Long, Real, Text, Bytes, Group };

// The kinds of memo: text, or bytes kept whole (zero bytes included).
enum class MemoKind : uint8_t { Text, Bytes };
inline constexpr MemoKind kMemoBytes = MemoKind::Bytes;

// A group struct used as a field declares `static constexpr bool kGroup = true`.
template <class T>
constexpr Storage storageOf() {
  using E = std::remove_all_extents_t<T>;
  if constexpr (std::is_same_v<E, fields::BYTE>) return Storage::Byte;
  else if constexpr (std::is_same_v<E, fields::SHORT>) return Storage::Short;
  else if constexpr (std::is_same_v<E, fields::LONG>) return Storage::Long;
  else if constexpr (std::is_same_v<E, fields::REAL>) return Storage::Real;
  else if constexpr (requires { E::kGroup; }) return Storage::Group;
  else if constexpr (kIsFixedText<E>) return Storage::Text;
  else return Storage::Bytes;
}

// One field of the record, or one memo (memo set; its offset is into Memos).
struct FieldInfo {
  std::string_view name;
  int16_t number = 0;      // hook numbering; 0 for the common head
  Storage storage = Storage::Byte;
  uint32_t size = 0;       // bytes of the whole field (all elements of an array)
  uint16_t count = 1;      // elements of an array, else 1
  uint32_t offset = 0;     // in the record's byte image (or in Memos)
  int16_t logicalType = 0; // the type reported to field access; 0 when none
  bool memo = false;
};

// Attributes of a key besides its kind.
inline constexpr uint8_t kKeyExact = 0;
inline constexpr uint8_t kKeyCaseBlind = 1;  // text components compare without case
inline constexpr uint8_t kKeyOptional = 2;   // records whose components are all empty are left out

inline constexpr std::size_t kMaxKeyComponents = 16;

struct KeyInfo {
  std::string_view name;
  uint8_t kind = 0;   // file operation 30: 1 unique, 2 with 1 the store enforces it, 4 numbered
  uint8_t attributes = kKeyExact;
  uint8_t componentCount = 0;
  std::array<int16_t, kMaxKeyComponents> components{};  // indexes into the field list

  bool enforcedUnique() const { return (kind & 3) == 3; }
  bool numbered() const { return (kind & 4) != 0; }
  bool caseBlind() const { return (attributes & kKeyCaseBlind) != 0; }
  bool optional() const { return (attributes & kKeyOptional) != 0; }
  std::span<const int16_t> parts() const { return {components.data(), componentCount}; }
};

// What a table's declaration gives: the record, memos and keys.
struct TableLayout {
  uint32_t recordSize = 0;
  uint32_t memoSize = 0;
  std::span<const FieldInfo> fields;
  std::span<const FieldInfo> memos;
  std::span<const KeyInfo> keys;
};

class RecordRef;

// ---- Further per-table data; each member stays empty until the table needs it.
// A link from this table's record to a donor record.
struct Relation {
  constexpr Relation(std::string_view name, uint8_t kind, uint8_t type, std::string_view donor,
                     std::string_view field, std::string_view fileField = {})
      : name(name), kind(kind), type(type), donor(donor), field(field), fileField(fileField) {}
  std::string_view name;        // at most 8 characters
  uint8_t kind = 0;             // 1, 2, 5 fixed donor; 3, 4 label in record; 6 type in record
  uint8_t type = 0;             // 1 child, 2 peer, 3 clear
  std::string_view donor;       // donor label for the fixed kinds
  std::string_view field;       // the holder field: the donor's record number
  std::string_view fileField;   // kinds 3, 4: the donor's label; kind 6: the type's name
};
// A record image part for the event log and merge ("Record", then memo parts).
struct RecordPart {
  std::string_view name;
};
// A quantity or price part for the units module.
struct MeasurePart {
  std::string_view field;
  bool price = false;
};
// Import and export of the table.
struct Translation {
  bool importable = true;
  std::span<const std::string_view> identifying{};  // fields that find the record on import
  std::span<const std::string_view> exported{};     // other fields, in export order
  // Fields an import sets only for a user with the edit right of "label:field".
  std::span<const std::string_view> guarded{};
};
struct TableInfo;
// An older layout this table's records can be read from.
struct OlderLayout {
  std::string_view tag;    // "lbl:21:3:n"
  int16_t id = 0;          // negative old-file id
  const TableInfo* layout = nullptr;
};
using RecordNameFn = std::string (*)(const RecordRef& record, int style);

struct TableDetails {
  RecordNameFn recordName = nullptr;
  std::span<const std::string_view> clearKeeps{};  // kept by a clear that keeps keys; empty: the key fields
  std::span<const Relation> relations{};
  std::span<const std::string_view> holders{};     // labels of the tables that may hold links to it
  Translation translation{};
  std::span<const RecordPart> eventParts{};
  std::span<const MeasurePart> measureParts{};
  std::span<const OlderLayout> olderLayouts{};
};

// Everything generic code knows about one table.
struct TableInfo {
  std::string_view label;
  int16_t fileNo = 0;
  std::string_view owner;        // module id
  std::string_view description;
  TableLayout layout;
  TableDetails details;

  uint32_t recordSize() const { return layout.recordSize; }
  std::span<const FieldInfo> fields() const { return layout.fields; }
  std::span<const FieldInfo> memos() const { return layout.memos; }
  std::span<const KeyInfo> keys() const { return layout.keys; }
  // Key numbers run from 1.
  const KeyInfo& key(int number) const { return layout.keys[static_cast<std::size_t>(number - 1)]; }
  int keyCount() const { return static_cast<int>(layout.keys.size()); }
  // Bytes of the key's components.
  uint32_t keyLength(int number) const;
  // A key position: the longest key and the 4-byte record pointer.
  uint32_t positionLength() const;
  // One record in the record cache: record, memos and 14 bytes of bookkeeping.
  uint32_t cacheEntrySize() const { return layout.recordSize + layout.memoSize + 14; }
  // The field index (from 0) of a field name compared without case; -1 when none.
  int fieldIndex(std::string_view name) const;
  // The field (not memo) with this hook number; nullptr when none.
  const FieldInfo* fieldByNumber(int16_t number) const;
};

// A record of some table: the table and this thread's buffers. Generic code
// passes it around; table code reaches the typed struct through as<>().
class RecordRef {
 public:
  RecordRef(const TableInfo& table, void* record, void* memos = nullptr)
      : table_(&table), record_(static_cast<std::byte*>(record)), memos_(static_cast<std::byte*>(memos)) {}

  const TableInfo& table() const { return *table_; }
  std::byte* record() const { return record_; }
  std::byte* memos() const { return memos_; }
  std::span<std::byte> image() const { return {record_, table_->recordSize()}; }
  std::byte* at(const FieldInfo& field) const { return (field.memo ? memos_ : record_) + field.offset; }
  template <class Record>
  Record& as() const {
    return *reinterpret_cast<Record*>(record_);
  }

  // Clears every field and memo (numbers 0, texts blanks, bytes zero); with
  // keepKeys the fields the table keeps stay (its key fields unless it names others).
  void clear(bool keepKeys = false) const;
  // Whether every component of the key is empty (0, blanks or zero bytes).
  bool keyEmpty(int key) const;

 private:
  const TableInfo* table_;
  std::byte* record_;
  std::byte* memos_;
};

// Fills a field's bytes with its empty value.
void clearField(const FieldInfo& field, std::byte* at);
bool fieldEmpty(const FieldInfo& field, const std::byte* at);

// ---- Building the metadata at compile time (used by CORVANE_TABLE)
namespace table_build {

constexpr bool isHead(std::string_view name) {
  return name == "RecNo" || name == "WriteDope" || name == "WriteSite";
}

template <std::size_t N>
constexpr std::array<FieldInfo, N> numberFields(std::array<FieldInfo, N> fields, std::size_t memoCount) {
  int16_t next = static_cast<int16_t>(memoCount);
  for (FieldInfo& field : fields) field.number = isHead(field.name) ? int16_t{0} : ++next;
  return fields;
}

template <std::size_t N>
constexpr std::array<FieldInfo, N> numberMemos(std::array<FieldInfo, N> memos) {
  int16_t next = 0;
  for (FieldInfo& memo : memos) memo.number = ++next;
  return memos;
}

constexpr std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A key from its component names ("Site, Station, File"); a name that is not
// a field stops the build.
template <std::size_t N>
constexpr KeyInfo makeKey(std::string_view name, std::string_view components, uint8_t kind,
                          uint8_t attributes, const std::array<FieldInfo, N>& fields) {
  KeyInfo key{name, kind, attributes, 0, {}};
  while (!components.empty()) {
    const std::size_t comma = components.find(',');
    const std::string_view part = trim(components.substr(0, comma));
    int16_t index = -1;
    for (std::size_t i = 0; i < N; ++i)
      if (fields[i].name == part) index = static_cast<int16_t>(i);
    if (index < 0) throw std::logic_error("key component is not a field of the table");
    if (key.componentCount == kMaxKeyComponents) throw std::logic_error("too many key components");
    key.components[key.componentCount++] = index;
    components = comma == std::string_view::npos ? std::string_view{} : components.substr(comma + 1);
  }
  return key;
}

// Memos with the logical type field access reports for them (the declaration
// gives none), numbered first as declared or, with Last, after FieldCount fields.
template <std::size_t N>
constexpr std::array<FieldInfo, N> typedMemos(std::array<FieldInfo, N> memos, int16_t type, bool last = false,
                                              std::size_t fieldCount = 0) {
  for (std::size_t i = 0; i < N; ++i) {
    memos[i].logicalType = type;
    if (last) memos[i].number = static_cast<int16_t>(fieldCount + i + 1);
  }
  return memos;
}
// The fields numbered from 1, for a table whose memos come after them.
template <std::size_t N>
constexpr std::array<FieldInfo, N> fieldsBeforeMemos(std::array<FieldInfo, N> fields) {
  return numberFields(fields, 0);
}

template <std::size_t N, MemoKind K = MemoKind::Text>
using MemoType = std::conditional_t<K == MemoKind::Text, fields::STRING<N>, fields::BYTES<N>>;

template <class T>
constexpr uint16_t countOf() {
  if constexpr (std::is_array_v<T>) return static_cast<uint16_t>(std::extent_v<T>);
  else return 1;
}

// True when each field starts where the one before it ends: the record struct
// is the byte image the declaration describes.
template <std::size_t N>
constexpr bool followsDeclaration(const std::array<FieldInfo, N>& fields, std::size_t recordSize) {
  std::size_t next = 0;
  for (const FieldInfo& field : fields) {
    if (field.offset != next) return false;
    next += field.size;
  }
  return next == recordSize;
}

}  // namespace table_build
}  // namespace corvane

// ---- The declaration macros
#define CORVANE_TABLE_MEMBER(name, type, ltype) type name;
#define CORVANE_TABLE_MEMO_MEMBER(name, size, ...) ::corvane::table_build::MemoType<size __VA_OPT__(, ) __VA_ARGS__> name;
#define CORVANE_TABLE_COUNT(...) +1
#define CORVANE_TABLE_SIZE(name, type, ltype) +sizeof(type)
#define CORVANE_TABLE_ALIGNMENT(name, type, ltype) \
  static_assert(alignof(type) == 1, "field " #name " has a type of alignment 1 (a packed number, text, bytes)");
#define CORVANE_TABLE_MEMO_SIZE(name, size, ...) +(size)
#define CORVANE_TABLE_FIELD_INFO(name, type, ltype)                                                   \
  ::corvane::FieldInfo{#name, 0, ::corvane::storageOf<type>(), sizeof(type),                          \
                       ::corvane::table_build::countOf<type>(), offsetof(Record, name), ltype, false},
#define CORVANE_TABLE_MEMO_INFO(name, size, ...)                                                      \
  ::corvane::FieldInfo{#name, 0, ::corvane::storageOf<decltype(Memos::name)>(), size, 1, offsetof(Memos, name), 0, true},
#define CORVANE_TABLE_KEY_INFO(name, components, kind, attributes) \
  ::corvane::table_build::makeKey(#name, components, kind, attributes, kFields),
#define CORVANE_TABLE_KEY_NUMBER(name, components, kind, attributes) name,

// Declares namespace corvane::label with Record, Memos, the metadata, the key
// numbers (label::RecNoKey is 1) and label::layout. The record struct is the
// record's byte image: every field type has alignment 1, and the offsets and the
// size are checked against the declaration when it compiles.
#define CORVANE_TABLE(label)                                                                          \
  namespace corvane::label {                                                                           \
  using namespace ::corvane::fields;                                                                  \
  label##_FIELDS(CORVANE_TABLE_ALIGNMENT)                                                              \
  struct Record {                                                                                      \
    label##_FIELDS(CORVANE_TABLE_MEMBER)                                                               \
  };                                                                                                    \
  struct Memos {                                                                                       \
    label##_MEMOS(CORVANE_TABLE_MEMO_MEMBER)                                                           \
  };                                                                                                    \
  static_assert(std::is_standard_layout_v<Record>);                                                    \
  static_assert(alignof(Record) == 1, "a record image lies at any address");                           \
  inline constexpr std::size_t kRecordSize = 0 label##_FIELDS(CORVANE_TABLE_SIZE);                     \
  static_assert(sizeof(Record) == kRecordSize, "a record struct has no padding");                     \
  inline constexpr std::size_t kMemoCount = 0 label##_MEMOS(CORVANE_TABLE_COUNT);                      \
  inline constexpr std::size_t kMemoSize = 0 label##_MEMOS(CORVANE_TABLE_MEMO_SIZE);                   \
  inline constexpr auto kFields = ::corvane::table_build::numberFields(                               \
      std::array<::corvane::FieldInfo, 0 label##_FIELDS(CORVANE_TABLE_COUNT)>{                         \
          {label##_FIELDS(CORVANE_TABLE_FIELD_INFO)}},                                                 \
      kMemoCount);                                                                                     \
  static_assert(::corvane::table_build::followsDeclaration(kFields, kRecordSize),                      \
                "each field of the record lies where the declaration puts it");                        \
  inline constexpr auto kMemos = ::corvane::table_build::numberMemos(                                 \
      std::array<::corvane::FieldInfo, kMemoCount>{{label##_MEMOS(CORVANE_TABLE_MEMO_INFO)}});         \
  inline constexpr std::array<::corvane::KeyInfo, 0 label##_KEYS(CORVANE_TABLE_COUNT)> kKeys{          \
      {label##_KEYS(CORVANE_TABLE_KEY_INFO)}};                                                         \
  enum KeyNumber : int { NoKey = 0, label##_KEYS(CORVANE_TABLE_KEY_NUMBER) };                          \
  inline constexpr ::corvane::TableLayout layout{kRecordSize, kMemoSize, kFields, kMemos, kKeys};       \
  }
