// The sd module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& sdModule() {
  static Module module{"sd"};
  return module;
}

}  // namespace corvane
