// The plain logical types of gx through the entry points that reach their
// members: display texts, typed text (valid, refused with its report, blank),
// symbols and packed values, and the empty value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/gx/gx.h"
#include "modules/zt/tests/zt_fixture.h"
#include "modules/zv/zv.h"

namespace corvane::testing {
namespace {

// The test's own thread is the running frame's, so that format errors are shown.
using BasicTypes = FrameThread;

// A value of any plain type, held in a buffer of its type's packed size.
std::string emptyPacked(int16_t type) {
  std::string packed(static_cast<std::size_t>(ZVTYPESIZE(type)), ' ');
  ZVPACKEDMAKEEMPTY(type, packed);
  return packed;
}

struct Shown {
  int16_t type;
  std::string symbols;  // the value, as symbols
  std::string text;     // its display text
};

TEST_F(BasicTypes, DisplayTextsAndSymbolsRoundTrip) {
  const std::vector<Shown> cases = {
      {kTypeDate, "75307", "05/03/2007"},
      {kTypeDate, "0", ""},
      {kTypeDate, "-1", "TBD"},
      {kTypeDate, "-1000000", "ASAP"},
      {kTypeDate, "-999993", "+7"},
      {kTypeDate, "-1000002", "-2"},
      {kTypeClock, "4500001", "12:30:00"},
      {kTypeClock, "0", ""},
      {kTypeDays, "-14", "-14"},
      {kTypeInt, "2000000000", "2000000000"},
      {kTypeShort, "-32768", "-32768"},
      {kTypeByte, "255", "255"},
      {kTypeReal, "2.675", "2.675"},
      {kTypeReal, "-0.125", "-0.125"},
      {kTypeReal, "1234.5", "1,234.5"},
      {kTypePercent, "12.5", "12.5"},
      {kTypeFlag, "Yes", "Yes"},
      {kTypeFlag, "No", "No"},
      {kTypeFlagAsk, "Ask", "Ask"},
      {kTypeColour, "0000FF00h", "00000FF00h"},
      {kTypeStr, "Bolt, M6", "Bolt, M6"},
      {kTypePicture, "@n10.2", "@n10.2"},
      {kTypePathNam, "reports/week.txt", "reports/week.txt"},
      {kTypeDirNam, "reports", "reports"},
      {kTypeListName, "Monday's calls", "Monday's calls"},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(ZVTYPENAME(c.type) + " " + c.symbols);
    const std::string packed = ZVMAKEPACKED(c.type, c.symbols);
    std::string text;
    std::string copy = packed;
    EXPECT_TRUE(ZVPACKEDGETINFO(c.type, copy, &text));
    EXPECT_EQ(text, c.text);
    // Symbols pack back to the same bytes.
    copy = packed;
    copy.resize(static_cast<std::size_t>(ZVTYPESIZE(c.type)), zvTypeClass(c.type) == TypeClass::Text ? ' ' : '\0');
    EXPECT_EQ(ZVMAKEPACKED(c.type, ZVPACKEDMAKESYMBOLS(c.type, copy)), packed);
    // The display text reads back as the same value.
    std::string typed = text;
    std::string read = emptyPacked(c.type);
    EXPECT_TRUE(zvPackedDeformat(c.type, typed, read));
    copy.resize(read.size(), ' ');
    EXPECT_EQ(read, copy);
  }
  // Symbols keep every digit that the shown text rounds away.
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeReal, 0.1 + 0.2), "0.30000000000000004");
  EXPECT_TRUE(shown_.messages().empty());
}

struct Typed {
  int16_t type;
  std::string text;
  double value;  // 0 after a refusal
  std::string refusal;  // empty: accepted
};

