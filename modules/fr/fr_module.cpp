// The fr module's object in the module list.
#include "modules/fr/fr.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/fr/glob.h"

namespace corvane {

constinit FrGlob fr_glob;

Module& frModule() {
  static Module module{"fr"};
  return module;
}

}  // namespace corvane
