// A data set in a temporary folder with gx's five tables created and open on
// the test's thread, each record buffer cleared.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane::testing {

// The five tables made in a new temporary folder and opened on the calling thread.
class GxDataSet {
 public:
  static constexpr int16_t kFiles[] = {kGxbFile, kGxhFile, kGxlFile, kGxmFile, kGxwFile};

  void open() {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-gx-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    for (const int16_t file : kFiles) {
      ZFPUTNAME(file, systemPath(folder_ + "/corvane" + ZFLABEL(file)));
      zfCreateThis(file);
      ASSERT_EQ(errorCode(), 0);
      ZFOPENTHIS(file, 0x42);
      ASSERT_EQ(errorCode(), 0);
      zfClearRecordThis(file, 0);
    }
  }
  void close() {
    for (const int16_t file : kFiles) ZFCLOSETHIS(file);
    std::filesystem::remove_all(folder_);
  }

  std::string folder_;
};

class GxTables : public ::testing::Test, protected GxDataSet {
 protected:
  void SetUp() override {
    ASSERT_NE(adoptThread(), 0);  // a procedure thread, as transactions need
    open();
  }
  void TearDown() override {
    close();
    leaveThread();
  }

  static gxb::Record& gxbRecord() { return gxLayer(kGxbFile)->record<gxb::Record>(); }
  static gxh::Record& gxhRecord() { return gxLayer(kGxhFile)->record<gxh::Record>(); }
  static gxl::Record& gxlRecord() { return gxLayer(kGxlFile)->record<gxl::Record>(); }
  static gxm::Record& gxmRecord() { return gxLayer(kGxmFile)->record<gxm::Record>(); }
  static gxw::Record& gxwRecord() { return gxLayer(kGxwFile)->record<gxw::Record>(); }

  // Adds the buffer as it stands with the next record number of the table.
  int32_t add(int16_t file) {
    ZFPUTRECNO(file, ++lastRecNo_);
    ZFADDTHIS(file);
    return errorCode();
  }
  // Numbers the buffer as a new record (MakeRecord) and adds it.
  int32_t reserve(int16_t file) {
    ZFPUTRECNO(file, ++lastRecNo_);
    zfMakeRecordThis(file);
    ZFADDTHIS(file);
    return errorCode();
  }

  int32_t lastRecNo_ = 0;
};

}  // namespace corvane::testing
