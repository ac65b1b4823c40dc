// The gx module's object in the module list.
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/types/type_editors.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "runtime/threads/threads.h"

namespace corvane {

constinit GxGlob gx_glob;

namespace {

// gx's object: the members of its plain logical types; its other types keep the base members.
class GxModule : public Module {
 public:
  GxModule() : Module("gx") {}

  uint8_t EDIT(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
               int32_t context) override {
    return gxIsPlainType(type) ? gxPlainEdit(type, value, text, title, viewOnly)
                               : Module::EDIT(type, value, text, title, viewOnly, context);
  }
  uint8_t DEFORMAT(int16_t type, std::string& text, ValueRef value) override {
    return gxIsPlainType(type) ? gxPlainDeformat(type, text, value) : Module::DEFORMAT(type, text, value);
  }
  uint8_t GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) override {
    return gxIsPlainType(type) ? gxPlainGetInfo(type, value, text, info) : Module::GETINFO(type, value, text, info);
  }
  std::string MAKEPACKED(int16_t type, std::string_view symbols) override {
    return gxIsPlainType(type) ? gxPlainMakePacked(type, symbols) : Module::MAKEPACKED(type, symbols);
  }
  std::string MAKESYMBOLS(int16_t type, ValueRef value) override {
    return gxIsPlainType(type) ? gxPlainMakeSymbols(type, value) : Module::MAKESYMBOLS(type, value);
  }
};

}  // namespace

Module& gxModule() {
  static GxModule module;
  return module;
}

GxThred& gx_thred() { return threadBlock<GxThred>(); }

}  // namespace corvane
