// A live data set and a boot data set holding vds and vdi, the boot one made by
// the defaults boot from the generated declaration files, and helpers to write
// and read settings of the type Int.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "modules/as/glob.h"
#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/glob.h"
#include "modules/vd/defaults/boot_data.h"
#include "modules/vd/vd.h"
#include "modules/zf/thread_files.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane::vd_test {

inline constexpr int16_t kAsu = 7, kAsw = 8, kCsh = 15, kTrs = 113, kTrw = 115;
// Three settings of the type Int whose system value is 0.
inline constexpr std::string_view kA = "asLoginMaxTries", kB = "asLoginTicks", kC = "asMaxHiddenTicks";

// Stands in the as module's place and records the settings it is told of.
class RecordingAs : public Module {
 public:
  RecordingAs() : Module("as"), substitute_(1, *this) {}
  void DEFAULTCHANGED(int16_t settingNo) override { told.push_back(settingNo); }
  std::vector<int16_t> told;

 private:
  ModuleSubstitute substitute_;
};

class Defaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    template_ = makeFolder("corvane-vd-template-XXXXXX");
    std::filesystem::create_directories(template_ + "/live");
    std::filesystem::create_directories(template_ + "/boot");
    ASSERT_NE(adoptThread(), 0);
    // The boot data set: made by the boot, as a new data set's build makes it.
    useFolders(template_ + "/boot", template_ + "/boot");
    createTables(template_ + "/boot");
    vdBootDefaults();
    closeAll();
    // The live data set starts as a copy of it.
    std::filesystem::remove_all(template_ + "/live");
    std::filesystem::copy(template_ + "/boot", template_ + "/live", std::filesystem::copy_options::recursive);
    vdSetFileAccess({});
    leaveThread();
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(template_); }

  void SetUp() override {
    folder_ = makeFolder("corvane-vd-XXXXXX");
    std::filesystem::copy(template_, folder_, std::filesystem::copy_options::recursive);
    ASSERT_NE(adoptThread(), 0);
    tr_glob = TrGlob{};
    tr_glob.trEnableMultiSite = 0;
    as_glob = AsGlob{};
    resetLevels();
    useFolders(folder_ + "/live", folder_ + "/boot");
  }
  void TearDown() override {
    closeAll();
    vdSetFileAccess({});
    resetLevels();
    leaveThread();
    std::filesystem::remove_all(folder_);
  }

  static std::string makeFolder(const char* pattern) {
    std::string folder = (std::filesystem::temp_directory_path() / pattern).string();
    if (mkdtemp(folder.data()) == nullptr) return {};
    return folder;
  }
  static std::string tablePath(const std::string& folder, int16_t file) {
    return systemPath(folder + "/corvane" + ZFLABEL(file));
  }
  static void createTables(const std::string& folder) {
    std::ofstream(folder + "/corvane.tcf").put('\0');
    for (const int16_t file : {kVdiFile, kVdsFile}) {
      ZFPUTNAME(file, tablePath(folder, file));
      zfCreateThis(file);
    }
  }
  // Opens of the default tables straight on their files, counted and nested
  // like the file system's (a nested open saves the table's state).
  static void useFolders(const std::string& live, const std::string& boot) {
    vdSetFileAccess({[live, boot](int16_t file, bool inBoot) {
                       ZfOpenEntry& open = zfOpenState(file);
                       if (open.OPENCOUNT > 0) {
                         zfPushState(file, 0);
                         ++open.OPENCOUNT;
                         return int32_t{0};
                       }
                       ZFPUTNAME(file, tablePath(inBoot ? boot : live, file));
                       ZFOPENTHIS(file, 0x42);
                       if (errorCode() != 0) return errorCode();
                       open.OPENCOUNT = 1;
                       open.OPENED = 1;
                       return int32_t{0};
                     },
                     [](int16_t file, bool) {
                       ZfOpenEntry& open = zfOpenState(file);
                       if (open.OPENCOUNT == 0) return;
                       if (--open.OPENCOUNT > 0) zfPopState(file, 0);
                       else {
                         ZFCLOSETHIS(file);
                         open.OPENED = 0;
                       }
                     }});
  }
  static void closeAll() {
    for (const int16_t file : {kVdiFile, kVdsFile})
      while (zfOpenState(file).OPENCOUNT > 0) vdClose(file);
  }
  static void resetLevels() {
    vdLoadInstance = 0;
    vdLoadList.clear();
    vdValueStack.clear();
    vdValueInstance.fill(0);
    vdValueOwnerFile.fill(0);
    vdValueOwnerRec.fill(0);
    zx_glob.ZXFASTSTART = 0;
  }

  // ---- Settings of the type Int
  static std::string packedInt(int32_t value) {
    std::string packed(4, '\0');
    std::memcpy(packed.data(), &value, 4);
    return packed;
  }
  static int32_t valueOf(std::string_view name) {
    std::string value(4, ' ');
    VDGETVALUE(VDNUMBER(name), value);
    int32_t out = 0;
    std::memcpy(&out, value.data(), 4);
    return out;
  }
  // Adds an instance default without triggers.
  void addOverride(int16_t ownerFile, int32_t ownerRec, std::string_view name, int32_t value) {
    ASSERT_EQ(vdOpen(kVdiFile), 0);
    const int32_t recNo = vdNextRecNo(kVdiFile);
    vdClearRecord(kVdiFile);
    vdi::Record& vdi = vdiRecord();
    vdi.RecNo = recNo;
    vdi.File = ZFLABEL(ownerFile);
    vdi.Rec = ownerRec;
    vdi.Name = name;
    vdi.Type = "Int";
    vdPutRecordValue(kVdiFile, packedInt(value));
    ZFADDTHIS(kVdiFile);
    EXPECT_EQ(errorCode(), 0);
    vdClose(kVdiFile);
  }
  // The start of a station: site 1 and station 2, with overrides of the site
  // (A 10) and of customers 100 (C 32) and 200 (B 41) in the data set.
  void startStation() {
    addOverride(kTrs, 1, kA, 10);
    addOverride(kCsh, 100, kC, 32);
    addOverride(kCsh, 200, kB, 41);
    tr_glob.trSiteRecNo = 1;
    tr_glob.trStationRecNo = 2;
    ASSERT_TRUE(VDSYSTEMLOAD(0));
  }
  // Reads the vds record of the setting into the buffer (the table left open).
  static bool readDefault(std::string_view name, int16_t file = kVdsFile) {
    if (vdOpen(file) != 0) return false;
    vdClearRecord(kVdsFile);
    vdsRecord().Name = name;
    ZFGETTHIS(kVdsFile, vds::NameKey);
    return errorCode() == 0;
  }

  static inline std::string template_;
  std::string folder_;
};

}  // namespace corvane::vd_test
