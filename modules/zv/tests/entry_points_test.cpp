// The typed value entry points: display texts with long names, the format cache
// (hits, misses, age, flushes, threads), safe and column forms, typed text read
// back in its table and type forms, the deformat error report, and the packed
// symbols, empty values, format, edit and deformat dispatches.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "modules/zv/glob.h"
#include "modules/gx/gx.h"
#include "modules/um/um.h"
#include "modules/zt/tests/zt_fixture.h"
#include "modules/zv/tests/customer_owner.h"
#include "modules/zv/zv.h"

namespace corvane::testing {
namespace {

using namespace std::string_literals;

std::chrono::steady_clock::time_point fakeNow;
std::chrono::steady_clock::time_point fakeClock() { return fakeNow; }

std::string bytes(std::string_view front, std::size_t size, char fill = ' ') {
  std::string packed(front);
  packed.resize(size, fill);
  return packed;
}

// The frame's thread shows the reports; the customers' owner stands in for cs;
// long names are on with short markers, and every test starts from empty caches.
class EntryPoints : public FrameThread {
 protected:
  void SetUp() override {
    FrameThread::SetUp();
    reset();
  }
  // Long names on with short markers, empty caches.
  void reset() {
    zv_glob = ZvGlob{};
    zv_glob.zvLongNameStart = "[";
    zv_glob.zvLongNameEnd = "]";
    ZVUNFORMAT(0, 0);
  }
  void TearDown() override {
    zv_glob = ZvGlob{};
    zv_thred().silentDeformat = 0;
    zvSetFormatCacheClock(nullptr);
    ZVUNFORMAT(0, 0);
    FrameThread::TearDown();
  }
  std::string format(int32_t customer, std::size_t width = kDisplayTextSize, uint8_t nameOnly = 0) {
    std::string text;
    ZVFORMAT(kTypeCustomer, customer, text, nameOnly, width);
    return text;
  }
  CustomerOwner owner_;
};

TEST_F(EntryPoints, LongNames) {
  struct Case {
    std::string name, code;
    std::size_t width;
    uint8_t nameOnly;
    std::function<void()> settings;
    std::string shows;
  };
  const auto none = [] {};
  const std::vector<Case> cases = {
      {"Bolt Works", "BW77", 256, 0, none, "Bolt Works    [BW77]"},      // 10 characters: 4 blanks
      {"Bolt Works A", "BW77", 256, 0, none, "Bolt Works A      [BW77]"},  // 12: 6 blanks
      {"Bolt Work", "BW77", 256, 0, none, "Bolt Work     [BW77]"},         // 9: 5 blanks
      {"Acme Engineering", "acme", 256, 0, none, "Acme Engineering"},     // the code is in the name
      {"Brixton Tools", "BRIXTON-TOOLS LTD", 256, 0, none, "Brixton Tools"},  // same first 8 letters and digits
      {"Brixton Tools", "BRIXTON-TOOLS LTD", 256, 0, [] { zv_glob.zvLongNameLimit = 0; },
       "Brixton Tools     [BRIXTON-TOOLS LTD]"},  // a limit below 1 compares 256
      {"Bolt Works", "", 256, 0, none, "Bolt Works"},
      {"Bolt Works", "BW77", 256, 1, none, "Bolt Works"},  // name only
      {"Bolt Works", "BW77", 19, 0, none, "Bolt Works"},   // too short, and clipping off
      {"Bolt Works", "BW77", 20, 0, none, "Bolt Works    [BW77]"},
      {"Bolt Works", "BW77", 17, 0, [] { zv_glob.zvLongNameClip = 1; }, "Bolt Works    [BW"},
      {"Bolt Works", "BW77", 256, 0, [] { zv_glob.zvLongNameEnable = 0; }, "Bolt Works"},
      {"Bolt Works", "BW77", 256, 0, [] { zv_glob.zvLongNameStart = "  "; }, "Bolt Works"},
      {"Bolt Works", "BW77", 256, 0, [] { zv_glob = ZvGlob{}; }, "Bolt Works    ---((<32>BW77<32>))"},
      {"Bolt Works", "BW77", 256, 0, [] { zv_glob.zvLongNameStart = "'<<'"; zv_glob.zvLongNameEnd = ">"; },
       "Bolt Works    <BW77>"},  // quotes removed from the markers
  };
  for (const Case& c : cases) {
    reset();
    c.settings();
    owner_.customers[12] = {c.name, c.code};
    EXPECT_EQ(format(12, c.width, c.nameOnly), c.shows) << c.name << " " << c.code << " " << c.width;
    EXPECT_EQ(format(12, c.width, c.nameOnly), c.shows) << "from the cache: " << c.name << " " << c.width;
  }
}

TEST_F(EntryPoints, TheCacheAsksTheOwnerOncePerValue) {
  // A list of 50 rows showing two customers asks for each once.
  std::vector<std::string> shown;
  for (int row = 0; row < 50; ++row) shown.push_back(format(row % 2 ? 13 : 12));
  EXPECT_EQ(owner_.infoCalls, 2);
  EXPECT_EQ(shown[0], "Acme Engineering      [ACME01]");
  EXPECT_EQ(shown[49], "Brixton Tools     [BT]");
  EXPECT_EQ(format(12, kDisplayTextSize, 1), "Acme Engineering");  // a hit with the short flag: the name alone
  EXPECT_EQ(format(12, 20), "Acme Engineering");  // too short for both parts
  EXPECT_EQ(owner_.infoCalls, 2);

  // A value the owner cannot resolve shows what the owner gave and is never kept.
  std::string text;
  EXPECT_FALSE(ZVFORMAT(kTypeCustomer, 99, text, 0));
  EXPECT_EQ(text, "?[99]?");
  EXPECT_FALSE(ZVFORMAT(kTypeCustomer, 99, text, 0));
  EXPECT_EQ(owner_.infoCalls, 4);

  // A name longer than the type's width comes whole from the owner, cut from the cache.
  owner_.customers[14] = {std::string(40, 'N'), ""};
  EXPECT_EQ(format(14), std::string(40, 'N'));
  EXPECT_EQ(format(14), std::string(zvFormatCacheWidth(kTypeCustomer), 'N'));
  EXPECT_EQ(zvFormatCacheWidth(kTypeCustomer), 32u);

  // The plain types' longest display texts come whole from the cache too.
  for (const auto& [type, value, whole] : {std::tuple<int16_t, double, std::string>{kTypeDate, 75307, "05/03/2007"},
                                           {kTypeReal, 1234567890123.25, "1,234,567,890,123.25"}}) {
    for (const char* from : {"owner", "cache"}) {
      ZVFORMAT(type, value, text, 0);
      EXPECT_EQ(text, whole) << from;
    }
  }

  // Values of a whole-number type are kept rounded: 7 and 7.4 share one entry.
  zvFormatCachePut(kTypeInt, 7, "seven", "");
  EXPECT_TRUE(zvFormatCacheGet(kTypeInt, 7.4, text, 0));
  EXPECT_EQ(text, "seven");
  EXPECT_FALSE(zvFormatCacheGet(kTypeInt, 7.6, text, 0));

  // Five types are never kept, and every other type has a width.
  for (int16_t type = 1; type <= kLogicalTypeCount; ++type)
    EXPECT_EQ(zvFormatCacheWidth(type) == 0, !zvTypeIsCacheable(type)) << type;
  for (const int16_t type : {kTypeAddress, kTypeTelNo, kTypeVFile, kTypeRecNoQ, kTypeWS}) {
    EXPECT_FALSE(zvTypeIsCacheable(type));
    ZVFORMAT(type, "x", text, 0);
    EXPECT_EQ(zvFormatCacheSize(type), 0u) << type;
  }
}

TEST_F(EntryPoints, EntriesAgeOnAMonotonicClock) {
  using namespace std::chrono_literals;
  zvSetFormatCacheClock(&fakeClock);
  struct Case {
    int32_t maxAge;
    std::chrono::steady_clock::duration later;
    bool served;
  };
  const std::vector<Case> cases = {
      {600, 0s, true},     {600, 599'990ms, true}, {600, 600s, false},
      {600, 60s, true},    // stored before midnight, looked at after it: a minute old
      {600, 24h, false},   // a day old is a day old, not a hundredth of a second
      {100'000, 21h, true},  {100'000, 28h, false},  // long settings end too
      {-1, 0s, false},     // a negative setting never serves
  };
  for (const Case& c : cases) {
    ZVUNFORMAT(0, 0);
    zv_glob.zvMaxFormatCacheAge = c.maxAge;
    owner_.infoCalls = 0;
    format(12);
    EXPECT_EQ(zvFormatCacheSize(kTypeCustomer), 1u);
    fakeNow += c.later;
    std::string text;
    EXPECT_EQ(zvFormatCacheGet(kTypeCustomer, 12, text, 0), c.served) << c.maxAge << " " << c.later.count();
    // A lookup that finds its entry too old removes it.
    EXPECT_EQ(zvFormatCacheSize(kTypeCustomer), c.served ? 1u : 0u);
  }
  // While the setting is 0 nothing is kept and every format asks the owner.
  zv_glob.zvMaxFormatCacheAge = 0;
  owner_.infoCalls = 0;
  format(12);
  format(12);
  EXPECT_EQ(owner_.infoCalls, 2);
  EXPECT_EQ(zvFormatCacheSize(kTypeCustomer), 0u);
}

TEST_F(EntryPoints, FlushesByTableAndBySettingChange) {
  std::string text;
  const auto fill = [&] {
    format(12);
    ZVFORMAT(kTypeDate, 75307, text, 0);
    ZVFORMAT(kTypeSupplier, 5, text, 0);  // keyed by the customers' table too
    ZVFORMAT(kTypeMaterial, 5, text, 0);
  };
  fill();
  ZVUNFORMAT(15, 12);  // a put or delete in the customers' table
  EXPECT_EQ(zvFormatCacheSize(kTypeCustomer), 0u);
  EXPECT_EQ(zvFormatCacheSize(kTypeSupplier), 0u);
  EXPECT_EQ(zvFormatCacheSize(kTypeDate), 1u);
  EXPECT_EQ(zvFormatCacheSize(kTypeMaterial), 1u);
  ZVUNFORMAT(-3, 0);  // no table: nothing
  EXPECT_EQ(zvFormatCacheSize(kTypeDate), 1u);

  fill();
  ZVDEFAULTCHANGED(1);  // any setting of zv
  for (int16_t type = 1; type <= kLogicalTypeCount; ++type) EXPECT_EQ(zvFormatCacheSize(type), 0u) << type;

  fill();
  ZVUNFORMAT(0, 0);
  for (int16_t type = 1; type <= kLogicalTypeCount; ++type) EXPECT_EQ(zvFormatCacheSize(type), 0u) << type;

  // A renamed customer shows its new name after its table changed.
  format(12);
  owner_.customers[12].name = "Acme Holdings";
  EXPECT_EQ(format(12), "Acme Engineering      [ACME01]");
  ZVUNFORMAT(15, 12);
  EXPECT_EQ(format(12), "Acme Holdings     [ACME01]");

  EXPECT_TRUE(shown_.messages().empty());
  EXPECT_FALSE(zvFormatFlush(0));
  EXPECT_FALSE(zvFormatFlush(173));
  EXPECT_TRUE(zvFormatFlush(kTypeAddress));  // a type without a cache
  const std::vector<ShownMessage> messages = shown_.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "zvFormatFlush called with illegal type: 0");
  EXPECT_EQ(messages[1].text, "zvFormatFlush called with illegal type: 173");
}

TEST_F(EntryPoints, ThreadsFormatOneTypeAtOnce) {
  for (int32_t recNo = 100; recNo < 150; ++recNo) owner_.customers[recNo] = {fmt::format("Customer {}", recNo), ""};
  const auto work = [this](int32_t first, bool flushing) {
    for (int round = 0; round < 200; ++round) {
      for (int32_t recNo = first; recNo < first + 25; ++recNo) {
        std::string text;
        EXPECT_TRUE(ZVFORMAT(kTypeCustomer, recNo, text, 0));
        EXPECT_EQ(text, fmt::format("Customer {}", recNo));
      }
      if (flushing && round % 20 == 0) ZVUNFORMAT(15, 0);
    }
  };
  std::thread a(work, 100, true);
  std::thread b(work, 110, false);
  std::thread c(work, 125, false);
  a.join();
  b.join();
  c.join();
  EXPECT_LE(zvFormatCacheSize(kTypeCustomer), 3u * 50u);
}

TEST_F(EntryPoints, SafeAndColumnFormats) {
  struct Case {
    std::string name;
    std::function<uint8_t(std::string&)> call;
    uint8_t result;
    std::string shows;
  };
  const std::vector<Case> cases = {
      {"existing", [](std::string& t) { return ZVSAFEFORMAT(kTypeCustomer, 12, t, 1); }, 1, "Acme Engineering"},
      {"deleted", [](std::string& t) { return ZVSAFEFORMAT(kTypeCustomer, -5, t, 0, std::nullopt, 6); }, 0,
       "??????"},
      {"deleted, own text", [](std::string& t) { return ZVSAFEFORMAT(kTypeCustomer, -5, t, 0, "x-", 5); }, 0,
       "x-x-x"},
      {"none", [](std::string& t) { return ZVSAFEFORMAT(kTypeCustomer, 0, t, 0); }, 0, "?[0]?"},
      {"not keyed", [](std::string& t) { return ZVSAFEFORMAT(kTypeInt, -5, t, 0); }, 1, "-5"},
      {"measure by its unit", [](std::string& t) { return ZVSAFEFORMAT(kTypeMeasure, MEASURE{-2, 1.5}, t, 0); },
       0, std::string(kDisplayTextSize, '?')},
      {"column", [](std::string& t) { return ZVFORMATCOLUMN("csh:Name", kTypeCustomer, 13, t, 0); }, 1,
       "Brixton Tools     [BT]"},
      {"column, no field", [](std::string& t) { return ZVFORMATCOLUMN(" ", kTypeCustomer, -1, t, 0, 3); }, 0,
       "???"},
  };
  for (const Case& c : cases) {
    std::string text = "old";
    EXPECT_EQ(c.call(text), c.result) << c.name;
    EXPECT_EQ(text, c.shows) << c.name;
  }
}

TEST_F(EntryPoints, TypedTextInItsTableAndTypeForms) {
  struct Case {
    std::string typed;
    uint8_t result;
    int32_t value;
    std::string text;    // the text afterwards
    std::string parsed;  // what the owner's parser received; "-" for no call
  };
  const std::vector<Case> cases = {
      {"15/12", 1, 12, "Acme Engineering      [ACME01]", "-"},  // file number and record
      {"15,13", 1, 13, "Brixton Tools     [BT]", "-"},
      {"15/-4", 0, 0, "15/-4", "15/-4"},  // no such record: the owner's parser has it whole
      {"15/0", 0, 0, "15/0", "15/0"},
      {"Customer/Brixton Tools", 1, 13, "Brixton Tools", "Brixton Tools"},
      {"customer,Brixton Tools", 1, 13, "Brixton Tools", "Brixton Tools"},
      {"Supplier/Acme Engineering", 1, 12, "Acme Engineering", "Acme Engineering"},  // same table and size
      {"RecNo/Acme Engineering", 1, 12, "Acme Engineering", "Acme Engineering"},
      {"Date/Acme", 0, 0, "Date/Acme", "Date/Acme"},  // not an equivalent type
      {"Customer/  ", 0, 0, "Customer/  ", "Customer/  "},
      {"Acme Engineering      [ACME01]", 1, 12, "Acme Engineering      ", "Acme Engineering      "},
      {"Acme Engineering    [ACME01] Ltd", 0, 0, "Acme Engineering     Ltd", "Acme Engineering     Ltd"},
      {"[ACME01]", 0, 0, "", ""},
      {"Acme Engineering [ACME", 1, 12, "Acme Engineering ", "Acme Engineering "},
  };
  for (const Case& c : cases) {
    owner_.parsed.clear();
    std::string text = c.typed;
    int32_t value = 77;
    EXPECT_EQ(ZVDEFORMAT(kTypeCustomer, text, value), c.result) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
    EXPECT_EQ(owner_.parsed.empty() ? "-" : owner_.parsed.back().first, c.parsed) << c.typed;

    // The packed form takes the same roads and leaves blanks behind the number.
    owner_.parsed.clear();
    text = c.typed;
    std::string packed = bytes("\x4D\0\0\0junk"s, 64);
    EXPECT_EQ(ZVPACKEDDEFORMAT(kTypeCustomer, text, packed), c.result) << c.typed;
    EXPECT_EQ(packed, bytes(std::string(reinterpret_cast<const char*>(&c.value), 4), 64)) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
  }
  // The refused texts were reported by the owner's parser, once each.
  EXPECT_EQ(shown_.messages().size(), 2u * 6u);
}

TEST_F(EntryPoints, AContextFillsAnEmptyKeyedValueFirst) {
  std::string text = "nobody";
  int32_t value = 0;
  EXPECT_FALSE(ZVDEFORMATINCONTEXT(kTypeCustomer, text, value, 12));
  EXPECT_EQ(owner_.parsed.back().second, 12);  // the owner saw the context as the value
  value = 13;
  ZVDEFORMATINCONTEXT(kTypeCustomer, text, value, 12);
  EXPECT_EQ(owner_.parsed.back().second, 13);
  value = 0;
  ZVDEFORMATINCONTEXT(kTypeDate, text, value, 12);  // not keyed
  std::string packed = bytes(std::string(4, '\0'), 64);
  text = "nobody";
  ZVPACKEDDEFORMATINCONTEXT(kTypeCustomer, text, packed, 12);
  EXPECT_EQ(owner_.parsed.back().second, 12);

  // A measure keeps its unit in its first LONG: the context goes there.
  std::string measure = bytes(std::string(12, '\0'), 64);
  text.clear();
  EXPECT_TRUE(ZVPACKEDDEFORMATINCONTEXT(kTypeMeasure, text, measure, 9));
  EXPECT_EQ(measure.substr(0, 4), std::string("\x09\0\0\0", 4));
  MEASURE native{0, 2.5};
  ZVDEFORMATINCONTEXT(kTypeMeasure, text, native, 9);
  EXPECT_EQ(native.UNIT, 9);
  EXPECT_EQ(native.AMOUNT, 2.5);
}

TEST_F(EntryPoints, DeformatErrorReports) {
  struct Case {
    int16_t type;
    std::string text, reason, title, shows;
  };
  const std::string long100(100, 'q');
  const std::vector<Case> cases = {
      {kTypeMaterial, "", "35", "Material Format Error",
       "ERROR:35 " + std::string(clip(GXERROR(35))) + "\n  [A MATERIAL cannot be blank]"},
      {kTypeInt, " ", "33", "Int Format Error",
       "ERROR:33 " + std::string(clip(GXERROR(33))) + "\n  [A INT cannot be blank]"},
      {kTypeInt, "abc", "33", "Int Format Error", "ERROR:33 " + std::string(clip(GXERROR(33))) + "\n  [abc]"},
      {kTypeInt, long100, "2", "Int Format Error",
       "ERROR:2 " + std::string(clip(GXERROR(2))) + "\n  [" + std::string(64, 'q') + "]"},
      {kTypeCustomer, "zzz  ", "No such customer  ", "Customer Format Error", "ERROR:No such customer\n  [zzz]"},
      {kTypeSContrac, long100, "Too long", "SContrac Format Error", "ERROR:Too long\n  [" + long100 + "]"},
  };
  for (const Case& c : cases) {
    shown_.reset();
    ZVDEFORMATERROR(c.type, c.text, c.reason);
    const std::vector<ShownMessage> messages = shown_.messages();
    ASSERT_EQ(messages.size(), 1u) << c.reason;
    EXPECT_EQ(messages[0].title, c.title);
    EXPECT_EQ(messages[0].text, c.shows);
  }
  shown_.reset();
  zv_thred().silentDeformat = 1;
  ZVDEFORMATERROR(kTypeInt, "abc", "33");
  EXPECT_TRUE(shown_.messages().empty());
}

TEST_F(EntryPoints, PackedSymbolsAndEmptyValues) {
  struct Symbols {
    int16_t type;
    std::string packed, symbols;
  };
  const std::vector<Symbols> symbols = {
      {0, std::string(64, ' '), ""},
      {0, bytes("", 64, '\0'), ""},
      {0, "ABC", "[TYPE:0]ABC"},
      {200, "", "[TYPE:200]"},
      {-5, "x\t   ", "[TYPE:-5]" + GXENCODECONTROLCHARS("x\t")},
      {173, "a", "[TYPE:173]a"},
      {kTypeCustomer, bytes("\xD2\x04\0\0"s, 64), "[KEYOF:csh]1234"},  // the owner gets a LONG of 1234
      {kTypeMeasure, bytes(std::string("\x07\0\0\0\0\0\0\0\0\0\x04\x40", 12), 64), "7,2.5"},
      {kTypeStr, bytes("Bolt", 64), "Bolt"},
  };
  for (const Symbols& s : symbols) {
    std::string packed = s.packed;
    EXPECT_EQ(ZVPACKEDMAKESYMBOLS(s.type, packed), s.symbols) << s.type;
    EXPECT_EQ(packed, s.packed);
  }
  EXPECT_EQ(GXENCODECONTROLCHARS("x\t"), "x<9>");

  struct Empty {
    int16_t type;
    std::string empty;
  };
  const std::string junk = bytes("junk", 64, 'j');
  const std::vector<Empty> empties = {
      {kTypeMeasure, std::string(64, '\0')}, {kTypeFuncNam, std::string(64, ' ')},
      {kTypeSack, std::string(64, '\0')},    {kTypeCustomer, std::string(64, '\0')},
      {0, junk},                             {173, junk},
  };
  for (const Empty& e : empties) {
    std::string packed = junk;
    ZVPACKEDMAKEEMPTY(e.type, packed);
    EXPECT_EQ(packed, e.empty) << e.type;
  }
  EXPECT_TRUE(shown_.messages().empty());
}

TEST_F(EntryPoints, PackedFormat) {
  std::string text = "kept";
  std::string packed = std::string(64, '\0');
  EXPECT_FALSE(ZVPACKEDFORMAT(173, packed, text, 0));
  EXPECT_EQ(text, "kept");
  ASSERT_EQ(shown_.messages().size(), 1u);
  EXPECT_EQ(shown_.messages()[0].text, "zvPackedFormat called with illegal type: 173");
  EXPECT_EQ(shown_.messages()[0].title, "Attention!");

  // A number formatted packs back as ZVPACK writes it; one that is not stays.
  EXPECT_TRUE(ZVPACKEDFORMAT(kTypeInt, packed, text, 0));
  EXPECT_EQ(text, "0");
  EXPECT_EQ(packed, bytes(std::string(4, '\0'), 64));
  packed = std::string(64, '\0');
  EXPECT_FALSE(ZVPACKEDFORMAT(kTypeCustomer, packed, text, 0));
  EXPECT_EQ(packed, std::string(64, '\0'));
  packed = bytes("\x0C\0\0\0"s, 64);
  EXPECT_TRUE(ZVPACKEDFORMAT(kTypeCustomer, packed, text, 1));
  EXPECT_EQ(text, "Acme Engineering");
  packed = bytes("Bolt", 64);
  EXPECT_TRUE(ZVPACKEDFORMAT(kTypeStr, packed, text, 0));
  EXPECT_EQ(text, "Bolt");
}

TEST_F(EntryPoints, PackedEditAndDeformatDispatches) {
  std::string text = "shown";
  std::string packed = bytes("\x05\0\0\0junk"s, 64);
  const std::string before = packed;
  for (const int16_t type : {173, 0, -1}) EXPECT_FALSE(zvLTyePackedEdit(type, packed, text, "T", 0, 0));
  EXPECT_FALSE(zvPackedDeformat(173, text, packed));
  EXPECT_EQ(packed, before);
  EXPECT_EQ(text, "shown");
  std::vector<std::string> shown;
  for (const ShownMessage& message : shown_.messages()) shown.push_back(message.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"zvLTyePackedEdit called with illegal type: 173",
                                             "zvLTyePackedEdit called with illegal type: 0",
                                             "zvLTyePackedEdit called with illegal type: -1",
                                             "zvPackedDeformat called with illegal type: 173"}));

