// The zv module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& zvModule() {
  static Module module{"zv"};
  return module;
}

}  // namespace corvane
