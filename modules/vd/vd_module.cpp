// The vd module's object in the module list: the owner of the default tables,
// their update triggers, and its boot and upgrade steps.
#include "modules/common/modules.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/table_layer.h"

namespace corvane {
namespace {

class VdModule : public TableOwner {
 public:
  VdModule() : TableOwner("vd", vdLayers()) {}

  void BOOT() override { vdBootDefaults(); }
  int32_t WHENDISPATCHER(int16_t file, int16_t opCode) override {
    if (file == kVdiFile) return vdiWhenUpdate(opCode);
    if (file == kVdsFile) return vdsWhenUpdate(opCode);
    return 0;
  }
  void UPGRADE(uint8_t opCode, int16_t file, uint8_t& reply) override { vdUpgrade(opCode, file, reply); }
  // Incoming default records are taken as they come.
  uint8_t MERGE(uint8_t /*opCode*/, uint8_t /*action*/, int16_t /*file*/, int32_t /*recNo*/) override { return 1; }
  void PATCH() override {}
};

}  // namespace

Module& vdModule() {
  static VdModule module;
  return module;
}

}  // namespace corvane
