// Masks and selection sets: bits of masks and big masks, the review test, the
// mask text form, and over stored bit classes the set types' symbols, packing
// and reading, full masks, bit names and the classes of the data-set build.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "modules/gx/tests/shown_dialogs.h"
#include "modules/gx/tests/tables_fixture.h"
#include "modules/zf/glob.h"
#include "modules/zv/zv.h"

namespace corvane {
namespace {

using testing::GxTables;

TEST(GxBitMasks, BitsOfMasksAndBigMasks) {
  EXPECT_EQ(GXBITTOMASK(1), 1);
  EXPECT_EQ(GXBITTOMASK(30), 1 << 29);
  EXPECT_EQ(GXBITTOMASK(0), 0);  // no bit 0: counted from 1
  EXPECT_EQ(GXBITTOMASK(33), 0);
  EXPECT_TRUE(GXBITINMASK(3, 0b100));
  EXPECT_FALSE(GXBITINMASK(2, 0b100));
  EXPECT_EQ(GXSETBITINMASK(2, 0b100), 0b110);
  EXPECT_EQ(GXCLEARBITINMASK(3, 0b110), 0b010);
  EXPECT_EQ(GXSETBITINMASK(0, 5), 5);
  EXPECT_EQ(GXCOMBINEMASK(0b1010, 0b0110), 0b1110);

  std::string big = GXMSETNOBITS();
  ASSERT_EQ(big.size(), kBigMaskBytes);
  for (const int32_t bit : {1, 8, 9, 480}) big = GXSETBITINBIGMASK(bit, big);
  EXPECT_EQ(big[0], '\x81');
  EXPECT_EQ(big[1], '\x01');
  EXPECT_EQ(big[59], '\x80');
  EXPECT_TRUE(GXBITINBIGMASK(480, big));
  EXPECT_FALSE(GXBITINBIGMASK(2, big));
  EXPECT_FALSE(GXBITINBIGMASK(481, GXMSETALLBITS()));
  EXPECT_TRUE(GXBITINBIGMASK(479, GXMSETALLBITS()));
  EXPECT_FALSE(GXBITINBIGMASK(8, GXCLEARBITINBIGMASK(8, big)));
  EXPECT_TRUE(GXBITINBIGMASK(3, GXSETBITINBIGMASK(3, "")));  // a short mask counts as zero bytes
}

TEST(GxBitMasks, EveryRequiredReviewMustBeEnabledAndDone) {
  struct Case {
    int32_t done, enabled, required;
    bool present;
  };
  for (const Case& c : {Case{0b111, 0b111, 0b101, true}, Case{0b001, 0b111, 0b101, false},  // one not done
                        Case{0b101, 0b001, 0b101, false},                                  // one not enabled
                        Case{0, 0, 0, true},                                               // none required
                        Case{0b010, 0b010, 0, true}}) {
    const std::string enabled = GXMAKESSET(7, c.enabled);
    const std::string required = GXMAKESSET(7, c.required);
    EXPECT_EQ(GXSUBSSETPRESENT({.done = c.done, .enabled = enabled, .required = required}), c.present)
        << c.done << " " << c.enabled << " " << c.required;
  }
}

TEST(GxBitMasks, MaskTextsRoundTrip) {
  struct Case {
    int32_t mask, offered;
    std::string text;
  };
  for (const Case& c : {Case{0, -1, "[None set]"}, Case{0b101, -1, "[2 set]101"}, Case{0b11, 0b11, "[All set]11"},
                        Case{0b1000, 0b11, "[None set]0001"}, Case{-1, -1, "[All set]" + std::string(32, '1')}}) {
    std::string text;
    EXPECT_TRUE(GXFORMATMASK(kTypeInt, c.mask, text, c.offered));
    EXPECT_EQ(text, c.text);
    int32_t read = 77;
    EXPECT_TRUE(GXDEFORMATMASK(kTypeInt, 0, text, read));
    EXPECT_EQ(read, c.mask) << text;
  }
  std::string typed = "[x] y, N; 1";
  int32_t read = 0;
  EXPECT_TRUE(GXDEFORMATMASK(kTypeInt, 0, typed, read));
  EXPECT_EQ(read, 0b101);
  for (const std::string& bad : {std::string("10x"), std::string(33, '0')}) {
    std::string text = bad;
    read = 5;
    EXPECT_FALSE(GXDEFORMATMASK(kTypeInt, 0, text, read)) << bad;
    EXPECT_EQ(read, 0);
  }
}

// Two classes: "Quote Review" with bits 1, 2 and 5, and "Event" with bits 1 and 40.
class GxBitSets : public GxTables {
 protected:
  void SetUp() override {
    GxTables::SetUp();
    quote_ = addBit("Quote Review", 0, "Quote Review options");
    for (const auto& [bit, name] : {std::pair{1, "Costed"}, {2, "Checked"}, {5, "Signed"}}) addBit("Quote Review", bit, name);
    event_ = addBit("Event", 0, "Event options");
    addBit("Event", 1, "Call");
    addBit("Event", 40, "Visit");
  }
  int32_t addBit(std::string_view cls, int32_t bit, std::string_view name) {
    zfClearRecordThis(kGxbFile, 0);
    gxbRecord().Class = cls;
    gxbRecord().Bit = bit;
    gxbRecord().Name = name;
    gxbRecord().Protected = 1;  // no trigger bits for the class record
    EXPECT_EQ(add(kGxbFile), 0);
    return lastRecNo_;
  }
  int32_t quote_ = 0, event_ = 0;
};

TEST_F(GxBitSets, SetSymbolsPackingAndReadingAgree) {
  std::string big = GXSETBITINBIGMASK(40, GXSETBITINBIGMASK(1, GXMSETNOBITS()));
  struct Case {
    int16_t type;
    std::string packed;
    std::string symbols;
  };
  const Case cases[] = {
      {kTypeSSet, GXMAKESSET(quote_, 0b10011), "Quote Review,19"},
      {kTypeSSet, GXMAKESSET(quote_, -1), "Quote Review,-1"},
      {kTypeSSet, std::string(8, '\0'), ""},
      {kTypeMSet, GXMAKEMSET(event_, big), "Event,1000000008"},
      {kTypeMSet, GXMAKEMSET(event_, GXMSETNOBITS()), "Event,0"},
      {kTypeMSet, std::string(64, '\0'), ""},
  };
  gxbRecord().Name = "Mine";  // the caller's buffer stays as it is
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbols);
    EXPECT_EQ(ZVMAKESYMBOLS(c.type, ValueRef::bytes(c.packed)), c.symbols);
    EXPECT_EQ(ZVMAKEPACKED(c.type, c.symbols), c.packed);
    std::string text, packed = c.packed;
    ZVPACKEDFORMAT(c.type, packed, text, 0);
    EXPECT_EQ(text, c.symbols);
    std::string value(c.packed.size(), '\x55');
    std::string typed = c.symbols;
    EXPECT_TRUE(ZVPACKEDDEFORMAT(c.type, typed, value));
    EXPECT_EQ(value, c.packed);
  }
  EXPECT_EQ(gxbRecord().Name.str(), "Mine");
  // The settings' forms: class names without regard to case; a long hex form.
  EXPECT_EQ(ZVMAKEPACKED(kTypeSSet, "quote review,-1"), GXMAKESSET(quote_, -1));
  EXPECT_EQ(GXMSETBITS(ZVMAKEPACKED(kTypeMSet, "Event,FFFFFFFFFFFFFFF")).substr(0, 8),
            std::string("\xff\xff\xff\xff\xff\xff\xff\x0f", 8));
  // A typed mask alone keeps the set's class; a single set also takes the mask's text form.
  std::string value = GXMAKESSET(quote_, 1);
  std::string typed = "[2 set]0011";
  EXPECT_TRUE(ZVPACKEDDEFORMAT(kTypeSSet, typed, value));
  EXPECT_EQ(value, GXMAKESSET(quote_, 0b1100));
}

