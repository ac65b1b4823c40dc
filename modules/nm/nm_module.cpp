// The nm module's object in the module list.
#include "modules/nm/glob.h"
#include "modules/nm/nm.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit NmGlob nm_glob;

Module& nmModule() {
  static Module module{"nm"};
  return module;
}

}  // namespace corvane
