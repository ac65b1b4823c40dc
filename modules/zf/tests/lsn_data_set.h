// A data set in a temporary folder whose serial-number table lsn is read and
// written through the file system, with a recording owner in ls's place: its
// update trigger notes every stage and answers what the test set for it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "modules/common/module_list.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/ls/ls.h"
#include "modules/ls/tables/lsn.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane::zf_test {

inline constexpr int16_t kLsn = lsn::kFile;

class LsnOwner : public TableOwner {
 public:
  LsnOwner() : TableOwner("ls", layers_), substitute_(moduleIndex("ls"), *this) {}
  std::vector<int16_t> stages;
  std::map<int16_t, int32_t> replies;
  int32_t WHENDISPATCHER(int16_t /*file*/, int16_t stage) override {
    stages.push_back(stage);
    return replies[stage];
  }

 private:
  TableLayer* const layers_[1] = {&lsnLayer()};
  ModuleSubstitute substitute_;
};

class LsnDataSet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(adoptThread(), 0);
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-lsn-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    zf_glob.ZFREGISTRYPATH = systemPath(folder_ + "/corvanezfr");
    ZFPUTNAME(kRegistryFile, zf_glob.ZFREGISTRYPATH);
    zfCreateThis(kRegistryFile);
    ASSERT_EQ(errorCode(), 0);
    ZFPUTNAME(kLsn, systemPath(folder_ + "/corvanelsn") + "\\!lsn");
    ZFREMEMBERPATH(kLsn);
    zfCreateThis(kLsn);
    ASSERT_EQ(errorCode(), 0);
    tr_glob.trEnableMultiSite = 0;
    trSetSite(1);
    lsForgetRecNos();
    ASSERT_EQ(ZFOPEN(kLsn), 0);
    gxClearShownErrors();
    shown_.reset();
  }
  void TearDown() override {
    while (TRCOMMITTED(0) != 0) TREND(1, 0);
    while (ZFISOPEN(kLsn) != 0) ZFCLOSE(kLsn);
    ZFCLOSETIGHTALL(1);
    for (int16_t file = 1; file <= kLastTable; ++file) zfStats(file) = {};
    zfDropDescriptions(0, 0);
    zf_glob = ZfGlob{};
    tr_glob = TrGlob{};
    trSetSite(0);
    std::filesystem::remove_all(folder_);
    leaveThread();
  }

  static lsn::Record& buffer() { return lsnLayer().record<lsn::Record>(); }
  // Fills the buffer with a record of the series (centre, site 1, label).
  static void fill(int32_t recNo, uint8_t centre, std::string_view label, int32_t serial, int32_t range = 0) {
    zfClearRecordThis(kLsn, 0);
    buffer().RecNo = recNo;
    buffer().Centre = centre;
    buffer().Site = 1;
    buffer().File = label;
    buffer().Serial = serial;
    buffer().Range = range;
  }
  // Adds the record straight through the owner, outside any transaction.
  static void store(int32_t recNo, uint8_t centre, std::string_view label, int32_t serial, int32_t range = 0,
                    uint8_t site = 1) {
    fill(recNo, centre, label, serial, range);
    zfPutWriteMark(kLsn, 0, 0, 0, site);
    ZFADDTHIS(kLsn);
    ASSERT_EQ(errorCode(), 0) << recNo;
  }
  std::vector<testing::ShownError> errors() const { return shown_.errors(); }

  std::string folder_;
  LsnOwner owner_;
  testing::ShownDialogs shown_;
};

}  // namespace corvane::zf_test
