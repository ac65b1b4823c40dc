// The zd module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& zdModule() {
  static Module module{"zd"};
  return module;
}

}  // namespace corvane
