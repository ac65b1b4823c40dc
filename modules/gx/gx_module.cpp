// The gx module's object in the module list.
#include "modules/gx/gx.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "runtime/threads/threads.h"

namespace corvane {

constinit GxGlob gx_glob;

Module& gxModule() {
  static Module module{"gx"};
  return module;
}

GxThred& gx_thred() { return threadBlock<GxThred>(); }

}  // namespace corvane
