// The table catalogue's answers, and the owner map against the catalogue and
// the tables declared so far.
#include <gtest/gtest.h>

#include "modules/zb/tables/zbs.h"
#include "modules/zf/zf.h"
#include "modules/zu/zu.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane {
namespace {

TEST(Catalogue, LabelsAndNumbers) {
  const struct {
    int16_t file;
    std::string_view label;
  } labels[] = {{1, "asa"}, {52, "mch"}, {135, "zfr"}, {138, "zuh"}, {139, "???"}, {0, ""}, {140, ""}, {-200, ""}};
  for (const auto& row : labels) EXPECT_EQ(ZFLABEL(row.file), row.label) << row.file;
  EXPECT_EQ(ZFLABEL(-6), ZUOLDLABEL(-6));  // old-layout labels come from the upgrade system

  const struct {
    std::string_view label;
    int16_t file;
  } numbers[] = {{"zuh", 138}, {"ZFR", 135},  {"???", 139},         {"soh:RecNoKey", 95}, {"mch ", 52},
                 {"mch.x", 52}, {"soha", 0},  {"soh1", 0},          {"so", 0},            {"", 0},
                 {"sca", 0},    {"asa", 1},   {"xyz", 0}};
  for (const auto& row : numbers) EXPECT_EQ(ZFNUMBER(row.label), row.file) << row.label;
  for (int16_t n = 1; n <= kAnonymousFile; ++n) EXPECT_EQ(ZFNUMBER(ZFLABEL(n)), n);
}

TEST(Catalogue, ConstantFacts) {
  const struct {
    int16_t file;
    int16_t keys;
    uint8_t hasRecNo;
    uint8_t queued;
    std::string_view printedFrom;
  } rows[] = {{52, 91, 1, 1, ""},   {135, 3, 1, 1, ""},   {139, 0, 0, 0, ""},        {0, 0, 0, 0, ""},
              {-1, 0, 0, 0, ""},    {110, 1, 0, 1, ""},   {116, 5, 1, 1, ""},        {61, 20, 1, 1, ""},
              {105, 2, 1, 1, "msi,pol,pog"},              {136, 1, 1, 1, "???"},     {129, 1, 1, 1, "woh,sol,mck"},
              {140, 0, 0, 0, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    EXPECT_EQ(ZFLASTKEY(row.file), row.keys);
    EXPECT_EQ(ZFHASRECNO(row.file), row.hasRecNo);
    EXPECT_EQ(ZFISQUEUED(row.file), row.queued);
    EXPECT_EQ(ZFISXTX(row.file), row.printedFrom);
  }
}

TEST(Catalogue, OwnerMapFollowsTheCatalogueAndTheDeclaredTables) {
  const auto& map = zx_glob.ZXMODULEMAP;
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[139], 0);
  const struct {
    int16_t file;
    int16_t index;
  } owners[] = {{1, 1}, {10, 1}, {21, 3}, {46, 10}, {95, 22}, {103, 22}, {104, 21}, {133, 28}, {135, 30}, {138, 35}};
  for (const auto& row : owners) EXPECT_EQ(map[static_cast<std::size_t>(row.file)], row.index) << row.file;
  for (const TableInfo* table : {&zfr::table, &zbs::table}) {
    SCOPED_TRACE(table->label);
    EXPECT_EQ(ZFNUMBER(table->label), table->fileNo);
    EXPECT_EQ(ZFLASTKEY(table->fileNo), table->keyCount());
    EXPECT_EQ(moduleIndex(table->owner), map[static_cast<std::size_t>(table->fileNo)]);
  }
}

}  // namespace
}  // namespace corvane
