// Module zv owns no table and no named global value: every hook of the field
// access, general services and links families answers as for a file that is
// not the module's, leaves the caller's variables as they were and shows nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/zt/tests/zt_fixture.h"

namespace corvane::testing {
namespace {

using HookExports = FrameThread;

TEST_F(HookExports, EveryHookAnswersEmptyForAnyFile) {
  Module& zv = zvModule();
  std::string buffer = "abc";
  zv.DRGETGLOBALVALUE("zvLongNameStart", buffer);
  zv.DRGETGLOBALVALUE("", buffer);
  EXPECT_EQ(buffer, "abc");

  const std::array<int16_t, 3> fields{1, 2, 0};
  const std::array<int16_t, 3> types{54, 46, 0};
  const std::array<int32_t, 1> offsets{5};
  const TranslateRequest request{fields, 2, types, ",\"\"", offsets, offsets, {}};
  for (const int16_t file : {0, -3, 15, 200}) {
    SCOPED_TRACE(file);
    zv.DRSETPARENT(file, 12);
    zv.DRSETNAME(file, "Name");
    zv.DRPUTFILEFIELD(file, 1, "value");
    EXPECT_EQ(zv.DRFILEFIELDTYPE(file, 1), 0);
    EXPECT_EQ(zv.DRISFILEFIELD(file, 1), 0);
    EXPECT_EQ(zv.DRGETFILEFIELD(file, 1), "");
    EXPECT_EQ(zv.DRNEXTFILEFIELD(file, 0), 0);
    EXPECT_EQ(zv.GXFIELDNAME(file, 1), "");
    EXPECT_EQ(zv.GXFIELDNUMBER(file, "Code"), 0);
    for (const uint8_t op : {1, 2, 3, 4}) {
      std::string line = "A,\"B\"";
      EXPECT_EQ(zv.GXTRANSLATE(op, file, line, request), 0);
      EXPECT_EQ(line, "A,\"B\"");
    }
    EXPECT_EQ(zv.LSGETRELKEYTYPE(file, "Customer"), 0);
    EXPECT_EQ(zv.LSGETRELKEY(file, "Customer"), 0);
    zv.LSSETFKFILE(file, "Customer", "csc");
    EXPECT_EQ(zv.LSGETFKFILE(file, "Customer"), "");
    zv.LSSETFK(file, "Customer", 7);
    EXPECT_EQ(zv.LSGETFK(file, "Customer"), 0);

    // A walk over the relations ends before it begins, every argument untouched.
    for (const std::string start : {"", "Customer"}) {
      std::string relation = start, label = "lbl";
      uint8_t kind = 9;
      int16_t donorFile = 44;
      int32_t donorRecNo = 55;
      EXPECT_EQ(zv.LSGETNEXTFK(file, relation, kind, donorFile, donorRecNo, label), 1);
      EXPECT_EQ(relation, start);
      EXPECT_EQ(kind, 9);
      EXPECT_EQ(donorFile, 44);
      EXPECT_EQ(donorRecNo, 55);
      EXPECT_EQ(label, "lbl");
    }
    for (const int16_t start : {0, 5}) {
      int16_t holder = start;
      EXPECT_FALSE(zv.LSNEXTHOLDERFILE(file, holder));
      EXPECT_EQ(holder, start);
    }
  }
  EXPECT_TRUE(shown_.messages().empty());
}

}  // namespace
}  // namespace corvane::testing
