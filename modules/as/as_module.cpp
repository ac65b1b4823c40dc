// The as module's object in the module list: the owner of the access-security tables.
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

}  // namespace corvane
