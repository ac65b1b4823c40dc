// The kd module's object in the module list.
#include "modules/kd/glob.h"
#include "modules/kd/kd.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit KdGlob kd_glob;

Module& kdModule() {
  static Module module{"kd"};
  return module;
}

}  // namespace corvane
