// GHeader and GLine over stored headers and lines: symbols, display, packing
// and reading, the empty value, and records that are missing.
#include <gtest/gtest.h>

#include <cstring>

#include "modules/gx/tests/shown_dialogs.h"
#include "modules/gx/tests/tables_fixture.h"
#include "modules/zv/entry_points.h"
#include "modules/zv/type_dispatch.h"

namespace corvane {
namespace {

using testing::GxTables;

std::string packedOf(int32_t recNo) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &recNo, 4);
  return bytes;
}

class GxRecordTypes : public GxTables {
 protected:
  void SetUp() override {
    GxTables::SetUp();
    for (const char* name : {"Sizes", "Colours, warm"}) {
      zfClearRecordThis(kGxhFile, 0);
      gxhRecord().Name = name;
      ASSERT_EQ(add(kGxhFile), 0);
    }
    for (const auto& [header, number] : {std::pair{1, 1}, {2, 3}}) {
      zfClearRecordThis(kGxlFile, 0);
      gxlRecord().Header = header;
      gxlRecord().Line = number;
      ASSERT_EQ(add(kGxlFile), 0);  // lines 3 and 4
    }
  }
};

TEST_F(GxRecordTypes, SymbolsDisplayPackingAndReadingAgree) {
  struct Case {
    int16_t type;
    int32_t recNo;
    std::string_view symbols;
  };
  const Case cases[] = {
      {kTypeGHeader, 1, "Sizes"}, {kTypeGHeader, 2, "Colours, warm"}, {kTypeGHeader, 0, ""},
      {kTypeGLine, 3, "Sizes,1"}, {kTypeGLine, 4, "Colours, warm,3"}, {kTypeGLine, 0, ""},
  };
  gxhRecord().Name = "Mine";  // the caller's buffers stay as they are
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbols);
    EXPECT_EQ(ZVMAKESYMBOLS(c.type, c.recNo), c.symbols);
    EXPECT_EQ(ZVMAKEPACKED(c.type, c.symbols), packedOf(c.recNo));
    std::string text;
    EXPECT_EQ(ZVGETINFO(c.type, c.recNo, &text), c.recNo != 0);
    EXPECT_EQ(text, c.symbols);
    std::string typed(c.symbols);
    int32_t value = -1;
    EXPECT_TRUE(zvLTypeDeformat(c.type, typed, value));
    EXPECT_EQ(value, c.recNo);
  }
  EXPECT_EQ(gxhRecord().Name.str(), "Mine");
}

TEST_F(GxRecordTypes, UnknownNamesAndMissingRecordsAreRefused) {
  testing::ShownDialogs shown;
  for (const auto& [type, typed] : {std::pair{kTypeGHeader, "Nothing"}, {kTypeGLine, "Sizes,9"}, {kTypeGLine, "Sizes"},
                                   {kTypeGLine, "Sizes,x"}}) {
    std::string text(typed);
    int32_t value = 7;
    EXPECT_FALSE(zvLTypeDeformat(type, text, value)) << typed;
    EXPECT_EQ(value, 0) << typed;
  }
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeGHeader, int32_t{77}), "?[77]?");
  std::string text;
  EXPECT_FALSE(ZVGETINFO(kTypeGLine, int32_t{77}, &text));
  EXPECT_EQ(text, "?[77]?");
  shown.reset();
  EXPECT_EQ(ZVMAKEPACKED(kTypeGHeader, "Nothing"), packedOf(0));
  ASSERT_EQ(shown.errors().size(), 1u);
  EXPECT_EQ(shown.errors()[0].cause, "gxMakePackedGHeader: Lookup failed.");
}

}  // namespace
}  // namespace corvane
