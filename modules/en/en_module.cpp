// The en module's object in the module list.
#include "modules/en/en.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/en/glob.h"

namespace corvane {

constinit EnGlob en_glob;

Module& enModule() {
  static Module module{"en"};
  return module;
}

}  // namespace corvane
