// The op module's object in the module list.
#include "modules/op/glob.h"
#include "modules/op/op.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit OpGlob op_glob;

Module& opModule() {
  static Module module{"op"};
  return module;
}

}  // namespace corvane
