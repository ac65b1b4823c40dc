// The js module's object in the module list.
#include "modules/js/glob.h"
#include "modules/js/js.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit JsGlob js_glob;

Module& jsModule() {
  static Module module{"js"};
  return module;
}

}  // namespace corvane
