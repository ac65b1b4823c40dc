// File names and paths.
#include "modules/gx/data/paths.h"

#include "modules/gx/data/strings.h"
#include "modules/zf/zf.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kPathLength = 256;

// The path as the operations read it: "/" as "\", without trailing blanks.
std::string normal(std::string_view path) { return std::string(clip(GXREPLACE("/", path, "\\", true))); }

bool isSeparator(char c) { return c == '\\' || c == ':'; }

}  // namespace

std::string GXEXTENSIONOF(std::string_view path) {
  const std::string p = normal(path);
  if (p.empty() || p.back() == '.' || isSeparator(p.back())) return {};
  for (std::size_t i = p.size() - 1; i-- > 0;) {
    if (p[i] == '.') return std::string(clip(std::string_view(p).substr(i + 1)));
    if (isSeparator(p[i])) return {};
  }
  return {};
}

std::string GXFILENAMEOF(std::string_view path) {
  const std::string p = normal(path);
  if (p.empty() || p.back() == '\\') return {};
  for (std::size_t i = p.size() - 1; i-- > 0;)
    if (isSeparator(p[i])) return p.substr(i + 1);
  return p;
}

std::string GXDIRECTORYOF(std::string_view path, bool noDefault) {
  const std::string p = normal(path);
  for (std::size_t i = p.size(); i-- > 0;) {
    if (p[i] == '\\') return p.substr(0, i + 1);
    if (p[i] == ':') return p.substr(0, i + 1) + "\\";
  }
  return noDefault ? std::string() : std::string(".\\");
}

std::string GXSETEXTENSION(std::string_view path, std::string_view extension) {
  const std::string p = normal(path);
  const std::string_view ext = clip(extension);
  std::size_t length = p.size();
  for (std::size_t i = p.size(); i-- > 0;) {
    if (p[i] == '.') {
      length = i;
      break;
    }
    if (isSeparator(p[i])) break;
  }
  if (length > 0) return ext.empty() ? p.substr(0, length) : p.substr(0, length) + "." + std::string(ext);
  return ext.empty() ? std::string() : "." + std::string(ext);
}

std::string GXMAKEPATH(std::string_view directory, std::string_view name, std::string_view extension) {
  const std::string folder = clip(directory).empty() ? ZFPATH() + "\\" : std::string(directory);
  std::string file = GXFILENAMEOF(name);
  if (!clip(extension).empty()) file = GXSETEXTENSION(file, extension);
  return std::string(clip(utf8Cut(GXDIRECTORYOF(folder, false) + file, kPathLength)));
}

std::optional<std::string> hostPath(std::string_view systemPathText) {
  std::string p(clip(systemPathText));
  if (p.size() >= 2 && p[1] == ':') return std::nullopt;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

std::string systemPath(std::string_view path) { return normal(path); }

}  // namespace corvane
