// The kd module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& kdModule() {
  static Module module{"kd"};
  return module;
}

}  // namespace corvane
