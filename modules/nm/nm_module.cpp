// The nm module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& nmModule() {
  static Module module{"nm"};
  return module;
}

}  // namespace corvane
