// Formatting of log records: the 18 output fields, the debugger line, the log
// file line, the names of window events and the measures inside trace texts.
#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <utility>

#include "modules/gx/errors.h"
#include "modules/zd/event_log.h"
#include "modules/zf/zf.h"
#include "modules/zv/zv.h"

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

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string cut(std::string_view text, std::size_t size) {
  if (text.size() <= size) return std::string(text);
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  return std::string(text.substr(0, size));
}

// A number in a picture of Width digits: right-aligned, with a leading minus
// only where the picture has one, blank for zero with "b", and filled with "#"
// when it does not fit.
std::string pictured(int32_t value, int width, bool minus, bool blankZero) {
  const auto size = static_cast<std::size_t>(width);
  if (value == 0 && blankZero) return std::string(size, ' ');
  const int64_t shown = (value < 0 && !minus) ? -static_cast<int64_t>(value) : value;
  const std::string digits = std::to_string(shown);
  if (digits.size() > size) return std::string(size, '#');
  return std::string(size - digits.size(), ' ') + digits;
}

// The signed time from Start to End: the sign (blank when End is later), the
// whole seconds as "hh:mm:ss" (blank for less than a hundredth), a point and the hundredths.
std::string duration(int32_t start, int32_t end) {
  const bool forward = start < end;
  const int64_t d = forward ? static_cast<int64_t>(end) - start : static_cast<int64_t>(start) - end;
  std::string time(8, ' ');
  int64_t readBack = 0;
  if (d != 0) {
    const int64_t seconds = (d - 1) / 100;
    time = fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
    readBack = seconds * 100 + 1;
  }
  return fmt::format("{}{}.{:02}", forward ? ' ' : '-', time, d - readBack);
}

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
    ZVFORMAT(kMeasureLType, AnyValue(what.substr(at + 1, kMeasureSize)), text, false);
    result += trimRight(cut(text, kMeasureTextSize));
    at += 1 + kMeasureSize;
  }
  return cut(result, kDecodedSize);
}

ZdLogFields zdFormatRecord(const ZdLogRecord& record, int32_t baseClock, bool threadNames) {
  ZdLogFields fields;
  fields[0] = std::to_string(record.SEQUENCE);
  fields[1] = std::to_string(record.THREAD);
  // The thread's registered name; names come with the thread registry.
  if (threadNames) fields[1] += "=[]";
  fields[2] = record.type();
  fields[3] = record.where();
  fields[4] = duration(baseClock, record.WHEN);
  const std::string_view type = record.type();
  if (type == "EVNT") {
    fields[5] = zdEventName(record.longAt(zdlog::EVENT));
    fields[6] = pictured(record.longAt(zdlog::FOCUS), 6, true, true);
    fields[7] = pictured(record.longAt(zdlog::SELECTED), 6, true, true);
    fields[8] = pictured(record.longAt(zdlog::ACCEPTED), 6, true, true);
    fields[9] = pictured(record.longAt(zdlog::FIELD), 6, true, true);
  } else if (type == "NTRY") {
    fields[10] = pictured(record.longAt(zdlog::REQUEST), 1, false, true);
    fields[11] = describe(record.longAt(zdlog::ENTRYFILE), record.longAt(zdlog::ENTRYREC));
  } else if (type == "EXIT") {
    fields[12] = pictured(record.longAt(zdlog::RESPONSE), 1, false, true);
    fields[13] = GXERROR(record.longAt(zdlog::ERRORCODE));
    fields[14] = pictured(record.longAt(zdlog::EXITCODE), 10, true, true);
  } else if (type == "TRCE") {
    fields[15] = zdDecodeWhat(std::string_view(record.LOGSPACE.data() + zdlog::WHAT, zdlog::WHATSIZE));
    fields[16] = describe(record.longAt(zdlog::TRACEFILE), record.longAt(zdlog::TRACEREC));
  }
  for (std::string& field : fields) field = cut(field, kLogFieldWidth);
  return fields;
}

std::string zdDebugLine(const ZdLogFields& fields) {
  std::string line = "Corvane:";
  for (std::size_t i = 0; i < kLogFields; ++i) {
    const std::string_view value = trimRight(fields[i]);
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
    const std::string_view value = trimRight(fields[i]);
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
