// The zu module's object in the module list.
#include "modules/zu/glob.h"
#include "modules/zu/zu.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit ZuGlob zu_glob;

Module& zuModule() {
  static Module module{"zu"};
  return module;
}

}  // namespace corvane
