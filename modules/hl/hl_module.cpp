// The hl module's object in the module list.
#include "modules/hl/glob.h"
#include "modules/hl/hl.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit HlGlob hl_glob;

Module& hlModule() {
  static Module module{"hl"};
  return module;
}

}  // namespace corvane