TEST_F(BasicTypes, TypedTextIsReadOrRefusedWithItsReport) {
  const std::vector<Typed> cases = {
      {kTypeDate, "", 0, ""},
      {kTypeDate, "00/00/00", 0, ""},
      {kTypeDate, "asap please", -1'000'000, ""},
      {kTypeDate, "tbd", -1, ""},
      {kTypeDate, "+3", -999'997, ""},
      {kTypeDate, "-1", -1'000'001, ""},
      {kTypeDate, "6/3/2007", 75308, ""},
      {kTypeDate, "+2000000", 0, "Not a number of days"},
      {kTypeDate, "+x", 0, "Not a number of days"},
      {kTypeDate, "soon", 0, "Not a date"},
      {kTypeClock, "12:30", 4'500'001, ""},
      {kTypeClock, "  ", 0, ""},
      {kTypeClock, "noon", 0, "Not a time of day"},
      {kTypeInt, "1,234", 1234, ""},
      {kTypeInt, "", 0, ""},
      {kTypeInt, "12abc", 0, "Not a number"},
      {kTypeInt, "3000000000", 0, "Out of range"},
      {kTypeShort, "32768", 0, "Out of range"},
      {kTypeDays, "-7", -7, ""},
      {kTypeByte, "256", 0, "Out of range 0 to 255"},
      {kTypeByte, "-1", 0, "Out of range 0 to 255"},
      {kTypeReal, "-0.125", -0.125, ""},
      {kTypeReal, "1e400", 0, "Not a number"},
      {kTypePercent, "two", 0, "Not a number"},
      {kTypeFlag, "y", 1, ""},
      {kTypeFlag, "TRUE", 1, ""},
      {kTypeFlag, "", 0, ""},
      {kTypeFlag, "Ask", 0, "Not Yes or No"},
      {kTypeFlagAsk, "ask", 2, ""},
      {kTypeFlagAsk, "maybe", 0, "Not Yes, No or Ask"},
      {kTypeColour, "00FF00H", 65280, ""},
      {kTypeColour, "ff", 255, ""},
      {kTypeColour, "12G4", 18, ""},
      {kTypeColour, "", 0, ""},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(ZVTYPENAME(c.type) + " [" + c.text + "]");
    shown_.reset();
    double value = 99;
    std::string text = c.text;
    EXPECT_EQ(ZVDEFORMAT(c.type, text, value), c.refusal.empty());
    EXPECT_EQ(value, c.value);
    if (c.refusal.empty()) {
      EXPECT_TRUE(shown_.messages().empty());
      continue;
    }
    const std::vector<ShownMessage> messages = shown_.messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string name = ZVTYPENAME(c.type);
    EXPECT_EQ(messages[0].title, std::string(clip(name)) + " Format Error");
    EXPECT_EQ(messages[0].text, "ERROR:" + c.refusal + "\n  [" + c.text + "]");
  }
}

TEST_F(BasicTypes, TextsArePicturesOrPlainTextsCutToTheirSize) {
  FixedText<32> picture("@n6");
  std::string typed = "not a picture";
  EXPECT_FALSE(ZVDEFORMAT(kTypePicture, typed, picture));
  EXPECT_EQ(picture.view(), std::string(32, ' '));
  ASSERT_EQ(shown_.messages().size(), 1u);
  EXPECT_EQ(shown_.messages()[0].text, "ERROR:Not a picture\n  [not a picture]");
  typed = "@d6b";
  EXPECT_TRUE(ZVDEFORMAT(kTypePicture, typed, picture));
  EXPECT_EQ(clip(picture.view()), "@d6b");

  FixedText<64> list;
  typed = std::string(70, 'L');
  EXPECT_TRUE(ZVDEFORMAT(kTypeListName, typed, list));
  EXPECT_EQ(list.view(), std::string(64, 'L'));
  EXPECT_EQ(ZVMAKEPACKED(kTypeListName, std::string(70, 'L')), std::string(64, 'L'));

  // Every plain type's empty value shows as nothing, or as its "No".
  for (int16_t type = kTypePathNam; type <= kTypeListName; ++type) {
    if (!gxIsPlainType(type)) continue;
    std::string packed = emptyPacked(type);
    std::string text = "stale";
    EXPECT_TRUE(ZVPACKEDGETINFO(type, packed, &text));
    const bool flag = type == kTypeFlag || type == kTypeFlagAsk;
    const bool number = zvTypeClass(type) != TypeClass::Text && !flag && type != kTypeDate && type != kTypeClock;
    EXPECT_EQ(text, flag ? "No" : number ? (type == kTypeColour ? "000000000h" : "0") : "") << ZVTYPENAME(type);
  }
}

TEST(ColourHex, ReadsAndWritesHexadecimal) {
  EXPECT_EQ(GXDEFORMATCOLOURHEX("00FF00H"), 65280);
  EXPECT_EQ(GXHEX8(255), "0000000FFh");
  EXPECT_EQ(GXHEX8(-1), "0FFFFFFFFh");
  EXPECT_EQ(GXDEFORMATCOLOURHEX(GXHEX8(-1)), -1);
}

}  // namespace
}  // namespace corvane::testing
