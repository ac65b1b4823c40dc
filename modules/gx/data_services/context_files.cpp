// The context-file cache: up to four INI files held line by line, each change
// made in memory and the file then replaced whole.
//
// A file is held as records of at most 256 bytes, one per line (a longer line
// is split into pieces). Changes keep the size of every existing line: a
// removed key leaves a line of blanks that a later key of the same section can
// reuse, so the file never gets shorter. The cache trusts its lines for as long
// as the file's directory entry (time, size, inode) is unchanged.
#include "modules/gx/data_services/context_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "modules/gx/data/paths.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/text.h"
#include "runtime/files/files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLineSize = 256;     // bytes of one line record
constexpr std::size_t kSlotCount = 4;
constexpr std::size_t kMaxKeyLine = 254;   // a key line and its CR LF fill one record
constexpr std::size_t kMaxValue = 256;
constexpr auto kBusyAskAfter = std::chrono::seconds(10);
constexpr auto kBusyRetry = std::chrono::milliseconds(20);

// One line of the file, or one 256-byte piece of a longer line.
struct IniLine {
  int32_t START = 0;  // 1-based position in the file; 0 for a line not yet written
  int32_t SIZE = 0;   // bytes in the file, line end included
  int32_t LEN = 0;    // text length without the line end; 0 for a blank line
  uint8_t CONT = 0;   // continues the line of the record before
  uint8_t FULL = 0;   // a full piece: the line goes on in the next record
  uint8_t DIRTY = 0;
  std::string LINE;

  std::string_view text() const { return std::string_view(LINE).substr(0, static_cast<std::size_t>(LEN)); }
};

struct FileStamp {
  bool exists = false;
  int64_t modified = 0;  // nanoseconds
  int64_t size = 0;
  uint64_t inode = 0;     // a replaced file is a new inode even when time and size agree
  bool operator==(const FileStamp&) const = default;
};

struct Slot {
  std::string fileName;  // full name; empty while free or loading
  std::string hostName;
  FileStamp stamp;
  uint64_t useStamp = 0;
  bool partial = false;
  std::vector<IniLine> lines;
};

struct Cache {
  std::mutex mutex;  // guards the slots for one whole GXGETINI or GXPUTINI
  std::array<Slot, kSlotCount> slots;
  std::size_t current = 0;
  uint64_t uses = 0;  // stamps slot selections, so the least recently used slot goes first
  int64_t reads = 0;
};

Cache& cache() {
  static Cache state;
  return state;
}

struct ErrorLog {
  std::mutex mutex;
  std::optional<IniErrorReport> last;
  IniBusyQuestion busyQuestion;
};

ErrorLog& errorLog() {
  static ErrorLog state;
  return state;
}

// Raised for the length of an INI operation on this thread: an operation that
// starts while one is in progress on the same thread is refused.
thread_local int iniDepth = 0;

