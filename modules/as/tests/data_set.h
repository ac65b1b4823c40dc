// A data set in a folder of its own with some of the access-security tables
// created and open, for the tests that read and write records.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "modules/as/tables.h"
#include "modules/gx/data/paths.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane::as_test {

class AsDataSet : public ::testing::Test {
 protected:
  // Creates and opens the tables; call from SetUp.
  void open(std::initializer_list<int16_t> files) {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-as-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    for (const int16_t file : files) {
      ZFPUTNAME(file, systemPath(folder_ + "/corvane" + ZFLABEL(file)));
      zfCreateThis(file);
      ASSERT_EQ(errorCode(), 0) << ZFLABEL(file);
      ZFOPENTHIS(file, 0x42);
      ASSERT_EQ(errorCode(), 0) << ZFLABEL(file);
      files_.push_back(file);
    }
  }
  void TearDown() override {
    for (const int16_t file : files_) ZFCLOSETHIS(file);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // Adds the buffer of a table as it stands: 0 or the store's code.
  static int32_t addThis(int16_t file) {
    ZFADDTHIS(file);
    return errorCode();
  }

  std::string folder_;
  std::vector<int16_t> files_;
};

}  // namespace corvane::as_test
