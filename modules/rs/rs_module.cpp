// The rs module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& rsModule() {
  static Module module{"rs"};
  return module;
}

}  // namespace corvane
