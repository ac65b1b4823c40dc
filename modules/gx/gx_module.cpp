// The gx module's object in the module list.
#include "modules/gx/gx.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit GxGlob gx_glob;

Module& gxModule() {
  static Module module{"gx"};
  return module;
}

}  // namespace corvane