  // Void: nothing accepted, the packed value kept, the text blanked.
  EXPECT_FALSE(zvLTyePackedEdit(kTypeVoid, packed, text, "T", 0, 0));
  EXPECT_EQ(packed, before);
  EXPECT_EQ(text, "");
  // An owner without an editor accepts nothing: every byte stays.
  EXPECT_FALSE(zvLTyePackedEdit(kTypeMaterial, packed, text, "T", 0, 0));
  EXPECT_EQ(packed, before);

  // A deformat always packs back: the value, valid or not, then blanks.
  text = "Brixton Tools";
  EXPECT_TRUE(zvPackedDeformat(kTypeCustomer, text, packed));
  EXPECT_EQ(packed, bytes("\x0D\0\0\0"s, 64));
  EXPECT_EQ(owner_.parsed.back().second, 5);  // the entry value reached the owner
  text = "nobody";
  packed = before;
  EXPECT_FALSE(zvPackedDeformat(kTypeCustomer, text, packed));
  EXPECT_EQ(packed, bytes(std::string(4, '\0'), 64));
  // Real, Byte and Short holders write 8, 1 and 2 bytes.
  packed = before;
  text = "2.5";
  EXPECT_TRUE(zvPackedDeformat(kTypeReal, text, packed));
  double real = 2.5;
  EXPECT_EQ(packed, bytes(std::string(reinterpret_cast<const char*>(&real), 8), 64));
  text = "7";
  EXPECT_TRUE(zvPackedDeformat(kTypeByte, text, packed));
  EXPECT_EQ(packed, bytes("\x07", 64));
  EXPECT_TRUE(zvPackedDeformat(kTypeShort, text, packed));
  EXPECT_EQ(packed, bytes(std::string("\x07\0", 2), 64));
  // A text type parses into the packed text itself, blank padded.
  std::string big(1024, 'x');
  text = "a.b";
  EXPECT_TRUE(zvPackedDeformat(kTypePathNam, text, big));
  EXPECT_EQ(big, bytes("a.b", 1024));
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// Stands in for one owner and notes how each type operation received its value.
class HolderRecorder : public Module {
 public:
  explicit HolderRecorder(std::string_view id) : Module(id), substitute_(moduleIndex(id), *this) {}
  ValueKind kind = ValueKind::None;
  std::size_t size = 0;
  std::string title;
  uint8_t EDIT(int16_t, ValueRef value, std::string&, std::string_view shownTitle, uint8_t, int32_t) override {
    note(value);
    title = shownTitle;
    return false;
  }
  uint8_t DEFORMAT(int16_t, std::string&, ValueRef value) override {
    note(value);
    return false;
  }

