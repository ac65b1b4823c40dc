// Table labels across versions: the label a table had in the version being
// upgraded from, mapped to the label it has now.
#include <string>

#include "modules/zf/catalogue.h"
#include "modules/zu/zu.h"

namespace corvane {
namespace {

constexpr std::size_t kLabelSize = 3;

std::string& previousLabels() {
  static std::string labels;
  return labels;
}

// The list in force: the one set for tests, else this version's own.
std::string labelList() {
  if (!previousLabels().empty()) return previousLabels();
  std::string labels;
  for (int16_t file = 1; file <= kLastTable; ++file) {
    std::string label = ZFLABEL(file);
    label.resize(kLabelSize, ' ');
    labels += label;
  }
  return labels;
}

}  // namespace

std::string ZUREMAPFILE(std::string_view label) {
  if (label.size() != kLabelSize) return {};
  const std::string labels = labelList();
  for (std::size_t at = 0; at + kLabelSize <= labels.size(); at += kLabelSize)
    if (std::string_view(labels).substr(at, kLabelSize) == label)
      return ZFLABEL(static_cast<int16_t>(at / kLabelSize + 1));
  return {};
}

void zuSetPreviousLabels(std::string_view labels) { previousLabels() = std::string(labels); }

}  // namespace corvane