struct DepthGuard {
  DepthGuard() { ++iniDepth; }
  ~DepthGuard() { --iniDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

int32_t driverCode(int error) {
  if (error == ENOENT) return kFileNotFound;
  if (error == EACCES || error == EPERM) return kAccessDenied;
  return error;
}

FileStamp stampOf(const struct stat& info) {
  return {true, static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
          static_cast<int64_t>(info.st_size), static_cast<uint64_t>(info.st_ino)};
}

FileStamp gxINIFileStamp(const std::string& host) {
  struct stat info {};
  if (::stat(host.c_str(), &info) != 0) return {};
  return stampOf(info);
}

bool isHeader(const IniLine& line) {
  const std::string_view text = trim(line.text());
  return !text.empty() && text.front() == '[';
}

// ---- Finding a section and a key
struct Found {
  std::size_t sectionRec = 0;  // 1-based record numbers; 0 when missing
  std::size_t keyRec = 0;
  std::size_t equalsAt = 0;    // offset of the "=" in the key line
  std::string value;           // without surrounding blanks
};

bool headerMatches(const IniLine& line, const std::string& wanted) {
  if (line.CONT || line.FULL || line.LEN == 0) return false;
  return upper(trim(line.text())) == wanted;
}

std::string headerText(std::string_view section) { return "[" + upper(trim(section)) + "]"; }

Found gxFindINI(const std::vector<IniLine>& lines, std::string_view section, std::string_view key) {
  Found found;
  const std::string wanted = headerText(section);
  std::size_t rec = 0;
  while (rec < lines.size() && !headerMatches(lines[rec], wanted)) ++rec;
  if (rec == lines.size()) return found;
  found.sectionRec = rec + 1;
  const std::string wantedKey = upper(trim(key));
  if (wantedKey.empty()) return found;
  for (++rec; rec < lines.size(); ++rec) {
    const IniLine& line = lines[rec];
    if (line.CONT || line.FULL) break;
    if (line.LEN == 0) continue;
    if (isHeader(line)) break;
    const std::string_view text = line.text();
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    if (upper(trim(text.substr(0, equals))) != wantedKey) continue;
    found.keyRec = rec + 1;
    found.equalsAt = equals;
    found.value = std::string(trim(text.substr(equals + 1)));
    return found;
  }
  return found;
}

// ---- Reading a file into a slot
// Splits Bytes into line records. With a section named, reading stops at the
// first header after that section, and the slot stays partial.
void parseLines(Slot& slot, std::string_view bytes, std::string_view section) {
  const std::string wanted = section.empty() ? std::string() : headerText(section);
  bool sectionSeen = false;
  IniLine line;
  line.START = 1;
  bool afterCR = false;
  bool afterLF = false;
  bool terminated = false;

  auto endLine = [&]() -> bool {  // false: the load stops here
    if (!terminated) line.LEN = line.SIZE;
    if (trim(line.text()).empty()) line.LEN = 0;
    line.DIRTY = 0;
    const int32_t next = line.START + line.SIZE;
    slot.lines.push_back(std::move(line));
    const IniLine& added = slot.lines.back();
    if (!wanted.empty() && isHeader(added)) {
      if (sectionSeen) {
        slot.lines.pop_back();
        return false;
      }
      sectionSeen = headerMatches(added, wanted);
    }
    line = IniLine{};
    line.START = next;
    terminated = false;
    return true;
  };
  auto append = [&](char byte) {
    if (line.SIZE == static_cast<int32_t>(kLineSize)) {
      line.FULL = 1;
      line.LEN = static_cast<int32_t>(kLineSize);
      line.DIRTY = 0;
      const int32_t next = line.START + line.SIZE;
      slot.lines.push_back(std::move(line));
      line = IniLine{};
      line.START = next;
      line.CONT = 1;
      terminated = false;
    }
    line.LINE.push_back(byte);
    ++line.SIZE;
  };

  for (const char byte : bytes) {
    if (afterCR && byte == '\n') {
      append(byte);
      afterCR = afterLF = false;
      if (!endLine()) return;
      continue;
    }
    if ((afterCR || afterLF) && !endLine()) return;
    append(byte);
    afterCR = byte == '\r';
    afterLF = byte == '\n';
    if (afterCR || afterLF) {
      line.LEN = line.SIZE - 1;
      terminated = true;
    }
  }
  if (line.SIZE > 0 && !endLine()) return;
  slot.partial = false;
}

// Selects the slot that holds the file, or the least recently used one for it;
// true when the slot's lines still agree with the file.
bool gxINIIsCurrent(const std::string& host) {
  Cache& c = cache();
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    Slot& slot = c.slots[i];
    if (slot.fileName.empty() || slot.hostName != host) continue;
    c.current = i;
    slot.useStamp = ++c.uses;
    return gxINIFileStamp(host) == slot.stamp;
  }
  std::size_t oldest = 0;
  for (std::size_t i = 1; i < kSlotCount; ++i)
    if (c.slots[i].useStamp < c.slots[oldest].useStamp) oldest = i;
  c.current = oldest;
  c.slots[oldest].fileName.clear();
  c.slots[oldest].useStamp = ++c.uses;
  return false;
}

int32_t gxLoadINI(const std::string& fullName, const std::string& host, std::string_view section) {
  Cache& c = cache();
  const bool unchanged = gxINIIsCurrent(host);
  Slot& slot = c.slots[c.current];
  if (unchanged && !slot.partial) return 0;
  if (unchanged && !section.empty() && gxFindINI(slot.lines, section, {}).sectionRec != 0) return 0;

  slot.fileName.clear();
  slot.hostName.clear();
  slot.lines.clear();
  slot.partial = false;
  slot.stamp = {};
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error != ENOENT)
      return gxINIError(driverCode(error), "gxOpenINI", fmt::format("Cannot open [{}]", fullName));
    slot.fileName = fullName;
    slot.hostName = host;
    return 0;
  }
  // The stamp comes from the open file, so it describes exactly the bytes read.
  struct stat info {};
  std::string bytes;
  int error = ::fstat(fd, &info) == 0 ? 0 : errno;
  if (error == 0) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = errno;
        break;
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
  }
  ::close(fd);
  if (error != 0)
    return gxINIError(error, "gxLoadINI", fmt::format("Cannot read from [{}]", fullName), true);
  ++c.reads;
  slot.stamp = stampOf(info);
  slot.partial = true;
  parseLines(slot, bytes, section);
  slot.fileName = fullName;
  slot.hostName = host;
  return 0;
}