TEST_F(GxBitSets, ClassNamesAndRefusals) {
  int32_t classNo = 0;
  std::string typed = "event";
  EXPECT_TRUE(zvLTypeDeformat(kTypeSSClass, typed, classNo));
  EXPECT_EQ(classNo, event_);
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeSSClass, classNo), "Event");
  EXPECT_EQ(ZVMAKEPACKED(kTypeSSClass, "Quote Review"), std::string(reinterpret_cast<const char*>(&quote_), 4));
  std::string text;
  EXPECT_FALSE(ZVGETINFO(kTypeSSClass, int32_t{999}, &text));
  EXPECT_EQ(text, "?[999]?");
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeSSet, ValueRef::bytes(GXMAKESSET(999, 3))), "?[999]?,3");

  testing::ShownDialogs shown;
  struct Refused {
    int16_t type;
    std::string typed;
  };
  for (const Refused& c : {Refused{kTypeSSClass, "Nothing"}, Refused{kTypeSSet, "Nothing,3"},
                           Refused{kTypeSSet, "Event,x"}, Refused{kTypeMSet, "Event,12G"},
                           Refused{kTypeMSet, "Event," + std::string(121, '1')}, Refused{kTypeSSet, "5"}}) {
    std::string value(ZVTYPESIZE(c.type), '\x55');
    std::string typedText = c.typed;
    EXPECT_FALSE(ZVPACKEDDEFORMAT(c.type, typedText, value)) << c.typed;
    EXPECT_EQ(value, std::string(value.size(), '\0')) << c.typed;  // emptied
  }
  shown.reset();
  EXPECT_EQ(ZVMAKEPACKED(kTypeSSet, "Nothing,1"), std::string(8, '\0'));
  ASSERT_EQ(shown.errors().size(), 1u);
  EXPECT_EQ(shown.errors()[0].cause, "gxMakePackedSSet: Lookup failed.");
}

