// The dr module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& drModule() {
  static Module module{"dr"};
  return module;
}

}  // namespace corvane