// ---- Changing lines in memory
// Gives the last line a line end before anything is added after it.
void endLastLine(std::vector<IniLine>& lines) {
  if (lines.empty()) return;
  IniLine& last = lines.back();
  if (!last.LINE.empty() && (last.LINE.back() == '\r' || last.LINE.back() == '\n')) return;
  if (last.LINE.size() + 2 <= kLineSize) {
    last.LINE += "\r\n";
    last.SIZE += 2;
    last.DIRTY = 1;
    return;
  }
  last.FULL = 1;
  IniLine end;
  end.CONT = 1;
  end.LINE = "\r\n";
  end.SIZE = 2;
  end.DIRTY = 1;
  lines.push_back(std::move(end));
}

IniLine newLine(std::string text, int32_t len) {
  IniLine line;
  line.LINE = std::move(text);
  line.LINE += "\r\n";
  line.SIZE = static_cast<int32_t>(line.LINE.size());
  line.LEN = len;
  line.DIRTY = 1;
  return line;
}

// Writes "key=value" into the section: into the smallest blank line of the
// section that holds it, else as a new line before the section's end.
std::size_t gxAddINI(std::vector<IniLine>& lines, std::size_t sectionRec, std::string_view key,
                     std::string_view value) {
  // The caller has made sure the line fits one record.
  std::string text = fmt::format("{}={}", clip(key), clip(value));
  const auto n = static_cast<int32_t>(text.size());
  std::size_t best = 0;  // 1-based; 0 for none
  std::size_t end = lines.size();
  for (std::size_t rec = sectionRec; rec < lines.size(); ++rec) {
    const IniLine& line = lines[rec];
    if (line.CONT || line.FULL || (line.LEN >= 2 && isHeader(line))) {
      end = rec;
      break;
    }
    if (line.LEN == 0 && line.SIZE >= n + 2 && (best == 0 || line.SIZE < lines[best - 1].SIZE)) best = rec + 1;
  }
  if (best != 0) {
    IniLine& line = lines[best - 1];
    line.LINE = text + std::string(static_cast<std::size_t>(line.SIZE - 2 - n), ' ') + "\r\n";
    line.LEN = n;
    line.DIRTY = 1;
    return best;
  }
  if (end == lines.size()) {
    endLastLine(lines);
    lines.push_back(newLine(std::move(text), n));
    return lines.size();
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), newLine(std::move(text), n));
  return end + 1;
}

// The length of the header line "[section]" without its line end.
std::size_t gxHeaderLength(std::string_view section) { return clip(section).size() + 2; }

std::size_t gxAddSectionINI(std::vector<IniLine>& lines, std::string_view section) {
  std::string text = fmt::format("[{}]", clip(section));
  const auto len = static_cast<int32_t>(text.size());
  endLastLine(lines);
  lines.push_back(newLine(std::move(text), len));
  return lines.size();
}

// The key as the found key line has it, as it is written again on a change.
std::string_view storedKey(const IniLine& line, const Found& found) {
  return clip(std::string_view(line.LINE).substr(0, found.equalsAt));
}

// Blanks the key line without changing its size, then adds the key again with
// the new value (an empty value or none removes the key).
void gxReplaceINI(std::vector<IniLine>& lines, const Found& found, std::optional<std::string_view> value) {
  IniLine& line = lines[found.keyRec - 1];
  const std::string keyText(storedKey(line, found));
  const auto size = static_cast<std::size_t>(line.SIZE);
  if (size == 1) line.LINE = "\r";
  else if (size == 2) line.LINE = "\r\n";
  else line.LINE = std::string(size - 2, ' ') + "\r\n";
  line.LEN = 0;
  line.DIRTY = 1;
  if (!keyText.empty() && value && !clip(*value).empty()) gxAddINI(lines, found.sectionRec, keyText, *value);
}

