// The zt module's object in the module list.
#include "modules/zt/zt.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

ZtGlob zt_glob;

Module& ztModule() {
  static Module module{"zt"};
  return module;
}

}  // namespace corvane
