// The bm module's object in the module list.
#include "modules/bm/bm.h"
#include "modules/bm/glob.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit BmGlob bm_glob;

Module& bmModule() {
  static Module module{"bm"};
  return module;
}

}  // namespace corvane
