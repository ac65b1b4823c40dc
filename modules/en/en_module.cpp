// The en module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& enModule() {
  static Module module{"en"};
  return module;
}

}  // namespace corvane
