// The as module's object in the module list: the owner of the access-security tables.
#include <map>
#include <mutex>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/as/tables.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit AsGlob as_glob;

namespace {

// The owner of the access-security tables.
class AsModule : public TableOwner {
 public:
  AsModule() : TableOwner("as", asLayers()) {}
};

}  // namespace

Module& asModule() {
  static AsModule module;
  return module;
}

bool ASISAGENT() { return false; }

uint8_t ASUSESERNOHOLES(int16_t file, std::optional<uint8_t> value, uint8_t queryOnly) {
  static std::mutex mutex;
  static std::map<int16_t, uint8_t> reuse;
  const std::lock_guard lock(mutex);
  const uint8_t before = reuse[file];
  if (queryOnly == 0 && value.has_value()) reuse[file] = *value != 0 ? 1 : 0;
  return before;
}

}  // namespace corvane
