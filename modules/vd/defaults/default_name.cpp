// The logical type DefNam: a setting's name, shown and typed as the mnemonic
// of its system default.
#include "modules/gx/types/type_editors.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/zf.h"
#include "modules/zv/entry_points.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kNameLength = 32;

std::string_view first32(std::string_view text) { return text.substr(0, std::min(text.size(), kNameLength)); }

}  // namespace

std::string vdDefNamSymbols(ValueRef value) { return std::string(clip(value.text())); }

std::string vdDefNamPacked(std::string_view symbols) { return std::string(clip(symbols)); }

uint8_t vdDefNamInfo(ValueRef value, std::string* text, std::string* info) {
  uint8_t result = 1;
  if (text) {
    const std::string name = value.text();
    if (vdOpen(kVdsFile) != 0) {
      result = 0;
    } else {
      vdClearRecord(kVdsFile);
      vdsRecord().Name = first32(name);
      ZFGETTHIS(kVdsFile, vds::NameKey);
      const bool found = errorCode() == 0;
      *text = found ? std::string(vdsRecord().Mnemonic.view()) : std::string();
      result = found ? 1 : 0;
      vdClose(kVdsFile);
    }
  }
  if (info) info->clear();
  return result;
}

uint8_t vdDefNamDeformat(std::string& text, ValueRef value) {
  const std::string mnemonic(first32(text));
  if (vdOpen(kVdsFile) != 0) {
    value.setText("");
    return 0;
  }
  vdClearRecord(kVdsFile);
  vdsRecord().Mnemonic = mnemonic;
  ZFGETTHIS(kVdsFile, vds::MnemonicKey);
  const int32_t code = errorCode();
  uint8_t result = 0;
  if (code == 0) {
    value.setText(vdsRecord().Name.view());
    result = 1;
  } else {
    ZVDEFORMATERROR(kTypeDefNam, text, std::to_string(code));
    value.setText("");
  }
  vdClose(kVdsFile);
  return result;
}

// The picker comes with the windows; the typed entry of a text stands in.
uint8_t vdDefNamEdit(ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly) {
  return gxPlainEdit(kTypeDefNam, value, text, title, viewOnly);
}

}  // namespace corvane
