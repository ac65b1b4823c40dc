// The bm module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& bmModule() {
  static Module module{"bm"};
  return module;
}

}  // namespace corvane
