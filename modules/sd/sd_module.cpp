// The sd module's object in the module list.
#include "modules/sd/glob.h"
#include "modules/sd/sd.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit SdGlob sd_glob;

Module& sdModule() {
  static Module module{"sd"};
  return module;
}

}  // namespace corvane
