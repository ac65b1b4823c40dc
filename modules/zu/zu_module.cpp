// The zu module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& zuModule() {
  static Module module{"zu"};
  return module;
}

}  // namespace corvane
