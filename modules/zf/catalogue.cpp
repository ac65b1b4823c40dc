// The catalogue functions, and the build-time checks that keep the catalogue
// whole: labels in alphabetical order, every owner a module of the list, the
// print tables exactly those with "t" in second place.
#include "modules/zf/catalogue.h"

#include "modules/zu/zu.h"

namespace corvane {
namespace {

constexpr bool labelsAscending() {
  for (std::size_t i = 1; i < kCatalogue.size(); ++i)
    if (!(kCatalogue[i - 1].label < kCatalogue[i].label)) return false;
  return true;
}
static_assert(labelsAscending(), "file numbers follow the alphabetical order of the labels");

constexpr bool everyTableOwned() {
  const ModuleMap map = makeModuleMap();
  for (int16_t n = 1; n <= kLastTable; ++n)
    if (map[static_cast<std::size_t>(n)] == 0) return false;
  return map[kAnonymousFile] == 0 && map[kNoFile] == 0;
}
static_assert(everyTableOwned(), "every table has an owner in the module list, the anonymous id none");

constexpr int totalKeys() {
  int keys = 0;
  for (const CatalogueEntry& entry : kCatalogue) keys += entry.keys;
  return keys;
}
static_assert(totalKeys() == 1091, "the catalogue declares 1,091 keys");

constexpr bool printTablesMarked() {
  int printTables = 0;
  for (const CatalogueEntry& entry : kCatalogue) {
    const bool print = entry.label[1] == 't';
    if (print != !entry.printedFrom.empty()) return false;
    printTables += print ? 1 : 0;
  }
  return printTables == 36;
}
static_assert(printTablesMarked(), "the 36 print tables, and only they, name their sources");

constexpr bool inCatalogue(int16_t file) { return file >= 1 && file <= kLastTable; }
const CatalogueEntry& entryOf(int16_t file) { return kCatalogue[static_cast<std::size_t>(file - 1)]; }

constexpr std::string_view kAnonymousLabel = "???";

}  // namespace

std::string ZFLABEL(int16_t file) {
  if (inCatalogue(file)) return std::string(entryOf(file).label);
  if (file == kAnonymousFile) return std::string(kAnonymousLabel);
  if (file < 0 && file >= kOldestLayoutId) return ZUOLDLABEL(file);
  return {};
}

int16_t ZFNUMBER(std::string_view label) {
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  char head[4] = {' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < 4 && i < label.size(); ++i) {
    const char c = label[i];
    head[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // A label is exactly three characters: a fourth letter or digit makes another word.
  if ((head[3] >= '0' && head[3] <= '9') || (head[3] >= 'a' && head[3] <= 'z')) return kNoFile;
  const std::string_view wanted(head, 3);
  if (wanted == kAnonymousLabel) return kAnonymousFile;
  for (int16_t n = 1; n <= kLastTable; ++n)
    if (entryOf(n).label == wanted) return n;
  return kNoFile;
}

int16_t ZFLASTKEY(int16_t file) { return inCatalogue(file) ? entryOf(file).keys : int16_t{0}; }

uint8_t ZFHASRECNO(int16_t file) {
  if (!inCatalogue(file)) return 0;
  const std::string_view label = entryOf(file).label;
  return label == "tre" || label == "trl" || label == "tro" ? 0 : 1;
}

uint8_t ZFISQUEUED(int16_t file) { return inCatalogue(file) ? 1 : 0; }

std::string ZFISXTX(int16_t file) { return inCatalogue(file) ? std::string(entryOf(file).printedFrom) : std::string(); }

}  // namespace corvane
