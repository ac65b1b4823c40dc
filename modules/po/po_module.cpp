// The po module's object in the module list.
#include "modules/po/glob.h"
#include "modules/po/po.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit PoGlob po_glob;

Module& poModule() {
  static Module module{"po"};
  return module;
}

}  // namespace corvane
