// The so module's object in the module list.
#include "modules/so/glob.h"
#include "modules/so/so.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit SoGlob so_glob;

Module& soModule() {
  static Module module{"so"};
  return module;
}

}  // namespace corvane
