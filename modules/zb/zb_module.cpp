// The zb module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& zbModule() {
  static Module module{"zb"};
  return module;
}

}  // namespace corvane
