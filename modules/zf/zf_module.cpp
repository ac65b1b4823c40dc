// The zf module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& zfModule() {
  static Module module{"zf"};
  return module;
}

}  // namespace corvane
