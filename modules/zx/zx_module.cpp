// The zx module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& zxModule() {
  static Module module{"zx"};
  return module;
}

}  // namespace corvane
