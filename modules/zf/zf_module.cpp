// The zf module's object in the module list.
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit ZfGlob zf_glob;

Module& zfModule() {
  static Module module{"zf"};
  return module;
}

}  // namespace corvane
