// Older record layouts: labels and operations of old-layout copies. Stand-in
// until the upgrade system lists the older layouts: the operations of an
// old-layout id reach this module's own members.
#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/zf/zf.h"
#include "modules/zu/zu.h"

namespace corvane {

std::string ZUOLDLABEL(int16_t /*id*/) { return {}; }

int32_t ZUOLDFILEDO(int16_t file, int16_t op, int16_t arg) {
  if (file > 0) {
    Module* owner = ownerOf(file);
    return owner ? owner->ZUOLDFILEDO(file, op, arg) : 0;
  }
  return moduleById("zu").ZUOLDFILEDO(file, op, arg);
}

void ZUOLDPUTNAME(int16_t id, std::string_view name) { moduleById("zu").ZUOLDPUTNAME(id, name); }
void ZUOLDRENAMETHIS(int16_t id, std::string_view newName) { moduleById("zu").ZUOLDRENAMETHIS(id, newName); }
std::string ZUOLDSENDTHIS(int16_t id, std::string_view command) { return moduleById("zu").ZUOLDSENDTHIS(id, command); }

}  // namespace corvane
