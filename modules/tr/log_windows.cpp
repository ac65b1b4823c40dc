// The windows of the exchange between sites: Put Changes writes this site's
// change log and offers it to the user's desktop; Get Changes lists the logs of
// the log folder, merges and removes them.
#include "modules/tr/glob.h"
#include "modules/tr/exchange.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "modules/gx/gx.h"
#include "modules/tr/tables.h"
#include "modules/tr/tr.h"
#include "modules/vd/windows/vd_windows.h"
#include "modules/zf/zf.h"
#include "modules/zt/scheduling.h"
#include "runtime/core/last_error.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {

namespace {

constexpr std::string_view kFreeze = "This site will 'freeze' during this operaion.";

// The host path of a file of the log folder.
std::optional<std::string> logHostPath(std::string_view name) {
  return hostPath(ZFPHYSICALNAME(trLogFolder() + std::string(name)));
}

// Offers the log just written for download, so the user can carry it to the
// other sites.
void offerLog(const std::vector<std::string>& before) {
  for (const std::string& name : trLogFiles()) {
    if (std::find(before.begin(), before.end(), name) != before.end()) continue;
    if (const std::optional<std::string> host = logHostPath(name))
      requestDesktopAction({DesktopAction::Kind::Download, *host, name, {}});
  }
}

// Adds the lines of text as the controls Prefix1, Prefix2, ...
void addLines(Window& window, std::string_view prefix, std::initializer_list<std::string_view> lines) {
  int n = 0;
  for (const std::string_view line : lines) window.add(ControlKind::String, fmt::format("{}{}", prefix, ++n), std::string(line));
}

}  // namespace

void trSendLog() {
  Window window("Put Changes");
  window.helpKeyword = "~trSendLog";
  addLines(window, "?Text", {"This operation will generate a 'log' file that contains",
                             "all the file changes that have been made at this site",
                             "since the last time you ran this operation. This can",
                             "then be transferred to other sites for 'merging'."});
  addLines(window, "?Warning", {"WARNING:", "This operation may take some time.",
                                "While it is running no station at this site will be able to do anything."});
  const int start = window.add(ControlKind::Button, "?Start", "&Start");
  const int close = window.add(ControlKind::Button, "?Close", "&Close");
  const int defaults = window.add(ControlKind::Button, "?Defaults", "&Defaults");

  const GxOwnLoop running(window);
  window.select(start);
  while (window.accept()) {
    if (!ZTTHREADACCEPT()) continue;
    const Event& event = window.event();
    if (event.code != event::kAccepted) continue;
    if (event.control == start) {
      if (!GXCONFIRM("Generate the transaction log now?")) continue;
      const std::vector<std::string> before = trLogFiles();
      if (TRPUTCHANGES() == 1) offerLog(before);
      window.breakLoop();
    } else if (event.control == close) {
      window.breakLoop();
    } else if (event.control == defaults) {
      VDMODULEEDIT("tr");
    }
  }
}

namespace {

// One log of the Get Changes list.
struct LogEntry {
  TrLogSummary summary;
  std::string siteName;
  bool candidate = false;  // the "X" mark: likely still to be merged
  uint8_t mergedKey() const { return candidate ? 1 : 2; }
};

std::string siteNameOf(uint8_t site) {
  if (ZFOPEN(kTrsFile) != 0) return {};
  trs::Record& trs = trLayer(kTrsFile).record<trs::Record>();
  zfClearRecordThis(kTrsFile, 0);
  trs.Site = site;
  std::string name;
  if (ZFGET(kTrsFile, trs::SiteKey, 0, 0) == 0) name = std::string(clip(trs.Name.view()));
  ZFCLOSE(kTrsFile);
  return name;
}

// The logs of the folder that can be read, marked against the transfer records;
// nothing when trt cannot be opened.
std::vector<LogEntry> readLogs() {
  std::vector<LogEntry> entries;
  if (ZFOPEN(kTrtFile) != 0) return entries;
  trt::Record& trt = trLayer(kTrtFile).record<trt::Record>();
  for (const std::string& name : trLogFiles()) {
    LogEntry entry;
    if (trReadLogSummary(name, entry.summary) != 0) continue;
    const TrLogSummary& log = entry.summary;
    if (log.site != TRSITE()) {
      zfClearRecordThis(kTrtFile, 0);
      trt.LocalSite = TRSITE();
      trt.RemoteSite = log.site;
      const bool known = ZFGET(kTrtFile, trt::SiteKey, 0, 0) == 0;
      entry.candidate = !known || std::tie(log.startDate, log.startTime) > std::tie(trt.MergeDate, trt.MergeTime);
    }
    entries.push_back(std::move(entry));
  }
  ZFCLOSE(kTrtFile);
  for (LogEntry& entry : entries) entry.siteName = siteNameOf(entry.summary.site);
  std::sort(entries.begin(), entries.end(), [](const LogEntry& a, const LogEntry& b) {
    return std::tuple(a.mergedKey(), a.summary.startDate, a.summary.startTime, a.summary.site) <
           std::tuple(b.mergedKey(), b.summary.startDate, b.summary.startTime, b.summary.site);
  });
  return entries;
}

std::string whenText(int32_t date, int32_t clock) {
  return formatPicture(date, "d5b") + " " + formatPicture(clock, "t4b");
}

// Get Changes' Start: the questions, then the merge. True when it merged.
bool startMerge(const LogEntry& entry) {
  const std::string& name = entry.summary.name;
  if (entry.summary.site == TRSITE() &&
      !GXCONFIRM(fmt::format("WARNING:\nThis file was generated by this site.\nMerging it back in now will cause "
                             "duplicate record errors.\n\nAre you sure you want to merge file changes from {}?\n\n{}",
                             name, kFreeze)))
    return false;
  if (!GXCONFIRM(fmt::format("Merge file changes from {}?\n\n{}", name, kFreeze))) return false;
  if (!entry.candidate &&
      !GXCONFIRM(fmt::format("The {} file has already been merged once.\nAre you sure you want to do it again?", name),
                 "Already Merged"))
    return false;
  const TrLogSummary& log = entry.summary;
  trMergeLog(name, log.startDate, log.startTime, log.endDate, log.endTime);
  return true;
}

// Get Changes' Remove: the questions, then the file goes. True when it went.
bool removeLog(const LogEntry& entry) {
  const std::string& name = entry.summary.name;
  if (!GXCONFIRM("Remove the " + name + " file?", "Remove Merge File")) return false;
  if (entry.summary.site == TRSITE() &&
      !GXCONFIRM("This file should only be removed after you have transferred it to your other sites.\n"
                 "Are you sure you want to remove this file?"))
    return false;
  const std::optional<std::string> host = logHostPath(name);
  std::error_code error;
  if (!host || !std::filesystem::remove(*host, error)) {
    GXDISPLAYERROR(0, "Remove " + name, kFileNotFound);
    return false;
  }
  return true;
}

}  // namespace

