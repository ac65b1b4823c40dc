// The vd module's object in the module list: the owner of the default tables
// with the hooks that read their records, their update triggers, and its boot
// and upgrade steps.
#include <cstring>

#include <fmt/format.h>

#include "modules/common/modules.h"
#include "modules/gx/gx.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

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

  // ---- Hooks that read the record in the buffer
  int16_t DRFILEFIELDTYPE(int16_t file, int16_t field) override { return vdFieldType(file, field); }
  void DRSETPARENT(int16_t file, int32_t parentRecNo) override { vdSetParent(file, parentRecNo); }
  void DRGETGLOBALVALUE(std::string_view name, std::string& value) override { vdGetGlobalValue(name, value); }
  int32_t GXTRANSLATE(uint8_t op, int16_t file, std::string& line, const TranslateRequest& request) override {
    return vdTranslate(op, file, line, request);
  }
  int16_t LSGETRELKEYTYPE(int16_t file, std::string_view relation) override {
    return vdRelationKeyType(file, relation);
  }
  int16_t LSGETRELKEY(int16_t file, std::string_view relation) override { return vdRelationKey(file, relation); }
  int32_t LSGETFK(int16_t file, std::string_view relation) override { return vdGetLink(file, relation); }
  void LSSETFK(int16_t file, std::string_view relation, int32_t recNo) override { vdSetLink(file, relation, recNo); }
  std::string LSGETFKFILE(int16_t file, std::string_view relation) override { return vdGetLinkFile(file, relation); }
  void LSSETFKFILE(int16_t file, std::string_view relation, std::string_view label) override {
    vdSetLinkFile(file, relation, label);
  }
  // A relation leaves the donor's file number as it is (the text names the
  // donor); the end of the list sets it to 0.
  uint8_t LSGETNEXTFK(int16_t file, std::string& relation, uint8_t& kind, int16_t& donorFile,
                      int32_t& donorRecNo, std::string& label) override {
    const uint8_t answer = vdNextLink(file, relation, kind, donorRecNo, label);
    if (answer == 1) donorFile = 0;
    return answer;
  }
  bool LSNEXTHOLDERFILE(int16_t donorFile, int16_t& holderFile) override { return vdNextHolder(donorFile, holderFile); }
};

}  // namespace

Module& vdModule() {
  static VdModule module;
  return module;
}

}  // namespace corvane
