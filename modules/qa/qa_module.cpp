// The qa module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& qaModule() {
  static Module module{"qa"};
  return module;
}

}  // namespace corvane
