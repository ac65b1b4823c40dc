// The ol module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& olModule() {
  static Module module{"ol"};
  return module;
}

}  // namespace corvane
