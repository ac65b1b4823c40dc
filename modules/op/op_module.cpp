// The op module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& opModule() {
  static Module module{"op"};
  return module;
}

}  // namespace corvane
