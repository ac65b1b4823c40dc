// The rs module's object in the module list.
#include "modules/rs/glob.h"
#include "modules/rs/rs.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit RsGlob rs_glob;

Module& rsModule() {
  static Module module{"rs"};
  return module;
}

}  // namespace corvane
