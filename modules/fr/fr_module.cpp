// The fr module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& frModule() {
  static Module module{"fr"};
  return module;
}

}  // namespace corvane
