// Packed values handed to their owners: the packed edit and deformat dispatches,
// packed symbols and the empty packed value. A number reaches its owner through
// a holder of its kind, a text or group as the packed bytes themselves.
#include <cstring>
#include <fmt/format.h>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

// Writes a holder's bytes at the front of Packed and blanks behind them; nothing
// beyond the packed text's own length.
void packBack(std::span<char> packed, const void* holder, std::size_t size) {
  const std::size_t n = std::min(size, packed.size());
  std::memcpy(packed.data(), holder, n);
  std::fill(packed.begin() + static_cast<std::ptrdiff_t>(n), packed.end(), ' ');
}

template <class T>
uint8_t throughHolder(std::span<char> packed, PackBack when, const std::function<uint8_t(ValueRef)>& use) {
  T holder = bytesAsNumber<T>(std::string_view(packed.data(), packed.size()), 0);
  const uint8_t result = use(holder);
  if (result || when == PackBack::Always) packBack(packed, &holder, sizeof holder);
  return result;
}

bool illegal(int16_t type, std::string_view entryPoint) {
  if (zvTypeInRange(type)) return false;
  GXMESSAGE(fmt::format("{} called with illegal type: {}", entryPoint, type));
  return true;
}

}  // namespace

uint8_t zvWithPackedValue(int16_t type, std::span<char> packed, PackBack when,
                          const std::function<uint8_t(ValueRef)>& use) {
  switch (zvTypeClass(type)) {
    case TypeClass::Byte: return throughHolder<uint8_t>(packed, when, use);
    case TypeClass::Short: return throughHolder<int16_t>(packed, when, use);
    case TypeClass::Long: return throughHolder<int32_t>(packed, when, use);
    case TypeClass::Real: return throughHolder<double>(packed, when, use);
    default: return use(ValueRef::buffer(packed));
  }
}

uint8_t zvLTyePackedEdit(int16_t type, std::span<char> packed, std::string& text, std::string_view title,
                         uint8_t viewOnly, int32_t context) {
  if (illegal(type, "zvLTyePackedEdit")) return false;
  Module& owner = moduleById(zvTypeOwner(type));
  return zvWithPackedValue(type, packed, PackBack::WhenTrue, [&](ValueRef value) {
    return owner.EDIT(type, value, text, title, viewOnly, context);
  });
}

uint8_t zvPackedDeformat(int16_t type, std::string& text, std::span<char> packed) {
  if (illegal(type, "zvPackedDeformat")) return false;
  Module& owner = moduleById(zvTypeOwner(type));
  return zvWithPackedValue(type, packed, PackBack::Always,
                           [&](ValueRef value) { return owner.DEFORMAT(type, text, value); });
}

std::string ZVPACKEDMAKESYMBOLS(int16_t type, std::string_view packed) {
  if (!zvTypeInRange(type)) {
    if (type == 0 && GXISEMPTY(packed)) return {};
    return fmt::format("[TYPE:{}]{}", type, GXENCODECONTROLCHARS(clip(packed)));
  }
  // The owner works on a copy: what it does to the value is lost.
  std::string copy(packed);
  std::string symbols;
  zvWithPackedValue(type, copy, PackBack::WhenTrue, [&](ValueRef value) {
    symbols = moduleById(zvTypeOwner(type)).MAKESYMBOLS(type, value);
    return false;
  });
  return symbols;
}

void ZVPACKEDMAKEEMPTY(int16_t type, std::span<char> packed) {
  if (!zvTypeInRange(type)) return;
  std::fill(packed.begin(), packed.end(), zvTypeClass(type) == TypeClass::Text ? ' ' : '\0');
}

}  // namespace corvane
