// Registry values in one small file per root key, in the station folder.
//
// The file has one line per value: type, key path, value name and data,
// separated by tabs, with "%", tab, CR and LF written as %25, %09, %0D, %0A.
// Key paths and value names compare without regard to case. A change reads the
// file, changes it and replaces it whole under the file's lock file.
#include "modules/gx/data_services/registry.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <vector>

#include "modules/gx/data_services/context_files.h"
#include "runtime/core/station_folder.h"
#include "runtime/core/text.h"
#include "runtime/files/files.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxPath = 255;
constexpr auto kLockWait = std::chrono::seconds(5);

struct RegValue {
  int32_t type = 0;
  std::string keyPath;
  std::string name;
  std::string data;
};

// "\SOFTWARE\Corvane\" and "software\corvane" name the same key; "" and "\" the root.
std::string keyOf(std::string_view keyPath) {
  while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
  while (!keyPath.empty() && keyPath.back() == '\\') keyPath.remove_suffix(1);
  return lower(keyPath);
}

std::string escaped(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '%' || c == '\t' || c == '\r' || c == '\n')
      result += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      result += c;
  }
  return result;
}

std::string unescaped(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
      result += static_cast<char>(value);
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::vector<RegValue> readValues(const std::string& file) {
  std::vector<RegValue> values;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string_view> fields;
    std::string_view rest = line;
    for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1))
      fields.push_back(rest.substr(0, tab));
    fields.push_back(rest);
    if (fields.size() != 4) continue;
    RegValue value;
    if (std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), value.type).ec != std::errc{})
      continue;
    value.keyPath = unescaped(fields[1]);
    value.name = unescaped(fields[2]);
    value.data = unescaped(fields[3]);
    values.push_back(std::move(value));
  }
  return values;
}

std::optional<RegValue> findValue(const std::vector<RegValue>& values, std::string_view keyPath,
                                  std::string_view name) {
  const std::string key = keyOf(keyPath);
  const std::string wanted = lower(name);
  for (const RegValue& value : values)
    if (keyOf(value.keyPath) == key && lower(value.name) == wanted) return value;
  return std::nullopt;
}

// A number text as the 32-bit value it stores: leading digits with a sign,
// wrapped to 32 bits as a conversion to a LONG does.
uint32_t numberOf(std::string_view text) {
  text = clipLeading(text);
  int64_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return static_cast<uint32_t>(number);
}

}  // namespace

RegPath gxSplitRegPath(std::string_view path) {
  path = clip(path);
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) return {"", std::string(path)};
  if (separator + 1 == path.size()) return {std::string(path), ""};
  if (separator == 0) return {"\\", std::string(path.substr(1))};
  return {std::string(path.substr(0, separator)), std::string(path.substr(separator + 1))};
}

std::string gxRegFileName(int32_t root) {
  std::string_view name;
  switch (root) {
    case kHkeyClassesRoot: name = "HKEY_CLASSES_ROOT"; break;
    case kHkeyCurrentUser: name = "HKEY_CURRENT_USER"; break;
    case kHkeyLocalMachine: name = "HKEY_LOCAL_MACHINE"; break;
    case kHkeyUsers: name = "HKEY_USERS"; break;
    case kHkeyCurrentConfig: name = "HKEY_CURRENT_CONFIG"; break;
    default: return {};
  }
  return (stationFolder() / fmt::format("{}.reg", name)).string();
}

void GXPUTREG(int32_t root, std::string_view path, std::string_view value, int32_t type) {
  if (type != kRegText && type != kRegNumber) {
    gxINIError(0, "gxPutReg", fmt::format("Value type [{}] not supported", type));
    return;
  }
  const std::string file = gxRegFileName(root);
  if (file.empty()) return;
  const RegPath split = gxSplitRegPath(path);
  RegValue entry{type, split.keyPath, split.valueName, {}};
  if (type == kRegNumber) {
    entry.data = std::to_string(numberOf(value));
  } else {
    value = clip(value);
    entry.data = std::string(value.substr(0, kMaxText));
  }
  FileLock lock;
  if (lock.lockWithin(file + ".lock", kLockWait) != 0) return;
  std::vector<RegValue> values = readValues(file);
  const std::string key = keyOf(entry.keyPath);
  const std::string name = lower(entry.name);
  const auto same = [&](const RegValue& v) { return keyOf(v.keyPath) == key && lower(v.name) == name; };
  const auto existing = std::find_if(values.begin(), values.end(), same);
  if (existing != values.end()) {
    existing->type = entry.type;
    existing->data = std::move(entry.data);
  } else {
    values.push_back(std::move(entry));
  }
  std::string bytes;
  for (const RegValue& v : values)
    bytes += fmt::format("{}\t{}\t{}\t{}\n", v.type, escaped(v.keyPath), escaped(v.name), escaped(v.data));
  replaceFile(file, bytes);
}

std::string GXGETREG(int32_t root, std::string_view path, std::string_view defaultValue) {
  const std::string fallback(clip(defaultValue));
  const std::string file = gxRegFileName(root);
  if (file.empty()) return fallback;
  const std::vector<RegValue> values = readValues(file);
  const std::string_view whole = clip(path).substr(0, kMaxPath);
  // The key named by the whole path, by its default text value.
  if (const auto keyDefault = findValue(values, whole, ""); keyDefault && keyDefault->type == kRegText) {
    const std::string_view text = clip(keyDefault->data);
    if (!text.empty() && text.size() <= kMaxText) return std::string(text);
  }
  const RegPath split = gxSplitRegPath(path);
  const auto found = findValue(values, split.keyPath, split.valueName);
  if (!found) return fallback;
  std::string text;
  if (found->type == kRegNumber) {
    text = std::to_string(static_cast<int32_t>(numberOf(found->data)));
  } else if (found->type == kRegText) {
    if (found->data.size() > kMaxText) return fallback;  // longer than the read buffer
    text = found->data;
  } else {
    gxINIError(0, "gxGetReg", fmt::format("{} has a non-supported value type [{}]", path, found->type));
    return fallback;
  }
  text = std::string(clip(text));
  return text.empty() ? fallback : text;
}

}  // namespace corvane
