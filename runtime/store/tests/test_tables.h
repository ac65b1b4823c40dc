// Two small tables for the tests of the table declarations and the store: tsa
// with every kind of field, a memo and keys of every kind, tsb with a
// numbered key, and tsc with a byte memo.
#pragma once

#include "runtime/store/table_info.h"

namespace corvane::test_tables {

// A group field: a period of two day numbers.
struct Period {
  static constexpr bool kGroup = true;
  fields::LONG From;
  fields::LONG To;
};

}  // namespace corvane::test_tables

#define tsa_FIELDS(F)                \
  F(RecNo, LONG, 0)                  \
  F(WriteDope, BYTES<12>, 0)         \
  F(WriteSite, BYTE, 0)              \
  F(Code, STRING<12>, kTypeStr)      \
  F(Name, STRING<32>, kTypeStr)      \
  F(Qty, LONG, kTypeInt)             \
  F(Rank, SHORT, kTypeInt)           \
  F(Price, REAL, kTypeReal)          \
  F(Amount, BYTES<12>, kTypeMeasure) \
  F(Flags, Id<BYTE[4]>, kTypeFlag)   \
  F(Valid, ::corvane::test_tables::Period, 0)
#define tsa_MEMOS(M) M(Notes, 1024)
#define tsa_KEYS(K)                                       \
  K(RecNoKey, "RecNo", 3, kKeyOptional)                   \
  K(CodeKey, "Code", 3, kKeyCaseBlind)                    \
  K(NameKey, "Name, Qty", 2, kKeyCaseBlind | kKeyOptional) \
  K(QtyKey, "Qty, Rank", 2, kKeyExact)                    \
  K(AmountKey, "Amount", 1, kKeyOptional)
CORVANE_TABLE(tsa)

#define tsb_FIELDS(F)         \
  F(RecNo, LONG, 0)           \
  F(Parent, LONG, kTypeInt)   \
  F(Sequence, LONG, kTypeInt) \
  F(Label, STRING<8>, kTypeStr)
#define tsb_MEMOS(M)
#define tsb_KEYS(K)                                \
  K(RecNoKey, "RecNo", 3, kKeyOptional)            \
  K(ParentKey, "Parent, Sequence", 7, kKeyExact)
CORVANE_TABLE(tsb)

// tsc: a byte memo beside a text memo, and a key over a bytes field.
#define tsc_FIELDS(F)          \
  F(RecNo, LONG, 0)            \
  F(Code, STRING<8>, kTypeStr) \
  F(Value, BYTES<8>, kTypeStr)
#define tsc_MEMOS(M) M(Notes, 64) M(Image, 64, kMemoBytes)
#define tsc_KEYS(K)                     \
  K(RecNoKey, "RecNo", 3, kKeyOptional) \
  K(ValueKey, "Value", 1, kKeyExact)
CORVANE_TABLE(tsc)

namespace corvane::test_tables {
inline constexpr TableInfo tsc{"tsc", 903, "ix", "Test C", ::corvane::tsc::layout, {}};
inline constexpr TableInfo tsa{"tsa", 901, "ix", "Test A", ::corvane::tsa::layout, {}};
inline constexpr TableInfo tsb{"tsb", 902, "ix", "Test B", ::corvane::tsb::layout, {}};
}  // namespace corvane::test_tables
