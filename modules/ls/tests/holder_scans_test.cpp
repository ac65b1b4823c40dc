// The link registry's routing and empty answers, holder scan sessions (nested,
// restricted, by label and by type), the held test and the record relation check.
#include <gtest/gtest.h>

#include "modules/ls/ls.h"
#include "modules/zf/tests/relations_data_set.h"

namespace corvane::zf_test {
namespace {

class HolderScans : public RelationsDataSet {
 protected:
  struct Found {
    int16_t file;
    int32_t recNo;
    std::string relation;
    uint8_t type;
    bool operator==(const Found&) const = default;
  };
  // Every holder a session hands out.
  static std::vector<Found> walk(int32_t key, std::size_t most = 100) {
    std::vector<Found> found;
    Found f{};
    while (found.size() < most && LSNEXTHOLDER(f.file, f.recNo, f.relation, f.type, key)) found.push_back(f);
    return found;
  }
  static int32_t open(int16_t donor, int32_t recNo, int16_t holding = 0) {
    int32_t key = 0;
    EXPECT_EQ(LSSETHOLDER(donor, recNo, holding, key), 0);
    return key;
  }
};

TEST_F(HolderScans, TheRegistryRoutesByOwnerAndAnswersEmptyElsewhere) {
  int16_t next = 0;
  std::string holders;
  while (LSNEXTHOLDERFILE(kLsn, next)) holders += std::to_string(next) + " ";
  EXPECT_EQ(holders, "46 66 68 81 ");
  EXPECT_EQ(next, 0);
  EXPECT_EQ(LSGETRELKEYTYPE(kLsn, "File"), 0);
  for (int16_t file : {int16_t{0}, int16_t{-3}, kAnonymousFile}) {
    next = 7;
    EXPECT_FALSE(LSNEXTHOLDERFILE(file, next)) << file;
    EXPECT_EQ(next, 7) << file;
    EXPECT_EQ(LSGETRELKEYTYPE(file, "Header"), 0) << file;
    EXPECT_EQ(LSGETFKFILE(file, "Header"), "") << file;
  }
  EXPECT_EQ(LSGETRELKEYTYPE(kLines, "Header  "), 1);
  EXPECT_EQ(lsGetRelKey(kLines, "Header"), 2);
  EXPECT_EQ(lsGetRelKey(kAddresses, "Owner"), 2);

  // Walking a record's relations: a label that names no table gives donor 0.
  zfClearRecordThis(kAddresses, 0);
  LSSETFKFILE(kAddresses, "Owner", "xyzzy");
  LSSETFK(kAddresses, "Owner", 12);
  std::string name;
  uint8_t type = 0;
  int16_t donor = -1;
  int32_t donorRecNo = -1;
  ASSERT_TRUE(LSGETNEXTFK(kAddresses, name, type, donor, donorRecNo));
  EXPECT_EQ(name, "Owner");
  EXPECT_EQ(type, 3);
  EXPECT_EQ(donor, 0);
  EXPECT_EQ(donorRecNo, 0);
  EXPECT_FALSE(LSGETNEXTFK(kAddresses, name, type, donor, donorRecNo));
  EXPECT_EQ(name, "");

  // A typed link names the table its type keys.
  zfClearRecordThis(kValues, 0);
  LSSETFKFILE(kValues, "Value", ZVTYPENAME(ZVKEYFILENEXTTYPE(kHeaders, 0)));
  EXPECT_EQ(LSGETFKFILE(kValues, "Value"), "csh");

  header(3);
  holder(kLines, 30, 3);
  int16_t donorFile = 0;
  EXPECT_EQ(LSGETDONOR(kLines, 30, "Header", donorFile, donorRecNo, 1), 0);
  EXPECT_EQ(donorFile, kHeaders);
  EXPECT_EQ(donorRecNo, 3);
  EXPECT_EQ(LSGETDONOR(kLines, 31, "Header", donorFile, donorRecNo, 1), kRecordNotFound);
  EXPECT_EQ(donorFile, 0);
  EXPECT_EQ(donorRecNo, 0);
}

TEST_F(HolderScans, SessionsHandOutHoldersByTableRelationAndKeyAndNest) {
  header(1);
  header(2);
  holder(kLines, 11, 1);
  holder(kLines, 10, 1);
  holder(kLines, 12, 2);
  holder(kAddresses, 20, 1, "csh");
  holder(kAddresses, 21, 1, "csl");  // another table's record 1
  holder(kPins, 30, 1);
  const int16_t headerType = ZVKEYFILENEXTTYPE(kHeaders, 0);
  const int16_t otherType = ZVKEYFILENEXTTYPE(22, 0);  // a type keyed by another table
  holder(kValues, 40, 1, ZVTYPENAME(headerType));
  holder(kValues, 41, 1, ZVTYPENAME(otherType));
  holder(kLines, 13, 1);

  const int32_t outer = open(kHeaders, 1);
  EXPECT_EQ(outer, 1);
  Found f{};
  ASSERT_TRUE(LSNEXTHOLDER(f.file, f.recNo, f.relation, f.type, outer));
  EXPECT_EQ(f, (Found{kLines, 10, "Header", 1}));

  // An inner session between two steps of the outer one leaves it as it was.
  const int32_t inner = open(kHeaders, 2);
  EXPECT_EQ(inner, 2);
  EXPECT_FALSE(LSNEXTHOLDER(f.file, f.recNo, f.relation, f.type, outer));  // refused
  EXPECT_EQ(walk(inner), (std::vector<Found>{{kLines, 12, "Header", 1}}));
  LSUNSETHOLDER(outer);  // refused: the inner one is open
  LSUNSETHOLDER(inner);
  EXPECT_EQ(open(kHeaders, 0), 2);  // the closed key is given out again; no holders
  EXPECT_TRUE(walk(2).empty());
  LSUNSETHOLDER(2);

  EXPECT_EQ(walk(outer), (std::vector<Found>{{kLines, 11, "Header", 1},
                                              {kLines, 13, "Header", 1},
                                              {kAddresses, 20, "Owner", 3},
                                              {kPins, 30, "Header", 2},
                                              {kValues, 40, "Value", 2}}));
  LSUNSETHOLDER(outer);

  const int32_t restricted = open(kHeaders, 1, kPins);
  EXPECT_EQ(walk(restricted), (std::vector<Found>{{kPins, 30, "Header", 2}}));
  LSUNSETHOLDER(restricted);

  int wrongKeys = 0;
  for (const auto& error : errors())
    for (std::string_view procedure : {"lsNextHolder", "lsUnsetHolder"})
      wrongKeys += error.cause.starts_with(std::string(procedure) +
                                           ": Called with wrong session key!\nExpected: 2, Given: 1");
  EXPECT_EQ(wrongKeys, 2);
}

TEST_F(HolderScans, TheHeldTestSkipsTheTypesAsked) {
  header(1);
  holder(kLines, 10, 1);
  holder(kAddresses, 20, 1, "csh");
  EXPECT_TRUE(LSISHELD(kHeaders, 1, 0, 0, 0));
  EXPECT_FALSE(LSISHELD(kHeaders, 1, 1, 0, 1));
  holder(kPins, 30, 1);
  EXPECT_TRUE(LSISHELD(kHeaders, 1, 1, 0, 1));
  EXPECT_FALSE(LSISHELD(kHeaders, 1, 1, 0, 1, kLines));
  EXPECT_FALSE(LSISHELD(kHeaders, 2, 0, 0, 0));
}

TEST_F(HolderScans, TheRelationCheckNamesTheFirstBadLink) {
  header(1);
  struct Case {
    int16_t file;
    int32_t donor;
    std::string_view kind;
    int32_t code;
    std::string relation;
  };
  const std::vector<Case> cases = {
      {kLines, 1, "", 0, ""},                           // sound
      {kLines, 0, "", 0, ""},                           // empty link
      {kLines, 9, "", kErrorRecordMissing, "Header"},  // missing donor
      {kAddresses, 1, "csh", 0, ""},
  };
  for (const Case& c : cases) {
    holder(c.file, 50, c.donor, c.kind);
    BadLink bad;
    EXPECT_EQ(lsCheckRelations(c.file, 50, 1, &bad), c.code) << c.file << " " << c.donor;
    EXPECT_EQ(bad.relationName, c.relation);
    ZFPUTRECNO(c.file, 50);
    ZFGETTHIS(c.file, 1);
    zfDeleteThis(c.file);
  }
  // A donor table that does not list the holder's table.
  holder(kAddresses, 51, 1, "csr");
  holder(kMates, 1, 0);
  BadLink bad;
  EXPECT_EQ(lsCheckRelations(kAddresses, 51, 1, &bad), kUnknownFileId);
  EXPECT_EQ(bad.donorFile, kMates);
  EXPECT_EQ(bad.donorRecNo, 1);
}

}  // namespace
}  // namespace corvane::zf_test
