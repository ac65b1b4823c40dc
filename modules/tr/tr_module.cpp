// The tr module's object in the module list.
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit TrGlob tr_glob;

Module& trModule() {
  static Module module{"tr"};
  return module;
}

}  // namespace corvane
