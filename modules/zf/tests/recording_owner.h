// A module that records every table hook that reaches it, put in the place of a
// real owner (rs, owner of 83 to 90) or of the upgrade system for a test's lifetime.
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "modules/common/module.h"
#include "modules/common/module_list.h"

namespace corvane::zf_test {

class RecordingOwner : public Module {
 public:
  explicit RecordingOwner(std::string_view id = "rs") : Module(id), substitute_(moduleIndex(id), *this) {}

  std::vector<std::string> calls;
  std::string mark = std::string(12, '\0');
  uint8_t site = 0;
  std::string keyAnswer;

  int32_t ZFFILEDO(int16_t file, int16_t op, int16_t arg) override {
    calls.push_back(fmt::format("ZFFILEDO {} {} {}", file, op, arg));
    return op == 21 ? 73 : op == 23 ? 0 : op == 30 ? 5 : op == 22 ? 12 : 0;
  }
  int32_t ZUOLDFILEDO(int16_t file, int16_t op, int16_t arg) override {
    calls.push_back(fmt::format("ZUOLDFILEDO {} {} {}", file, op, arg));
    return 7;
  }
  std::string ZFKEYDO(int16_t op, int16_t file, int16_t key, int16_t field) override {
    calls.push_back(fmt::format("ZFKEYDO {} {} {} {}", op, file, key, field));
    return keyAnswer;
  }
  void ZFPUTWRITEMARK(int16_t file, std::string_view newMark, uint8_t newSite) override {
    calls.push_back(fmt::format("ZFPUTWRITEMARK {}", file));
    mark = newMark;
    site = newSite;
  }
  void ZFGETWRITEMARK(int16_t file, std::string& out, uint8_t& outSite) override {
    calls.push_back(fmt::format("ZFGETWRITEMARK {}", file));
    out = mark;
    outSite = site;
  }
  std::string ZFGETNAME(int16_t /*file*/) override { return "data\\corvanersc   "; }
  std::string ZFRECORDNAME(int16_t file, uint8_t prefix) override {
    return fmt::format("name {} {}", file, prefix);
  }
  bool ZFCACHEPUT(int16_t /*file*/, int32_t& delta) override {
    delta += 1;
    return true;
  }
  int32_t ZFFILEPUSH(int16_t /*file*/, uint8_t mode) override { return mode; }
  int32_t WHENDISPATCHER(int16_t file, int16_t stage) override {
    calls.push_back(fmt::format("WHEN {} {}", file, stage));
    return 4;
  }
  std::string ZFFILEPOSITION(int16_t file, int16_t key) override { return fmt::format("pos {} {}", file, key); }

 private:
  ModuleSubstitute substitute_;
};

}  // namespace corvane::zf_test
