// A data set of small tables linked to each other, owned by a test module in
// cs's place: headers (csh) with lines (csl, child) and sub-lines (csc, child of
// a line), addresses that refer to any table by label (csa, cleared with their
// donor), pins that forbid deleting their header (csp, peer), mates that are
// each other's children (csr) and values typed by a logical type (csv, peer).
// The owner notes every update stage it hears and can refuse one record's
// delete.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "modules/zf/tests/lsn_data_set.h"
#include "modules/zv/catalogue.h"

#define rlh_FIELDS(F)        \
  F(RecNo, LONG, 0)          \
  F(WriteDope, BYTES<12>, 0) \
  F(WriteSite, BYTE, 0)      \
  F(Name, STRING<20>, kTypeStr)
#define rlh_MEMOS(M)
#define rlh_KEYS(K) K(RecNoKey, "RecNo", 3, kKeyCaseBlind)
CORVANE_TABLE(rlh)

// A holder with one link field Donor; Other is a second, unrelated link.
#define rlk_FIELDS(F)        \
  F(RecNo, LONG, 0)          \
  F(WriteDope, BYTES<12>, 0) \
  F(WriteSite, BYTE, 0)      \
  F(Donor, LONG, 0)          \
  F(Other, LONG, 0)
#define rlk_MEMOS(M)
#define rlk_KEYS(K) K(RecNoKey, "RecNo", 3, kKeyCaseBlind) K(DonorKey, "Donor, RecNo", 0, kKeyCaseBlind)
CORVANE_TABLE(rlk)

// A holder whose link names its donor table (by label or by type) in Kind.
#define rln_FIELDS(F)        \
  F(RecNo, LONG, 0)          \
  F(WriteDope, BYTES<12>, 0) \
  F(WriteSite, BYTE, 0)      \
  F(Kind, STRING<8>, 0)      \
  F(Donor, LONG, 0)
#define rln_MEMOS(M)
#define rln_KEYS(K) K(RecNoKey, "RecNo", 3, kKeyCaseBlind) K(KindDonorKey, "Kind, Donor, RecNo", 0, kKeyCaseBlind)
CORVANE_TABLE(rln)

namespace corvane::zf_test {

inline constexpr int16_t kAddresses = 13, kSubLines = 14, kHeaders = 15, kLines = 16, kPins = 17, kMates = 18,
                         kValues = 19;

namespace relations_detail {
constexpr std::string_view kHeaderHolders[] = {"csl", "csa", "csp", "csv"};
constexpr std::string_view kLineHolders[] = {"csc", "csa"};
constexpr std::string_view kAddressable[] = {"csa"};
constexpr std::string_view kMateHolders[] = {"csr"};
constexpr Relation kLineLinks[] = {{"Header", 1, 1, "csh", "Donor"}};
constexpr Relation kSubLineLinks[] = {{"Line", 1, 1, "csl", "Donor"}};
constexpr Relation kPinLinks[] = {{"Header", 1, 2, "csh", "Donor"}};
constexpr Relation kMateLinks[] = {{"Mate", 1, 1, "csr", "Donor"}};
constexpr Relation kAddressLinks[] = {{"Owner", 3, 3, "", "Donor", "Kind"}};
constexpr Relation kValueLinks[] = {{"Value", 6, 2, "", "Donor", "Kind"}};

constexpr TableInfo kCsh{"csh", kHeaders, "cs", "Headers", rlh::layout, {.holders = kHeaderHolders}};
constexpr TableInfo kCsl{"csl", kLines, "cs", "Lines", rlk::layout, {.relations = kLineLinks, .holders = kLineHolders}};
constexpr TableInfo kCsc{"csc", kSubLines, "cs", "Sub-lines", rlk::layout,
                         {.relations = kSubLineLinks, .holders = kAddressable}};
constexpr TableInfo kCsp{"csp", kPins, "cs", "Pins", rlk::layout, {.relations = kPinLinks}};
constexpr TableInfo kCsr{"csr", kMates, "cs", "Mates", rlk::layout, {.relations = kMateLinks, .holders = kMateHolders}};
constexpr TableInfo kCsa{"csa", kAddresses, "cs", "Addresses", rln::layout, {.relations = kAddressLinks}};
constexpr TableInfo kCsv{"csv", kValues, "cs", "Values", rln::layout, {.relations = kValueLinks}};
}  // namespace relations_detail

class LinkedTables : public TableOwner {
 public:
  LinkedTables() : TableOwner("cs", layers_), substitute_(moduleIndex("cs"), *this) {}
  struct Heard {
    int16_t file;
    int32_t recNo;
    int16_t stage;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
  // The before-delete stage of this record aborts the transaction.
  std::pair<int16_t, int32_t> refuseDelete{0, 0};
  int32_t WHENDISPATCHER(int16_t file, int16_t stage) override {
    heard.push_back({file, ZFGETRECNO(file), stage});
    if (stage == kStageBeforeDelete && refuseDelete == std::pair(file, ZFGETRECNO(file)))
      TRABORT(file, "Refused by the test", kErrorRefused);
    return 0;
  }
  static TableLayer& layer(int16_t file) {
    using namespace relations_detail;
    static TableLayer addresses{kCsa, {.recNoComponent = -2}}, subLines{kCsc, {.recNoComponent = -2}},
        headers{kCsh, {.recNoComponent = -2}}, lines{kCsl, {.recNoComponent = -2}},
        pins{kCsp, {.recNoComponent = -2}}, mates{kCsr, {.recNoComponent = -2}},
        values{kCsv, {.recNoComponent = -2}};
    TableLayer* const all[] = {&addresses, &subLines, &headers, &lines, &pins, &mates, &values};
    return *all[file - kAddresses];
  }

