// The binding of every setting to its field in its module's global block, fixed
// at build time from the catalogue, and the operations on the fields.
#include "modules/vd/settings/values.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "modules/as/glob.h"
#include "modules/bm/glob.h"
#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/common/modules.h"
#include "modules/cs/glob.h"
#include "modules/dr/glob.h"
#include "modules/en/glob.h"
#include "modules/fr/glob.h"
#include "modules/gx/glob.h"
#include "modules/hl/glob.h"
#include "modules/js/glob.h"
#include "modules/kd/glob.h"
#include "modules/mc/glob.h"
#include "modules/ms/glob.h"
#include "modules/nm/glob.h"
#include "modules/ol/glob.h"
#include "modules/op/glob.h"
#include "modules/po/glob.h"
#include "modules/rs/glob.h"
#include "modules/sd/glob.h"
#include "modules/so/glob.h"
#include "modules/tr/glob.h"
#include "modules/um/glob.h"
#include "modules/vd/settings/settings.def"
#include "modules/wo/glob.h"
#include "modules/xp/glob.h"
#include "modules/zd/glob.h"
#include "modules/zf/glob.h"
#include "modules/zs/glob.h"
#include "modules/zt/glob.h"
#include "modules/zu/glob.h"
#include "modules/zv/glob.h"
#include "modules/zx/glob.h"

namespace corvane {

int32_t vdLoadInstance = 0;
std::array<int32_t, kSettingCount + 1> vdValueInstance{};
std::array<int16_t, kSettingCount + 1> vdValueOwnerFile{};
std::array<int32_t, kSettingCount + 1> vdValueOwnerRec{};
VdValueStack vdValueStack;

namespace {

template <class T>
SettingField bind(T& field) {
  return {reinterpret_cast<std::byte*>(&field), static_cast<uint16_t>(sizeof(T)), !std::is_same_v<T, FixedText<sizeof(T)>>};
}

// Index 0 is no setting.
const std::array<SettingField, kSettingCount + 1>& binding() {
#define CORVANE_SETTING_BIND(module, name, type, code, initial, fill) bind(module##_glob.name),
#define CORVANE_SETTING_MODULE_BIND(XX, xx) CORVANE_SETTINGS_##xx(CORVANE_SETTING_BIND)
  static const std::array<SettingField, kSettingCount + 1> fields{
      SettingField{}, CORVANE_FOR_EACH_MODULE(CORVANE_SETTING_MODULE_BIND)};
#undef CORVANE_SETTING_MODULE_BIND
#undef CORVANE_SETTING_BIND
  return fields;
}

bool allBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The bytes a carrier gives the field. Text is padded with blanks. A packed
// field (a number or a byte value) is padded with zero bytes, and a carrier that
// is blank over the field is the empty value, zero: blanks must never become a
// number such as 0x20202020.
void imageOf(const SettingField& field, std::string_view value, std::byte* out) {
  const std::size_t used = std::min<std::size_t>(value.size(), field.size);
  if (field.packed && allBlanks(value.substr(0, used))) {
    std::memset(out, 0, field.size);
    return;
  }
  std::memcpy(out, value.data(), used);
  std::memset(out + used, field.packed ? 0 : ' ', field.size - used);
}

}  // namespace

SettingField vdSettingField(int16_t number) {
  if (number < 1 || number > kSettingCount) return {};
  return binding()[static_cast<std::size_t>(number)];
}

void VDGETVALUE(int16_t number, std::string& value) {
  const SettingField field = vdSettingField(number);
  if (field.at == nullptr) return;
  const std::size_t used = std::min<std::size_t>(value.size(), field.size);
  std::memcpy(value.data(), field.at, used);
  std::fill(value.begin() + static_cast<std::ptrdiff_t>(used), value.end(), ' ');
}

uint8_t vdValueDiffers(int16_t number, const std::string& value) {
  const SettingField field = vdSettingField(number);
  if (field.at == nullptr) return 0;
  if (value.size() > field.size && !allBlanks(std::string_view(value).substr(field.size))) return 1;
  std::array<std::byte, kBigValueLength> image;
  imageOf(field, value, image.data());
  return std::memcmp(image.data(), field.at, field.size) == 0 ? 0 : 1;
}

void vdStoreValue(int16_t number, const std::string& value) {
  const SettingField field = vdSettingField(number);
  if (field.at != nullptr) imageOf(field, value, field.at);
}

void vdNotifyOwner(int16_t number) {
  const SettingRow* row = vdSettingRow(number);
  if (row != nullptr) moduleAt(row->moduleIndex).DEFAULTCHANGED(number);
}

void VDSET(int16_t number, const std::string& value, std::optional<int32_t> instance) {
  if (vdSettingField(number).at == nullptr) return;
  if (vdValueDiffers(number, value) != 0) {
    vdStoreValue(number, value);
    if (zx_glob.ZXSHUTTINGDOWN == 0 && vdLoadInstance != 0) vdNotifyOwner(number);
  }
  vdValueInstance[static_cast<std::size_t>(number)] = instance.value_or(vdLoadInstance);
}

void vdPush(int16_t number, std::optional<int32_t> instance) {
  if (vdSettingField(number).at == nullptr) return;
  const auto n = static_cast<std::size_t>(number);
  VdStackEntry entry;
  entry.VDDEFAULTNUMBER = number;
  entry.VDDEFAULTLOADINSTANCE = instance.value_or(vdLoadInstance);
  entry.VDDEFAULTINSTANCEKEY = kInstanceKeyBase - entry.VDDEFAULTLOADINSTANCE;
  entry.VDDEFAULTVALUEINSTANCE = vdValueInstance[n];
  entry.VDDEFAULTOWNERFILE = vdValueOwnerFile[n];
  entry.VDDEFAULTOWNERREC = vdValueOwnerRec[n];
  entry.VDDEFAULTPREVIOUSVALUE.assign(kBigValueLength, ' ');
  VDGETVALUE(number, entry.VDDEFAULTPREVIOUSVALUE);
  vdValueStack.emplace(std::pair{number, entry.VDDEFAULTINSTANCEKEY}, std::move(entry));
}

}  // namespace corvane
