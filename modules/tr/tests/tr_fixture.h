// A data set of the transaction system's tables in a temporary folder, with the
// station folder (its registry values) beside it, for the tests of this PC's
// identity, its locks and its clock check.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "modules/as/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/core/station_folder.h"
#include "runtime/threads/threads.h"

namespace corvane::testing {

inline constexpr int16_t kTrTables[] = {kTreFile, kTrsFile, kTrwFile, kTrxFile, kRegistryFile};

class TrDataSet : public ::testing::Test {
 public:
  static void nameTables(const std::string& folder) {
    for (const int16_t file : kTrTables) ZFPUTNAME(file, systemPath(folder + "/corvane" + ZFLABEL(file)));
  }

 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-trid-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    savedStationFolder_ = stationFolder();
    setStationFolder(folder_);
    zf_glob.ZFREGISTRYPATH = systemPath(folder_ + "/corvanezfr");
    onThread([this] {
      nameTables(folder_);
      for (const int16_t file : kTrTables) {
        zfCreateThis(file);
        ASSERT_EQ(errorCode(), 0) << file;
      }
    });
    tr_glob = TrGlob{};
    tr_glob.trEnableMultiSite = 1;
    as_glob.asRespondTicks = 1;
  }
  void TearDown() override {
    tr_glob = TrGlob{};
    as_glob = AsGlob{};
    zf_glob.ZFREGISTRYPATH.clear();
    setStationFolder(savedStationFolder_);
    std::filesystem::remove_all(folder_);
  }

  // Runs Body on this thread made a procedure thread for the time; the tables
  // it opened close with it.
  static void onThread(const std::function<void()>& body) {
    ASSERT_NE(adoptThread(), 0);
    body();
    for (const int16_t file : kTrTables) ZFCLOSETHIS(file);
    leaveThread();
  }
  // Adds a record to a table outside any transaction.
  template <class Record>
  static void add(int16_t file, const std::function<void(Record&)>& fill) {
    onThread([&] {
      ZFOPENTHIS(file, 0x42);
      zfClearRecordThis(file, 0);
      fill(trLayer(file).record<Record>());
      ZFADDTHIS(file);
      EXPECT_EQ(errorCode(), 0);
    });
  }
  static int32_t records(int16_t file) {
    int32_t count = 0;
    onThread([&] {
      ZFOPENTHIS(file, 0x42);
      count = ZFRECORDS(file, 0);
    });
    return count;
  }

  std::string folder_;
  std::filesystem::path savedStationFolder_;
};

}  // namespace corvane::testing