 private:
  TableLayer* const layers_[7] = {&layer(13), &layer(14), &layer(15), &layer(16), &layer(17), &layer(18), &layer(19)};
  ModuleSubstitute substitute_;
};

class RelationsDataSet : public LsnDataSet {
 protected:
  static constexpr int16_t kTables[] = {kAddresses, kSubLines, kHeaders, kLines, kPins, kMates, kValues};
  void SetUp() override {
    LsnDataSet::SetUp();
    for (int16_t file : kTables) {
      ZFPUTNAME(file, systemPath(folder_ + "/corvanecs") + "\\!" + ZFLABEL(file));
      ZFREMEMBERPATH(file);
      zfCreateThis(file);
      ASSERT_EQ(errorCode(), 0) << file;
      ASSERT_EQ(ZFOPEN(file), 0) << file;
    }
  }
  void TearDown() override {
    while (TRCOMMITTED(0) != 0) TREND(1, 0);
    for (int16_t file : kTables)
      while (ZFISOPEN(file) != 0) ZFCLOSE(file);
    LsnDataSet::TearDown();
  }

  // Stores a record straight through the owner: a header, or a holder linked to
  // Donor (for csa and csv, Kind names the donor table or type).
  void header(int32_t recNo, std::string_view name = "H", uint8_t site = 1) {
    zfClearRecordThis(kHeaders, 0);
    auto& r = LinkedTables::layer(kHeaders).record<rlh::Record>();
    r.RecNo = recNo;
    r.Name = name;
    storeBuffer(kHeaders, site);
  }
  void holder(int16_t file, int32_t recNo, int32_t donor, std::string_view kind = {}, int32_t other = 0) {
    zfClearRecordThis(file, 0);
    if (file == kAddresses || file == kValues) {
      auto& r = LinkedTables::layer(file).record<rln::Record>();
      r.RecNo = recNo;
      r.Kind = kind;
      r.Donor = donor;
    } else {
      auto& r = LinkedTables::layer(file).record<rlk::Record>();
      r.RecNo = recNo;
      r.Donor = donor;
      r.Other = other;
    }
    storeBuffer(file, 1);
  }
  static void storeBuffer(int16_t file, uint8_t site) {
    zfPutWriteMark(file, 0, 0, 0, site);
    ZFADDTHIS(file);
    ASSERT_EQ(errorCode(), 0) << file;
  }
  static bool exists(int16_t file, int32_t recNo) { return ZFRECORDEXISTS(file, recNo) != 0; }
  static int32_t donorOf(int16_t file, int32_t recNo) {
    ZFPUSH(file, 0);
    ZFPUTRECNO(file, recNo);
    const int32_t donor = ZFGET(file, 1, 1, 1) == 0 ? LSGETFK(file, file == kAddresses ? "Owner" : "Value") : -1;
    ZFPOP(file, 0);
    return donor;
  }
  static int32_t remaining(int16_t file) { return ZFRECORDS(file, 0); }

  LinkedTables tables_;
};

}  // namespace corvane::zf_test