 private:
  void note(ValueRef value) {
    kind = value.kind();
    size = value.size();
  }
  ModuleSubstitute substitute_;
};

TEST(PackedHolders, EveryTypeReachesItsOwnerInItsHoldersKind) {
  // The packed text itself for these 37 types; a holder of a number's kind for the others.
  const std::set<int16_t> text = {1,   4,   19,  20,  27,  28,  29,  41,  42,  53,  54,  56,  57,
                                  61,  66,  67,  98,  104, 105, 107, 109, 110, 111, 114, 129, 149,
                                  150, 151, 152, 153, 154, 155, 156, 167, 168, 171, 172};
  const std::set<int16_t> byte = {8, 48, 51, 52, 94, 95, 106, 142};
  const std::set<int16_t> shortHolder = {2, 30, 31, 43, 47, 169};
  const std::set<int16_t> real = {49, 50};
  ASSERT_EQ(text.size(), 37u);
  for (int16_t type = 1; type <= kLogicalTypeCount; ++type) {
    HolderRecorder owner(zvTypeOwner(type));
    const auto [kind, size] = text.contains(type)          ? std::pair{ValueKind::Group, std::size_t{1024}}
                              : byte.contains(type)        ? std::pair{ValueKind::Byte, std::size_t{1}}
                              : shortHolder.contains(type) ? std::pair{ValueKind::Short, std::size_t{2}}
                              : real.contains(type)        ? std::pair{ValueKind::Real, std::size_t{8}}
                                                           : std::pair{ValueKind::Long, std::size_t{4}};
    std::string packed(1024, ' ');
    std::string shown;
    zvLTyePackedEdit(type, packed, shown, "Title  [Allow Changes]", 0, 0);
    EXPECT_EQ(owner.kind, kind) << type;
    EXPECT_EQ(owner.size, size) << type;
    EXPECT_EQ(owner.title, "Title  [Allow Changes]") << type;
    owner.kind = ValueKind::None;
    zvPackedDeformat(type, shown, packed);
    EXPECT_EQ(owner.kind, kind) << type;
    EXPECT_EQ(owner.size, size) << type;
  }
}

}  // namespace
}  // namespace corvane::testing
