// The vd module's object in the module list: the owner of the default tables
// (with the hooks that read their records and their update triggers) and of the
// type DefNam, its runnable procedures, its pre-initialisation, and its boot and
// upgrade steps.
#include <cstring>

#include <fmt/format.h>

#include "modules/common/modules.h"
#include "modules/gx/gx.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/settings/values.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/vd/windows/vd_windows.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zt/messages.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kModuleIdLength = 32;

// "vdsView": the module defaults browse for the module id a waiting message
// names, else for every module.
void vdsView() {
  std::string moduleId;
  if (ZTISMESSAGE() != 0) {
    ZTGETMESSAGE(nullptr, kTypeStr, moduleId);
    moduleId.resize(std::min(moduleId.size(), kModuleIdLength));
  }
  VDMODULEEDIT(moduleId);
}

// "vdLoad": parameter 2 the owner's file number (2 bytes), 3 its record number
// (4 bytes); the handle goes back in parameter 1 (4 bytes).
void runLoad(std::span<std::string> params) {
  int16_t file = 0;
  int32_t record = 0;
  std::memcpy(&file, params[1].data(), std::min(params[1].size(), sizeof file));
  std::memcpy(&record, params[2].data(), std::min(params[2].size(), sizeof record));
  const int32_t handle = VDLOAD(file, record);
  params[0].assign(reinterpret_cast<const char*>(&handle), sizeof handle);
}

void runUnload(std::span<std::string> params) {
  int32_t handle = 0;
  std::memcpy(&handle, params[0].data(), std::min(params[0].size(), sizeof handle));
  VDUNLOAD(handle);
}

constexpr int16_t kLoadParams[] = {-kTypeInt, kTypeFileNo, kTypeRecNo};
constexpr int16_t kUnloadParams[] = {kTypeInt};

const RunEntry kRunTable[] = {
    {"vdiView", "MENU", "Default Instances", 'P', "Show all default instances for all owners", {},
     [](std::span<std::string>) { VDEDIT(0, 0, ""); }},
    {"vdsEditOne", "MENU", "Edit One Default", 'P', "Edit default whose name is the given message", {},
     [](std::span<std::string>) { vdsEditOne(); }},
    {"vdsView", "MENU", "System Defaults", 'P', "View/Modify the system level defaults", {},
     [](std::span<std::string>) { vdsView(); }},
    {"vdLoad", "FUNC", "", 'O', "-Int,+FileNo,+RecNo", kLoadParams, runLoad},
    {"vdUnLoad", "PROC", "", 'O', "+Int", kUnloadParams, runUnload},
    {"vdEdit", "WIND", "Default Instances", 'W', "Browse VDI - value default instance set", {}, nullptr},
    {"vdEdit:Up", "WIND", "Default Instance", 'W', "Update VDI - value default instance", {}, nullptr},
    {"vdEditDefNam", "WIND", "Select Default", 'W', "", {}, nullptr},
    {"vdModuleEdit", "WIND", "System Level Default Values", 'W', "Browse VDS - system level defaults", {}, nullptr},
    {"vdSetConstraints", "WIND", "Default Viewing Constraints", 'W', "Set default view constraints", {}, nullptr},
    {"vdsView:Up", "WIND", "System Default", 'W', "Update a system default", {}, nullptr},
};

class VdModule : public TableOwner {
 public:
  VdModule() : TableOwner("vd", vdLayers(), kRunTable) {}

  // At start and again while the system stops: no level is loaded any more,
  // while the value stack stays as it is.
  bool PREINIT() override {
    vdLoadInstance = 0;
    vdValueInstance.fill(0);
    vdValueOwnerFile.fill(0);
    vdValueOwnerRec.fill(0);
    vdLoadList.clear();
    return true;
  }
  void SETVERSION(std::string& version, std::string& stamps, std::string& buildTime) override {
    Module::SETVERSION(version, stamps, buildTime);
    version = "21.3.6 02/04/07";
    buildTime = "02/04/07 14:52:57";
  }

  // "vdUnLoad" takes its parameter like a function; "vdLoad" and "vdUnLoad"
  // refuse to run without their parameters.
  int32_t RUN(uint8_t opCode, std::string& procName, int16_t paramCount,
              std::optional<std::span<std::string>> params, std::string* kind) override {
    const std::string_view name = clip(procName);
    const bool load = equalsFolded(name, "vdLoad"), unload = equalsFolded(name, "vdUnLoad");
    std::span<std::string> slots = params.value_or(std::span<std::string>{});
    slots = slots.first(std::min<std::size_t>(slots.size(), static_cast<std::size_t>(std::max<int16_t>(paramCount, 0))));
    if (opCode == 2 && unload) {
      for (std::string& slot : slots) slot = "0";
      if (kind) *kind = "PROC";
      if (slots.empty()) return GXDISPLAYERROR(0, "vdRun:vdUnLoad needs space for 1 parameters.", kErrorInternal);
      slots[0] = std::to_string(kTypeInt);
      return 0;
    }
    if (opCode == 3 && (load || unload)) {
      const std::size_t needs = load ? 3 : 1;
      if (slots.size() < needs)
        return GXDISPLAYERROR(0,
                              fmt::format("vdRun:{}: Needs {} parameters. Given {}", load ? "vdLoad" : "vdUnLoad",
                                          needs, paramCount),
                              kErrorInternal);
    }
    return Module::RUN(opCode, procName, paramCount, params, kind);
  }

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

  // ---- The type DefNam; every other type the module might be asked about
  // keeps the base members.
  uint8_t EDIT(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
               int32_t context) override {
    return type == kTypeDefNam ? vdDefNamEdit(value, text, title, viewOnly)
                               : Module::EDIT(type, value, text, title, viewOnly, context);
  }
  uint8_t DEFORMAT(int16_t type, std::string& text, ValueRef value) override {
    return type == kTypeDefNam ? vdDefNamDeformat(text, value) : Module::DEFORMAT(type, text, value);
  }
  uint8_t GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) override {
    return type == kTypeDefNam ? vdDefNamInfo(value, text, info) : Module::GETINFO(type, value, text, info);
  }
  std::string MAKEPACKED(int16_t type, std::string_view symbols) override {
    return type == kTypeDefNam ? vdDefNamPacked(symbols) : Module::MAKEPACKED(type, symbols);
  }
  std::string MAKESYMBOLS(int16_t type, ValueRef value) override {
    return type == kTypeDefNam ? vdDefNamSymbols(value) : Module::MAKESYMBOLS(type, value);
  }
};

}  // namespace

Module& vdModule() {
  static VdModule module;
  return module;
}

// The system default form on the setting a DefNam message names.
void vdsEditOne() {
  if (ZTISMESSAGE() != kTypeDefNam) {
    GXDISPLAYERROR(0, "vdsEditOne: Must be passed a message that is a DefNam", kErrorRefused);
    return;
  }
  if (vdOpen(kVdsFile) != 0) return;
  std::string name;
  ZTGETMESSAGE(nullptr, kTypeDefNam, name);
  vdClearRecord(kVdsFile);
  vdsRecord().Name = name;
  ZFGETTHIS(kVdsFile, vds::NameKey);
  if (errorCode() != 0) {
    GXSETERRORCODE(0);
    GXDISPLAYERROR(0, fmt::format("vdsEditOne: Given an unknowne default [{}]", clip(name)), kErrorRefused);
  } else {
    gx_thred().REQUEST = 2;  // change
    vdsViewUpdate();
  }
  vdClose(kVdsFile);
}

}  // namespace corvane
