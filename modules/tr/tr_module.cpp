// The tr module's object in the module list: the owner of the transaction
// system's eight tables.
#include "modules/tr/glob.h"
#include "modules/common/modules.h"
#include "modules/tr/tables.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {

constinit TrGlob tr_glob;

namespace {

class TrModule : public TableOwner {
 public:
  TrModule() : TableOwner("tr", trLayers()) {}

  // A merged site whose name is in use here takes the sending site's letter as
  // the name's last character; no other tr table alters a record.
  bool TRMAKEUNIQUE(int16_t file, uint8_t site) override {
    if (file != kTrsFile) return false;
    trs::Record& trs = trLayer(kTrsFile).record<trs::Record>();
    const int32_t own = trs.RecNo;
    if (zfPushState(kTrsFile, 0) != 0) return false;
    ZFGETTHIS(kTrsFile, trs::NameKey);
    const int32_t found = errorCode() == 0 ? static_cast<int32_t>(trLayer(kTrsFile).record<trs::Record>().RecNo) : 0;
    zfPopState(kTrsFile, 0);
    setErrorCode(0);
    if (found == 0 || found == own) return false;
    std::string name(trs.Name.view());
    name.resize(32, ' ');
    name[31] = static_cast<char>(65 + site);
    trs.Name = name;
    return true;
  }
};

}  // namespace

Module& trModule() {
  static TrModule module;
  return module;
}

}  // namespace corvane