// Writes the current slot back: the whole file, through a new file and a rename.
int32_t gxUnloadINI(const std::string& fullName, const std::string& host) {
  Cache& c = cache();
  Slot& slot = c.slots[c.current];
  if (slot.hostName != host || gxINIFileStamp(host) != slot.stamp)
    return gxINIError(0, "gxUnloadINI", fmt::format("INI file [{}] has changed!", fullName));
  std::string bytes;
  for (const IniLine& line : slot.lines) bytes += line.LINE;
  if (const int error = replaceFile(host, bytes); error != 0) {
    const char* what = slot.stamp.exists ? "Cannot write to (1) [{}]" : "Cannot create [{}]";
    slot.stamp = {};  // the next use reads the file again
    return gxINIError(error, "gxUnloadINI", fmt::format(fmt::runtime(what), fullName), true);
  }
  int32_t position = 1;
  for (IniLine& line : slot.lines) {
    line.START = position;
    line.DIRTY = 0;
    position += line.SIZE;
  }
  slot.stamp = gxINIFileStamp(host);
  return 0;
}

// Takes the file's lock file, waiting while another writer holds it. Answers 0,
// 5 when the wait was given up, or another error code.
int32_t gxOpenINI(FileLock& lock, const std::string& fullName, const std::string& host) {
  const std::string lockName = host + ".lock";
  auto since = std::chrono::steady_clock::now();
  for (;;) {
    const int error = lock.tryLock(lockName);
    if (error == 0) return 0;
    if (error != EAGAIN)
      return gxINIError(driverCode(error), "gxOpenINI", fmt::format("Cannot open [{}]", fullName));
    if (std::chrono::steady_clock::now() - since > kBusyAskAfter) {
      IniBusyQuestion question;
      {
        std::lock_guard guard(errorLog().mutex);
        question = errorLog().busyQuestion;
      }
      fmt::print(stderr, "{}: INI file busy: Access is being denied to INI file [{}].\n",
                 program_invocation_short_name, fullName);
      if (!question || !question(fullName)) return kAccessDenied;
      since = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for(kBusyRetry);
  }
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The host file of a context file name. A name with a drive has none yet, and
// neither has a blank name or one that ends in a folder separator: such a name
// names no file, and taking it as one would put its lock file (".lock") in
// whatever folder is current.
std::optional<std::string> iniHost(const std::string& fullName) {
  if (fullName.empty() || fullName.back() == '\\' || fullName.back() == '/') return std::nullopt;
  return hostPath(fullName);
}

}  // namespace

int32_t gxINIError(int32_t code, std::string_view procedure, std::string_view message, bool systemError) {
  IniErrorReport report;
  report.title = fmt::format("{}: INI Error", program_invocation_short_name);
  // std::strerror, not systemErrorText(): it names unknown codes ("Unknown error 1234") where that gives "".
  report.text = fmt::format("{}: {}\n\nError: {}", procedure, message,
                            systemError ? std::string(std::strerror(code)) : std::to_string(code));
  fmt::print(stderr, "{}: {}\n", report.title, report.text);
  std::lock_guard lock(errorLog().mutex);
  errorLog().last = std::move(report);
  return code == 0 ? 1 : code;
}

std::string gxINIFullName(std::string_view name) {
  // The current directory at the first use, in the system's form, without a trailing "\".
  static const std::string startDir = [] {
    // Not systemPath(): it cuts at 2048 bytes and drops trailing blanks, which a folder name may need.
    std::string dir = fs::current_path().string();
    std::replace(dir.begin(), dir.end(), '/', '\\');
    while (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
  }();
  name = clip(name);
  if (name.size() >= 2 && name[1] == ':') return std::string(name);
  if (!name.empty() && std::isalpha(static_cast<unsigned char>(name.front())))
    return fmt::format("{}\\{}", startDir, name);
  if (name.starts_with(".\\")) return fmt::format("{}{}", startDir, name.substr(1));
  if (name.starts_with(".")) return fmt::format("{}\\{}", startDir, name);
  return std::string(name);
}

std::string GXGETINI(std::string_view section, std::string_view key, std::string_view defaultValue,
                     std::string_view file) {
  if (iniDepth > 0) {
    gxINIError(0, "gxCheckINI", "Recursion detected!");
    return {};
  }
  DepthGuard depth;
  const std::string fullName = gxINIFullName(file);
  // A name without a host file reads as a file that does not exist.
  const std::optional<std::string> host = iniHost(fullName);
  if (!host) return std::string(clip(defaultValue));
  std::lock_guard lock(cache().mutex);
  if (gxLoadINI(fullName, *host, section) != 0) return {};
  const Found found = gxFindINI(cache().slots[cache().current].lines, section, key);
  if (found.keyRec == 0) return std::string(clip(defaultValue));
  return std::string(utf8Cut(found.value, kMaxValue));
}

void GXPUTINI(std::string_view section, std::string_view key, std::optional<std::string_view> value,
              std::string_view file) {
  if (iniDepth > 0) {
    gxINIError(0, "gxCheckINI", "Recursion detected!");
    return;
  }
  DepthGuard depth;
  // Keys, sections and values are single lines, and a key holds no "=" and does
  // not begin with "[": anything else would write lines that read back as other
  // keys or as a section header.
  if (trim(key).empty() || trim(section).empty() || hasLineBreak(key) || hasLineBreak(section) ||
      key.find('=') != std::string_view::npos || trim(key).front() == '[' || (value && hasLineBreak(*value))) {
    gxINIError(0, "gxPutINI", fmt::format("Illegal section or key [{}] [{}]", section, key));
    return;
  }
  // A header must fit one line record, or it is split and never found again.
  if (gxHeaderLength(section) > kMaxKeyLine) {
    gxINIError(0, "gxPutINI", fmt::format("Section name too long [{}]", section));
    return;
  }
  const std::string fullName = gxINIFullName(file);
  const std::optional<std::string> host = iniHost(fullName);
  if (!host) {
    gxINIError(kFileNotFound, "gxOpenINI", fmt::format("Cannot open [{}]", fullName));
    return;
  }
  FileLock fileLock;
  if (gxOpenINI(fileLock, fullName, *host) != 0) return;
  std::lock_guard lock(cache().mutex);
  if (gxLoadINI(fullName, *host, {}) != 0) return;
  std::vector<IniLine>& lines = cache().slots[cache().current].lines;
  const Found found = gxFindINI(lines, section, key);
  // A key line must fit one line record with its line end: a longer one would
  // be cut or split, read back as nothing, and be added again at every put.
  if (value) {
    const std::size_t keyLength =
        found.keyRec != 0 ? storedKey(lines[found.keyRec - 1], found).size() : clip(key).size();
    if (keyLength + 1 + clip(*value).size() > kMaxKeyLine) {
      gxINIError(0, "gxPutINI", fmt::format("Key and value too long [{}] [{}]", section, key));
      return;
    }
  }
  bool write = false;
  if (found.keyRec != 0) {
    if (!value) {
      gxReplaceINI(lines, found, std::nullopt);
      write = true;
    } else {
      const std::string_view newValue = trim(*value);
      if (!equalsFolded(found.value, newValue)) {
        gxReplaceINI(lines, found, value);
        write = true;
      }
    }
  } else if (value) {
    std::size_t sectionRec = found.sectionRec;
    if (sectionRec == 0) sectionRec = gxAddSectionINI(lines, section);
    write = gxAddINI(lines, sectionRec, key, *value) != 0;
  }
  if (!write) return;
  // Under the file's lock no other writer is between its new file and its rename.
  removeAbandonedNewFiles(*host);
  gxUnloadINI(fullName, *host);
}

std::optional<IniErrorReport> lastIniError() {
  std::lock_guard lock(errorLog().mutex);
  return errorLog().last;
}

void clearIniErrors() {
  std::lock_guard lock(errorLog().mutex);
  errorLog().last.reset();
}

void setIniBusyQuestion(IniBusyQuestion question) {
  std::lock_guard lock(errorLog().mutex);
  errorLog().busyQuestion = std::move(question);
}

void gxINIResetCache() {
  std::lock_guard lock(cache().mutex);
  for (Slot& slot : cache().slots) slot = Slot{};
  cache().current = 0;
}

int64_t gxINIReadCount() {
  std::lock_guard lock(cache().mutex);
  return cache().reads;
}

}  // namespace corvane
