// The ol module's object in the module list.
#include "modules/ol/glob.h"
#include "modules/ol/ol.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit OlGlob ol_glob;

Module& olModule() {
  static Module module{"ol"};
  return module;
}

}  // namespace corvane
