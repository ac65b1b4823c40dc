// Formatting of log records: the 18 output fields, the debugger line, the log
// file line, the names of window events and the measures inside trace texts.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>
#include <utility>

#include "modules/gx/data/dates.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/zd/event_log.h"
#include "modules/zf/zf.h"
#include "modules/zv/zv.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr uint8_t kMeasureMark = 129;
constexpr std::size_t kMeasureSize = 12;
constexpr std::size_t kDecodedSize = 256;
constexpr std::size_t kMeasureTextSize = 128;

constexpr int32_t kFirstSignal = 1025;
constexpr int32_t kLastSignal = 1088;
constexpr int32_t kSignalBase = 1024;

constexpr std::array<std::string_view, kLogFields> kHeadings{
    "Seq#:", "T#:", "Type:", "Where:", "When:", "Event:", "Focus:", "Selected:", "Accepted:", "Field:",
    "Req:", "File/Rec:", "Rsp:", "ErrorCode:", "Exit Code:", "What:", "File/Rec:", ""};

constexpr std::pair<int32_t, std::string_view> kEventNames[]{
    {1, "Accepted"}, {2, "NewSelection"}, {3, "ScrollUp"}, {4, "ScrollDown"}, {5, "PageUp"},
    {6, "PageDown"}, {7, "ScrollTop"}, {8, "ScrollBottom"}, {9, "Locate"}, {10, "MouseUp"},
    {11, "MouseIn"}, {12, "MouseOut"}, {13, "MouseMove"}, {15, "AlertKey"}, {16, "PreAlertKey"},
    {17, "Dragging"}, {18, "Drag"}, {19, "Drop"}, {20, "ScrollDrag"}, {21, "TabChanging"},
    {29, "ScrollTrack"}, {30, "ColumnResize"}, {257, "Selected"}, {513, "CloseWindow"},
    {514, "CloseDown"}, {515, "OpenWindow"}, {516, "OpenFailed"}, {517, "LoseFocus"},
    {518, "GainFocus"}, {520, "Suspend"}, {521, "Resume"}, {523, "Timer"}, {524, "DDErequest"},
    {525, "DDEadvise"}, {526, "DDEdata"}, {527, "DDEcommand"}, {528, "DDEpoke"}, {529, "DDEclosed"},
    {544, "Move"}, {545, "Size"}, {546, "Restore"}, {547, "Maximize"}, {548, "Iconize"},
    {549, "Completed"}, {560, "Moved"}, {561, "Sized"}, {562, "Restored"}, {563, "Maximized"},
    {564, "Iconized"}, {1024, "IdleSignal"}, {1089, "FileIdle"}, {1090, "Busy"}, {1092, "Sizing"},
    {1093, "Moving"}};

// The request and response codes show without a sign: -3 as "3".
std::string unsignedPicture(int32_t value) { return formatPicture(std::fabs(static_cast<double>(value)), "n_1b"); }

std::string describe(int32_t file, int32_t recNo) {
  if (file == 0) return {};  // the record names no file
  return ZFDESCRIBE(std::to_string(file), recNo, 0);
}

// The length of the UTF-8 character that starts at Text[At] when it is whole
// there; 0 when the byte does not start one.
std::size_t characterAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t size = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (size == 0 || lead > 0xF4 || at + size > text.size()) return 0;
  for (std::size_t i = 1; i < size; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  return size;
}

}  // namespace

std::string zdEventName(int32_t event) {
  for (const auto& [number, name] : kEventNames)
    if (number == event) return std::string(name);
  if (event >= kFirstSignal && event <= kLastSignal) return fmt::format("Signal:{}", event - kSignalBase);
  return fmt::format("Event:{}", event);
}

// The byte 129 marks a measure only where it does not belong to a UTF-8
// character of the text (as in "Á", C3 81).
std::string zdDecodeWhat(std::string_view what) {
  std::string result;
  std::size_t at = 0;
  while (at < what.size() && result.size() < kDecodedSize) {
    if (const std::size_t size = characterAt(what, at); size != 0) {
      result.append(what.substr(at, size));
      at += size;
      continue;
    }
    if (static_cast<unsigned char>(what[at]) != kMeasureMark) {
      result += what[at++];
      continue;
    }
    if (at + kMeasureSize >= what.size()) break;  // the text ends inside the measure
    std::string text;
    ZVFORMAT(kTypeMeasure, ValueRef::bytes(what.substr(at + 1, kMeasureSize)), text, false);
    result += clip(utf8Cut(text, kMeasureTextSize));
    at += 1 + kMeasureSize;
  }
  return std::string(utf8Cut(result, kDecodedSize));
}

ZdLogFields zdFormatRecord(const ZdLogRecord& record, int32_t baseClock, bool threadNames) {
  ZdLogFields fields;
  fields[0] = std::to_string(record.SEQUENCE);
  fields[1] = std::to_string(record.THREAD);
  // The thread's registered name; names come with the thread registry.
  if (threadNames) fields[1] += "=[]";
  fields[2] = record.type();
  fields[3] = record.where();
  fields[4] = GXDURATION(baseClock, record.WHEN);
  const std::string_view type = record.type();
  if (type == "EVNT") {
    fields[5] = zdEventName(record.longAt(zdlog::EVENT));
    fields[6] = formatPicture(record.longAt(zdlog::FOCUS), "n-_6b");
    fields[7] = formatPicture(record.longAt(zdlog::SELECTED), "n-_6b");
    fields[8] = formatPicture(record.longAt(zdlog::ACCEPTED), "n-_6b");
    fields[9] = formatPicture(record.longAt(zdlog::FIELD), "n-_6b");
  } else if (type == "NTRY") {
    fields[10] = unsignedPicture(record.longAt(zdlog::REQUEST));
    fields[11] = describe(record.longAt(zdlog::ENTRYFILE), record.longAt(zdlog::ENTRYREC));
  } else if (type == "EXIT") {
    fields[12] = unsignedPicture(record.longAt(zdlog::RESPONSE));
    fields[13] = GXERROR(record.longAt(zdlog::ERRORCODE));
    fields[14] = formatPicture(record.longAt(zdlog::EXITCODE), "n-_10b");
  } else if (type == "TRCE") {
    fields[15] = zdDecodeWhat(std::string_view(record.LOGSPACE.data() + zdlog::WHAT, zdlog::WHATSIZE));
    fields[16] = describe(record.longAt(zdlog::TRACEFILE), record.longAt(zdlog::TRACEREC));
  }
  for (std::string& field : fields) field = std::string(utf8Cut(field, kLogFieldWidth));
  return fields;
}

std::string zdDebugLine(const ZdLogFields& fields) {
  std::string line = "Corvane:";
  for (std::size_t i = 0; i < kLogFields; ++i) {
    const std::string_view value = clip(fields[i]);
    if (!value.empty()) line.append(kHeadings[i]).append(value);
    line += ',';
  }
  return line;
}

// Fields without trailing blanks; a field holding a comma, a quote or a line
// break is quoted, its quotes doubled.
std::string zdFileLine(const ZdLogFields& fields) {
  std::string line;
  for (std::size_t i = 0; i < kLogFields; ++i) {
    if (i > 0) line += ',';
    const std::string_view value = clip(fields[i]);
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
      line.append(value);
      continue;
    }
    line += '"';
    for (const char c : value) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

}  // namespace corvane
