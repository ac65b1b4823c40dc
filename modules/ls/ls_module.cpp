// The ls module's object in the module list: the owner of the serial-number table.
#include "modules/common/modules.h"
#include "modules/ls/ls.h"
#include "modules/ls/tables/lsn.h"

namespace corvane {
namespace {

class LsModule : public TableOwner {
 public:
  LsModule() : TableOwner("ls", layers_) {}
  void UPGRADE(uint8_t opCode, int16_t file, uint8_t& reply) override { lsUpgrade(opCode, file, reply); }

 private:
  TableLayer* const layers_[1] = {&lsnLayer()};
};

}  // namespace

Module& lsModule() {
  static LsModule module;
  return module;
}

}  // namespace corvane
