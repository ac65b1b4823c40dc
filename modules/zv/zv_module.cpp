// The zv module's object in the module list, with the members of its own types.
// Void is a type without values: every operation leaves 0 and answers false.
// The module's other own types still take the base members.
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/zv/glob.h"
#include "modules/zv/zv.h"
#include "runtime/threads/threads.h"

namespace corvane {

constinit ZvGlob zv_glob;

namespace {

class ZvModule : public Module {
 public:
  ZvModule() : Module("zv") {}

  // Display texts are never kept past a change of the settings they were made under.
  void DEFAULTCHANGED(int16_t /*settingNo*/) override { ZVUNFORMAT(0, 0); }

  uint8_t EDIT(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
               int32_t context) override {
    if (type != kTypeVoid) return Module::EDIT(type, value, text, title, viewOnly, context);
    value.setInteger(0);
    text.clear();
    return false;
  }
  uint8_t DEFORMAT(int16_t type, std::string& text, ValueRef value) override {
    if (type != kTypeVoid) return Module::DEFORMAT(type, text, value);
    value.setInteger(0);
    return false;
  }
  uint8_t GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) override {
    if (type != kTypeVoid) return Module::GETINFO(type, value, text, info);
    if (info) info->clear();
    if (text == nullptr) return true;  // no name asked for
    text->clear();
    return false;
  }
  std::string MAKEPACKED(int16_t type, std::string_view symbols) override {
    if (type != kTypeVoid) return Module::MAKEPACKED(type, symbols);
    return std::string(static_cast<std::size_t>(ZVTYPESIZE(kTypeVoid)), '\0');
  }
  std::string MAKESYMBOLS(int16_t type, ValueRef value) override {
    if (type != kTypeVoid) return Module::MAKESYMBOLS(type, value);
    return {};
  }
};

}  // namespace

ZvThred& zv_thred() { return threadBlock<ZvThred>(); }

Module& zvModule() {
  static ZvModule module;
  return module;
}

}  // namespace corvane
