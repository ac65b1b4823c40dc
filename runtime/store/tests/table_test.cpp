// Table declarations: metadata derived from the one declaration, numbers at
// any offset of a record image, clearing and the empty-key test.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "runtime/store/tests/test_tables.h"

namespace corvane {
namespace {

using test_tables::tsa;
using test_tables::tsb;

TEST(TableDeclaration, FieldMetadataFollowsTheRecordStruct) {
  EXPECT_EQ(tsa.recordSize(), sizeof(corvane::tsa::Record));
  EXPECT_EQ(tsa.recordSize(), 4u + 12 + 1 + 12 + 32 + 4 + 2 + 8 + 12 + 4 + 8);
  struct Row {
    std::string_view name;
    int16_t number;
    Storage storage;
    uint32_t size;
    uint16_t count;
    uint32_t offset;
  };
  // Memo Notes is number 1, so the fields after the common head start at 2.
  const Row rows[] = {
      {"RecNo", 0, Storage::Long, 4, 1, 0},       {"WriteDope", 0, Storage::Bytes, 12, 1, 4},
      {"WriteSite", 0, Storage::Byte, 1, 1, 16},  {"Code", 2, Storage::Text, 12, 1, 17},
      {"Name", 3, Storage::Text, 32, 1, 29},      {"Qty", 4, Storage::Long, 4, 1, 61},
      {"Rank", 5, Storage::Short, 2, 1, 65},      {"Price", 6, Storage::Real, 8, 1, 67},
      {"Amount", 7, Storage::Bytes, 12, 1, 75},   {"Flags", 8, Storage::Byte, 4, 4, 87},
      {"Valid", 9, Storage::Group, 8, 1, 91},
  };
  ASSERT_EQ(tsa.fields().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const FieldInfo& field = tsa.fields()[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(field.name, rows[i].name);
    EXPECT_EQ(field.number, rows[i].number);
    EXPECT_EQ(field.storage, rows[i].storage);
    EXPECT_EQ(field.size, rows[i].size);
    EXPECT_EQ(field.count, rows[i].count);
    EXPECT_EQ(field.offset, rows[i].offset);
    EXPECT_FALSE(field.memo);
  }
  ASSERT_EQ(tsa.memos().size(), 1u);
  EXPECT_TRUE(tsa.memos()[0].memo);
  EXPECT_EQ(tsa.memos()[0].number, 1);
  EXPECT_EQ(tsa.cacheEntrySize(), tsa.recordSize() + 1024 + 14);
  EXPECT_EQ(tsa.fieldIndex("nAmE"), 4);
  EXPECT_EQ(tsa.fieldIndex("Nam"), -1);
  EXPECT_EQ(tsa.fieldByNumber(4)->name, "Qty");
  EXPECT_EQ(tsa.fieldByNumber(0), nullptr);
}

TEST(TableDeclaration, KeysNameTheirComponentsAndKinds) {
  ASSERT_EQ(tsa.keyCount(), 5);
  EXPECT_EQ(corvane::tsa::NameKey, 3);
  const KeyInfo& name = tsa.key(corvane::tsa::NameKey);
  EXPECT_EQ(name.name, "NameKey");
  ASSERT_EQ(name.parts().size(), 2u);
  EXPECT_EQ(tsa.fields()[static_cast<std::size_t>(name.parts()[0])].name, "Name");
  EXPECT_EQ(tsa.fields()[static_cast<std::size_t>(name.parts()[1])].name, "Qty");
  EXPECT_TRUE(name.caseBlind());
  EXPECT_TRUE(name.optional());
  EXPECT_FALSE(name.enforcedUnique());
  EXPECT_TRUE(tsa.key(corvane::tsa::CodeKey).enforcedUnique());
  EXPECT_FALSE(tsa.key(corvane::tsa::AmountKey).enforcedUnique());  // kind 1: the system checks
  EXPECT_TRUE(tsb.key(corvane::tsb::ParentKey).numbered());
  EXPECT_EQ(tsa.keyLength(corvane::tsa::NameKey), 36u);
  EXPECT_EQ(tsa.positionLength(), 40u);
}

// A record image at an odd address, as in a byte buffer: every number reads and
// writes as its value, with the bytes of that value where the metadata says.
TEST(TableDeclaration, NumbersAtAnyOffsetReadAndWriteAsTheirValues) {
  alignas(8) std::array<std::byte, sizeof(corvane::tsa::Record) + 1> buffer{};
  const RecordRef ref(tsa, buffer.data() + 1);
  auto& record = ref.as<corvane::tsa::Record>();
  record.Qty = -123456;
  record.Rank = -2;
  record.Price = 1.15;
  record.Valid.From = 80000;
  record.Qty += 6;
  ++record.Rank;
  record.Price *= 2;
  record.Valid.To = record.Valid.From + 30;
  EXPECT_EQ(record.Qty, -123450);
  EXPECT_EQ(record.Rank, -1);
  EXPECT_EQ(record.Price, 2.3);
  EXPECT_EQ(record.Valid.To - record.Valid.From, 30);

  auto stored = [&](std::string_view name, auto value) {
    std::memcpy(&value, ref.at(tsa.fields()[static_cast<std::size_t>(tsa.fieldIndex(name))]), sizeof value);
    return value;
  };
  EXPECT_EQ(stored("Qty", int32_t{}), -123450);
  EXPECT_EQ(stored("Rank", int16_t{}), -1);
  EXPECT_EQ(stored("Price", double{}), 2.3);
  EXPECT_EQ(stored("Valid", int64_t{}) >> 32, 80030);  // To follows From, little-endian
  static_assert(alignof(corvane::tsa::Record) == 1 && alignof(fields::REAL) == 1);
  static_assert(fields::LONG(7) + 1 == 8, "a packed number is a constant expression");
}

TEST(TableDeclaration, ClearEmptiesByStorageAndCanKeepTheKeys) {
  corvane::tsa::Record record{};
  corvane::tsa::Memos memos{};
  record.RecNo = 7;
  record.Code = "A1";
  record.Name = "Name";
  record.Qty = 3;
  record.Price = 1.5;
  record.Flags[2] = 1;
  record.Valid.To = 9;
  memos.Notes = "note";
  const RecordRef ref(tsa, &record, &memos);

  ref.clear(true);
  EXPECT_EQ(record.RecNo, 7);
  EXPECT_EQ(record.Code, "A1");
  EXPECT_EQ(record.Qty, 3);  // a component of NameKey and QtyKey
  EXPECT_EQ(record.Price, 0);
  EXPECT_EQ(record.Flags[2], 0);
  EXPECT_EQ(record.Valid.To, 0);
  EXPECT_TRUE(memos.Notes.empty());
  EXPECT_FALSE(ref.keyEmpty(corvane::tsa::NameKey));

  ref.clear();
  EXPECT_EQ(record.RecNo, 0);
  EXPECT_EQ(record.Name.view(), std::string(32, ' '));
  EXPECT_TRUE(ref.keyEmpty(corvane::tsa::NameKey));
  EXPECT_TRUE(ref.keyEmpty(corvane::tsa::AmountKey));
}

}  // namespace
}  // namespace corvane
