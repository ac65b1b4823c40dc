// Routing a typed value to the type members of its owner.
#include "modules/zv/type_dispatch.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

Module& ownerOf(int16_t type) { return moduleById(zvTypeOwner(type)); }

// Reports a type number that no entry point accepts; true when it was one.
bool illegal(int16_t type, std::string_view entryPoint) {
  if (zvTypeInRange(type)) return false;
  GXMESSAGE(fmt::format("{} called with illegal type: {}", entryPoint, type));
  return true;
}

}  // namespace

uint8_t ZVGETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) {
  if (illegal(type, "zvGetInfo")) return false;
  if (text == nullptr && info == nullptr) return true;
  return ownerOf(type).GETINFO(type, value, text, info);
}

uint8_t ZVPACKEDGETINFO(int16_t type, std::span<char> packed, std::string* text, std::string* info) {
  if (illegal(type, "zvPackedGetInfo")) return false;
  const std::string_view bytes(packed.data(), packed.size());
  uint8_t byteValue = bytesAsNumber<uint8_t>(bytes, 0);
  int16_t shortValue = bytesAsNumber<int16_t>(bytes, 0);
  int32_t longValue = bytesAsNumber<int32_t>(bytes, 0);
  double realValue = bytesAsNumber<double>(bytes, 0);
  ValueRef value;
  switch (zvTypeClass(type)) {
    case TypeClass::Byte: value = byteValue; break;
    case TypeClass::Short: value = shortValue; break;
    case TypeClass::Long: value = longValue; break;
    case TypeClass::Real: value = realValue; break;
    default: value = ValueRef::buffer(packed);
  }
  if (text == nullptr && info == nullptr) return true;
  return ownerOf(type).GETINFO(type, value, text, info);
}

void ZVMAKEEMPTY(int16_t type, ValueRef value) {
  switch (zvTypeClass(type)) {
    case TypeClass::None: return;
    case TypeClass::Text: value.setText({}); return;
    case TypeClass::Block: {
      const std::size_t n = value.kind() == ValueKind::String ? static_cast<std::size_t>(ZVTYPESIZE(type)) : value.size();
      value.setText(std::string(n, '\0'));
      return;
    }
    default: value.setInteger(0);
  }
}

std::string ZVMAKESYMBOLS(int16_t type, ValueRef value) {
  if (zvTypeInRange(type)) return ownerOf(type).MAKESYMBOLS(type, value);
  const std::string text = value.text();
  if (type == 0 && GXISEMPTY(text)) return {};
  return fmt::format("[TYPE:{}]{}", type, GXENCODECONTROLCHARS(clip(text)));
}

std::string ZVMAKEPACKED(int16_t type, std::string_view symbols) {
  if (illegal(type, "zvMakePacked")) return {};
  return ownerOf(type).MAKEPACKED(type, symbols);
}

uint8_t zvLTypeEdit(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
                    int32_t context) {
  if (illegal(type, "zvLTypeEdit")) return false;
  return ownerOf(type).EDIT(type, value, text, title, viewOnly, context);
}

uint8_t zvLTypeDeformat(int16_t type, std::string& text, ValueRef value) {
  if (illegal(type, "zvDeformat")) return false;
  return ownerOf(type).DEFORMAT(type, text, value);
}

}  // namespace corvane
