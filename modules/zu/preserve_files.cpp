// The tables an upgrade preserves before they are written (stand-in: listed only).
#include <algorithm>
#include <mutex>

#include "modules/zu/zu.h"

namespace corvane {
namespace {

struct PreserveList {
  std::mutex guard;
  std::vector<int16_t> files;
};

PreserveList& preserveList() {
  static PreserveList state;
  return state;
}

}  // namespace

int32_t ZUINCLUDE(int16_t file) {
  PreserveList& list = preserveList();
  const std::lock_guard lock(list.guard);
  if (std::find(list.files.begin(), list.files.end(), file) == list.files.end()) list.files.push_back(file);
  return 0;
}

std::vector<int16_t> zuPreserveFileQ() {
  const std::lock_guard lock(preserveList().guard);
  return preserveList().files;
}

}  // namespace corvane
