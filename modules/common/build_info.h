// What the build stamps into every module: release, build number, date and time.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

struct BuildInfo {
  int major;
  int minor;
  int16_t number;
  int32_t date;                 // day number of the build
  int32_t time;                 // clock of the build
  std::string_view dateText;    // dd/mm/yy
  std::string_view timeText;    // hh:mm:ss
  std::string_view stamp;       // 17 digits: yyyymmddhhmmss and milliseconds
};

const BuildInfo& buildInfo();

}  // namespace corvane
