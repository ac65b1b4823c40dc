// The zd module's object in the module list.
#include "modules/zd/zd.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

ZdGlob zd_glob;

Module& zdModule() {
  static Module module{"zd"};
  return module;
}

}  // namespace corvane
