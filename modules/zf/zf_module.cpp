// The zf module's object in the module list: the owner of the registry table.
#include "modules/zf/glob.h"
#include "modules/common/modules.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"

namespace corvane {

constinit ZfGlob zf_glob;

namespace {

class ZfModule : public TableOwner {
 public:
  ZfModule() : TableOwner("zf", layers_) {}
  bool PREINIT() override { return zfPreInit(); }
  void POSTINIT() override { zfPostInit(); }
  void DEFAULTCHANGED(int16_t /*settingNo*/) override { zfDefaultChanged(); }

 private:
  TableLayer* const layers_[1] = {&zfrLayer()};
};

}  // namespace

Module& zfModule() {
  static ZfModule module;
  return module;
}

}  // namespace corvane