TEST_F(GxBitSets, FullMasksAndBitNames) {
  EXPECT_EQ(GXSSETFULLBITS(GXMAKESSET(quote_, 0)), 0b11111);  // bits 1 up to the highest, 5
  EXPECT_EQ(GXSSETFULLBITS(GXMAKESSET(0, 0)), 0);
  EXPECT_EQ(GXSSETFULLBITS(GXMAKESSET(999, 0)), 0);
  EXPECT_EQ(GXSSETFULLBITS(GXMAKESSET(event_, 0)), 0x3FFF'FFFF);  // bit 40 lies beyond a mask: bits 1 to 30
  EXPECT_EQ(GXGETBITNAME("quote review", 5), "Signed");
  EXPECT_EQ(GXGETBITNAME("Quote Review", 3), "Option 3<-Missing");
  const std::optional<std::vector<GxBit>> bits = gxClassBits("Event");
  ASSERT_TRUE(bits);
  ASSERT_EQ(bits->size(), 2u);
  EXPECT_EQ((*bits)[1].bit, 40);
  EXPECT_EQ((*bits)[1].name, "Visit");
}

TEST_F(GxBitSets, TheDataSetBuildMakesProtectedBitsFromAnEquatesSection) {
  const std::string source =
      "! other section\r\n[BOOT:other]\r\nnotMine EQUATE(9) ![Not mine]\r\n!}}}\r\n"
      "!{{{ [BOOT:asGroups]\r\n"
      "grpAdmin   EQUATE(1)  ![Administrators] may change everything\r\n"
      "  ! a remark\r\n"
      "grpSales   EQUATE(2)  ![Sales]\r\n"
      "!}}}\r\n"
      "grpLate    EQUATE(3)  ![After the end]\r\n";
  const std::vector<BootBit> read = gxReadBootSet(source, {.className = "Group", .section = "[BOOT:asGroups]", .source = {}, .offset = 0});
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].bit, 0);
  EXPECT_EQ(read[0].name, "Group options");
  EXPECT_EQ(read[1].mnemonic, "grpAdmin");
  EXPECT_EQ(read[1].name, "Administrators");
  EXPECT_EQ(read[1].description, "may change everything");
  EXPECT_EQ(read[2].bit, 2);
  const std::vector<BootBit> shifted =
      gxReadBootSet(source, {.className = "Group", .section = "[BOOT:asGroups]", .source = {}, .offset = 30});
  ASSERT_EQ(shifted.size(), 2u);  // no class record with an offset
  EXPECT_EQ(shifted[0].bit, 31);

  std::filesystem::create_directories(folder_ + "/as");
  std::ofstream(folder_ + "/as/as_priv.equ", std::ios::binary) << source;
  const std::string saved = zf_glob.ZFSYSTEMPATH;
  zf_glob.ZFSYSTEMPATH = systemPath(folder_);
  const BootSet set{.className = "Group", .section = "[BOOT:asGroups]", .source = "as\\as_priv.equ", .offset = 0};
  EXPECT_EQ(GXMAKEBOOTSET(set), 3);
  EXPECT_EQ(GXMAKEBOOTSET(set), 0);  // a second build adds nothing
  EXPECT_EQ(GXMAKEBOOTSET({.className = "Group", .section = "[BOOT:asGroups]", .source = "as\\none.equ", .offset = 0}),
            kErrorRecordMissing);
  zf_glob.ZFSYSTEMPATH = saved;
  EXPECT_EQ(GXGETBITNAME("Group", 1), "Administrators");
  EXPECT_EQ(GXSSETFULLBITS(GXMAKESSET(*gxClassNumber("Group"), 0)), 0b11);
  zfClearRecordThis(kGxbFile, 0);
  gxbRecord().Class = "Group";
  gxbRecord().Bit = 1;
  ZFGETTHIS(kGxbFile, gxb::ClassBitKey);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(gxbRecord().Protected, 1);
  EXPECT_EQ(gxbRecord().Mnemonic.str(), "grpAdmin");
}

}  // namespace
}  // namespace corvane
