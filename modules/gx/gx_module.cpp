// The gx module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/gx/glob.h"
#include "runtime/threads/threads.h"

namespace corvane {

Module& gxModule() {
  static Module module{"gx"};
  return module;
}

GxGlob gx_glob;

GxThred& gx_thred() { return threadData<GxThred>(); }

}  // namespace corvane
