// The zv module's object in the module list.
#include "modules/zv/glob.h"
#include "modules/zv/zv.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit ZvGlob zv_glob;

Module& zvModule() {
  static Module module{"zv"};
  return module;
}

}  // namespace corvane
