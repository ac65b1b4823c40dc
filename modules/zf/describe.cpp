// Record descriptions and the system folder. Stand-in: a description names the
// table and the record number, until the file system and the record names arrive.
#include <filesystem>

#include "modules/zf/zf.h"
#include "runtime/core/text.h"

namespace corvane {

std::string ZFDESCRIBE(std::string_view table, int32_t recNo, bool /*flag*/) {
  return std::string(trim(table)) + " " + std::to_string(recNo);
}

uint8_t ZFRECORDEXISTS(int16_t file, int32_t recNo) { return file != 0 && recNo > 0; }

std::string ZFPATH() {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  for (char& c : folder)
    if (c == '/') c = '\\';
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

std::string ZFMAKEPATH(std::string_view name) { return std::string(trim(name)); }

}  // namespace corvane