void trReceiveLog() {
  Window window("Get Changes");
  window.helpKeyword = "~trReceiveLog";
  ListQueue queue;
  const int list = window.add(ControlKind::List, "?List");
  window.control(list).from = &queue;
  window.control(list).format =
      "12C|M~M~@s1@80L|M~File Name~@s255@90L|M~Site~@s40@70L|M~Earliest~@s20@70L|M~Latest~@s20@";
  window.add(ControlKind::Prompt, "?LogPathPrompt", "Log Path:");
  std::string folder = trLogFolder();
  const int path = window.bind(ControlKind::Entry, "?LogPath", folder);
  window.control(path).readOnly = true;
  window.control(path).text = folder;
  addLines(window, "?Text", {"Select the file to merge with.",
                             "Those marked with an X in the M column are likely candidates."});
  addLines(window, "?Warning", {"WARNING:", "This operation may take some time.",
                                "Other stations will 'freeze' during this operation."});
  const int start = window.add(ControlKind::Button, "?Start", "&Start");
  const int view = window.add(ControlKind::Button, "?View", "&View");
  const int remove = window.add(ControlKind::Button, "?Remove", "&Remove");
  const int defaults = window.add(ControlKind::Button, "?Defaults", "&Defaults");
  const int close = window.add(ControlKind::Button, "?Close", "&Close");
  const int settings = window.add(ControlKind::Button, "?Settings");
  window.control(settings).tooltip = "Settings";
  const int refresh = window.add(ControlKind::Button, "?Refresh");
  window.control(refresh).tooltip = "Refresh";

  std::vector<LogEntry> entries;
  const auto selected = [&]() -> const LogEntry* {
    const int row = window.control(list).selected;
    return row >= 1 && row <= static_cast<int>(entries.size()) ? &entries[row - 1] : nullptr;
  };
  const auto enableButtons = [&] {
    const LogEntry* entry = selected();
    window.control(start).disabled = entry == nullptr || entry->summary.startDate == 0 || entry->summary.endDate == 0;
    window.control(remove).disabled = entry == nullptr || entry->candidate;
    // The record-image browse that shows a log is not built yet.
    window.control(view).disabled = true;
  };
  const auto fill = [&] {
    entries = readLogs();
    queue.rows.clear();
    for (const LogEntry& entry : entries) {
      const TrLogSummary& log = entry.summary;
      queue.rows.push_back({entry.candidate ? "X" : "", log.name, fmt::format("{:02} {}", log.site, entry.siteName),
                            whenText(log.startDate, log.startTime), whenText(log.endDate, log.endTime)});
    }
    window.control(list).selected = entries.empty() ? 0 : 1;
    enableButtons();
  };

  fill();
  const GxOwnLoop running(window);
  window.select(list);
  while (window.accept()) {
    if (!ZTTHREADACCEPT()) continue;
    const Event& event = window.event();
    if (event.code == event::kNewSelection && event.control == list) {
      enableButtons();
      continue;
    }
    if (event.code != event::kAccepted) continue;
    const LogEntry* entry = selected();
    if (event.control == start && entry != nullptr && !window.control(start).disabled) {
      if (startMerge(*entry)) fill();
    } else if (event.control == remove && entry != nullptr && !window.control(remove).disabled) {
      if (removeLog(*entry)) fill();
    } else if (event.control == refresh) {
      fill();
    } else if (event.control == defaults || event.control == settings) {
      VDMODULEEDIT("tr");
    } else if (event.control == close) {
      window.breakLoop();
    }
  }
}

}  // namespace corvane
