// Stand-ins for the boot system's table list and boot progress, until the boot
// system builds data sets itself.
#include "modules/zb/zb.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/zx.h"

namespace corvane {

bool ZBNEXTFILE(int16_t& file, std::string& label, std::string& description) {
  for (int16_t next = static_cast<int16_t>(file < 0 ? 1 : file + 1); next <= kLastTable; ++next) {
    const TableInfo* table = zfTableInfo(next);
    if (table == nullptr) continue;
    file = next;
    label = ZFLABEL(next);
    description = std::string(table->description);
    return true;
  }
  return false;
}

void ZBSHOWSTATUS(std::string_view title, std::string_view status) {
  if (!title.empty()) ZXUPDATESPLASH(title);
  if (!status.empty()) ZXUPDATESPLASH(status);
}

void ZBALLOWINTERRUPT() {}

}  // namespace corvane
