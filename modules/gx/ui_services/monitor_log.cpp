// The monitor log file: its levels, its line header and the three kinds of line.
#include "modules/gx/ui_services/monitor_log.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <string>

#include "modules/gx/data/paths.h"
#include "modules/gx/display_file.h"
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/tr/tr.h"
#include "modules/zd/zd.h"
#include "modules/zf/zf.h"
#include "modules/zt/scheduling.h"
#include "runtime/core/calendar.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr std::size_t kLineSize = 2048;
constexpr std::size_t kPathSize = 512;
constexpr std::size_t kStationShown = 7;

// The log's state: read and changed under numbered lock 1.
struct MonitorLog {
  std::FILE* file = nullptr;
  int32_t depth = 0;
  std::string path;
};
MonitorLog& monitorLog() {
  static MonitorLog log;
  return log;
}

std::string settingFile() { return std::string(clip(gx_glob.gxMonitorLogFile.view())); }

std::string header() {
  std::string station = TRSTATION().substr(0, kStationShown);
  station.resize(kStationShown, ' ');
  return fmt::format("[{} ({}) {} {}]", station, threadNumber(), clip(formatPicture(today(), "d5b")),
                     clip(formatPicture(clockNow(), "t4b")));
}

// The line as written: trailing blanks removed, control characters shown as
// ".", at most 2,048 characters.
std::string cleanLine(std::string_view text) {
  std::string line(clip(utf8Cut(text, kLineSize)));
  for (char& c : line)
    if (static_cast<unsigned char>(c) < ' ') c = '.';
  return line;
}

}  // namespace

int32_t gxMonitorLogDepth() { return monitorLog().depth; }

void gxMonitorLogLine(std::string_view text) {
  const std::string line = cleanLine(text);
  ZDLOGTRACE("gxMonitorLogLine", line);
  ZTCSWAIT(1, true);
  MonitorLog& log = monitorLog();
  if (log.depth > 0 && log.file) {
    std::fwrite(line.data(), 1, line.size(), log.file);
    std::fputs("\r\n", log.file);
    if (gx_glob.gxMonitorLogSafe) std::fflush(log.file);
  }
  ZTCSRELEASE(1, true);
}

void gxMonitorLogPlain(std::string_view text) { gxMonitorLogLine(header() + std::string(text)); }

void gxMonitorLogFoldOpen(std::string_view text) { gxMonitorLogLine("!{{{  " + header() + std::string(text)); }

void gxMonitorLogFoldClose() { gxMonitorLogLine("!}}}"); }

void GXMONITORLOGON(std::string_view fileName) {
  ZTCSWAIT(1, true);
  MonitorLog& log = monitorLog();
  if (log.depth > 0) {
    ++log.depth;
    gxMonitorLogFoldOpen("LOG_ON:");
    ZTCSRELEASE(1, true);
    return;
  }
  const std::string name = clip(fileName).empty() ? settingFile() : std::string(clip(fileName));
  const std::string full(utf8Cut(ZFMAKEPATH(name), kPathSize));
  const std::optional<std::string> host = hostPath(full);
  std::FILE* file = host ? std::fopen(host->c_str(), "wb+") : nullptr;
  if (!file) {
    const int32_t code = errno != 0 ? errno : 2;
    ZTCSRELEASE(1, true);
    GXDISPLAYERROR(0, fmt::format("gxMonitorLogOn: Cannot create [{}]", full), code);
    return;
  }
  log.file = file;
  log.path = full;
  log.depth = 1;
  gxMonitorLogFoldOpen("LOG_ON:" + full);
  ZTCSRELEASE(1, true);
}

void GXMONITORLOGOFF() {
  ZTCSWAIT(1, true);
  MonitorLog& log = monitorLog();
  if (log.depth > 0) {
    gxMonitorLogFoldClose();
    if (--log.depth == 0) {
      std::fclose(log.file);
      log.file = nullptr;
    } else {
      std::fflush(log.file);
    }
  }
  ZTCSRELEASE(1, true);
}

void GXMONITORLOGSHOW(std::string_view fileName) {
  std::string name = clip(fileName).empty() ? settingFile() : std::string(clip(fileName));
  GXDISPLAYFILE(name);
}

int32_t GXMONITORLOGEMPTY(std::string_view fileName) {
  if (gxMonitorLogDepth() > 0)
    return GXDISPLAYERROR(0, "gxMonitorLogEmpty: Cannot empty the log while logging is on", kErrorRefused);
  const std::string name = clip(fileName).empty() ? settingFile() : std::string(clip(fileName));
  if (const std::optional<std::string> host = hostPath(name)) {
    std::error_code error;
    std::filesystem::remove(*host, error);
  }
  return 0;
}

}  // namespace corvane
