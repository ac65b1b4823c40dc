// The record lists' stand-in: each user's named lists in memory.
#include "modules/gx/data_services/record_lists.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "modules/as/glob.h"

namespace corvane {
namespace {

struct Lists {
  std::mutex guard;
  std::map<std::tuple<int32_t, std::string>, std::set<std::pair<int16_t, int32_t>>> entries;
};

Lists& lists() {
  static Lists state;
  return state;
}

}  // namespace

int32_t GXLOGLISTADD(std::string_view name, int16_t file, int32_t recNo, std::optional<std::string_view> /*notes*/,
                     uint8_t /*keepOpen*/) {
  const std::lock_guard lock(lists().guard);
  lists().entries[{as_glob.ASUSERRECNO, std::string(name)}].insert({file, recNo});
  return 0;
}

uint8_t GXLOGLISTPRESENT(std::string_view name, int16_t file, int32_t recNo) {
  const std::lock_guard lock(lists().guard);
  const auto list = lists().entries.find({as_glob.ASUSERRECNO, std::string(name)});
  return list != lists().entries.end() && list->second.contains({file, recNo}) ? 1 : 0;
}

}  // namespace corvane
