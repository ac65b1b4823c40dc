// The tr module's object in the module list: the owner of the transaction
// system's eight tables.
#include "modules/tr/glob.h"
#include "modules/common/modules.h"
#include "modules/tr/tables.h"
#include "modules/tr/tr.h"

namespace corvane {

constinit TrGlob tr_glob;

namespace {

class TrModule : public TableOwner {
 public:
  TrModule() : TableOwner("tr", trLayers()) {}
};

}  // namespace

Module& trModule() {
  static TrModule module;
  return module;
}

}  // namespace corvane
