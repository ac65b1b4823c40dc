// The ms module's object in the module list.
#include "modules/ms/glob.h"
#include "modules/ms/ms.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit MsGlob ms_glob;

Module& msModule() {
  static Module module{"ms"};
  return module;
}

}  // namespace corvane
