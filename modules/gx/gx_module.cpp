// The gx module's object in the module list: the owner of the general
// services' five tables and the members of its plain logical types.
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/types/type_editors.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/gx/tables/declared_hooks.h"
#include "modules/gx/tables/gx_tables.h"
#include "modules/gx/tables/triggers.h"
#include "modules/gx/types/bit_sets.h"
#include "modules/gx/types/record_types.h"
#include "modules/kd/kd.h"
#include "runtime/threads/threads.h"

namespace corvane {

constinit GxGlob gx_glob;

namespace {

// gx's object: its tables through the generic layer, with what differs from
// it; the members of its plain logical types; its other types keep the base members.
class GxModule : public DeclaredTableOwner {
 public:
  GxModule() : DeclaredTableOwner("gx", gxLayers()) {}

  uint8_t EDIT(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
               int32_t context) override {
    if (GxRecordTypes::owns(type) || GxSetTypes::owns(type)) return gxTableTypeEdit(type, value, text, title, viewOnly);
    return gxIsPlainType(type) ? gxPlainEdit(type, value, text, title, viewOnly)
                               : Module::EDIT(type, value, text, title, viewOnly, context);
  }
  uint8_t DEFORMAT(int16_t type, std::string& text, ValueRef value) override {
    if (GxRecordTypes::owns(type)) return GxRecordTypes::deformat(type, text, value);
    if (GxSetTypes::owns(type)) return GxSetTypes::deformat(type, text, value);
    return gxIsPlainType(type) ? gxPlainDeformat(type, text, value) : Module::DEFORMAT(type, text, value);
  }
  uint8_t GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) override {
    if (GxRecordTypes::owns(type)) return GxRecordTypes::getInfo(type, value, text, info);
    if (GxSetTypes::owns(type)) return GxSetTypes::getInfo(type, value, text, info);
    return gxIsPlainType(type) ? gxPlainGetInfo(type, value, text, info) : Module::GETINFO(type, value, text, info);
  }
  std::string MAKEPACKED(int16_t type, std::string_view symbols) override {
    if (GxRecordTypes::owns(type)) return GxRecordTypes::makePacked(type, symbols);
    if (GxSetTypes::owns(type)) return GxSetTypes::makePacked(type, symbols);
    return gxIsPlainType(type) ? gxPlainMakePacked(type, symbols) : Module::MAKEPACKED(type, symbols);
  }
  std::string MAKESYMBOLS(int16_t type, ValueRef value) override {
    if (GxRecordTypes::owns(type)) return GxRecordTypes::makeSymbols(type, value);
    if (GxSetTypes::owns(type)) return GxSetTypes::makeSymbols(type, value);
    return gxIsPlainType(type) ? gxPlainMakeSymbols(type, value) : Module::MAKESYMBOLS(type, value);
  }

  // ---- Tables
  int32_t ZFFILEDO(int16_t file, int16_t op, int16_t arg) override {
    return gxFileDo(file, op, arg) ? 0 : DeclaredTableOwner::ZFFILEDO(file, op, arg);
  }
  int32_t WHENDISPATCHER(int16_t file, int16_t stage) override { return gxWhenDispatch(file, stage); }
  void ZUCOPYRECORD(uint8_t op, int16_t file) override { gxCopyRecord(op, file); }
  // A header read from the layout of 21.3.2 gets its class text as a code.
  void UPGRADE(uint8_t op, int16_t file, uint8_t& /*reply*/) override {
    if (op != kUpgradeRecord || file != kGxh2132) return;
    gxLayer(kGxhFile)->record<gxh::Record>().Class = KDLEGACYCODE(gxLayer(kGxh2132)->record<gxh_21_3_2::Record>().Class.view());
  }

  // ---- Field access: a value field's type is the one its type field names.
  int16_t DRFILEFIELDTYPE(int16_t file, int16_t field) override {
    return table(file) ? gxFieldTypeNow(file, field) : int16_t{0};
  }
  void DRSETNAME(int16_t file, std::string_view name) override {
    if (file == kGxhFile) gxLayer(kGxhFile)->record<gxh::Record>().Name = name;
  }
  int32_t GXTRANSLATE(uint8_t op, int16_t file, std::string& line, const TranslateRequest& request) override {
    const TableLayer* layer = table(file);
    return layer ? gxTranslateRecord(layer->buffer(), op, line, request, gxTypeFieldOf) : 0;
  }

 private:
  // The upgrade's notice for each record copied from an older layout.
  static constexpr uint8_t kUpgradeRecord = 3;
  // One of the five tables; nullptr for an older layout or another file.
  static TableLayer* table(int16_t file) { return file > 0 ? gxLayer(file) : nullptr; }
};

}  // namespace

Module& gxModule() {
  static GxModule module;
  return module;
}

GxThred& gx_thred() { return threadBlock<GxThred>(); }

}  // namespace corvane
