// The module table: names and START chains, and the array of module objects.
#include "modules/common/module_list.h"

#include <stdexcept>

#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {
namespace {

struct ModuleRow {
  std::string_view name;
  std::string_view startChain;
};

// Index order. ix lies outside the system and starts nothing.
constexpr std::array<ModuleRow, kModuleCount> kModuleRows{{
    {"Access Security", "zx zv zu zt zs zf zd zb wo vd um tr qa op nm ls kd js hl gx"},
    {"Menu System", "zx zv zu zt zs zf zd zb vd tr ls hl gx as"},
    {"Customers and Suppliers", "zx zv zu zt zs zf zb vd um tr so sd rs qa po op nm ms mc ls kd js hl gx fr en dr bm as"},
    {"Wizards", "zx zv zu zt zs zf zd zb vd um tr rs qa mc ls kd js hl gx bm as"},
    {"Enquiries", "zx zv zu zt zs zf zb xp wo vd um tr so qa po op nm ms mc ls kd js hl gx dr cs as"},
    {"Failure Reporting", "zx zv zu zt zs zf zb wo vd um tr so sd rs qa po op nm ms mc ls kd js hl gx en cs as"},
    {"General Services", "zx zv zu zt zs zf zd zb vd um tr mc ls js hl dr bm as"},
    {"Help System", "zx zv zu zt zs zf zb tr gx as"},
    {"Industry Specific", ""},
    {"Diary System", "zx zv zu zt zs zf zb vd tr ms hl gx as"},
    {"Coding Schemes", "zx zv zu zt zs zf zb tr qa ls hl gx as"},
    {"Links and Serial Numbers", "zx zv zu zt zs zf zb vd tr hl gx as"},
    {"Materials Catalogue", "zx zv zu zt zs zf zb xp wo vd um tr so rs qa po op nm ms ls kd js hl gx en dr cs as"},
    {"Materials Stock", "zx zv zu zt zs zf zb xp wo vd um tr so sd rs qa po op mc ls kd js hl gx fr en as"},
    {"Notes and Messages", "zx zv zu zt zs zf zb vd tr qa kd js hl gx bm as"},
    {"Report Layouts", "zx zv zu zt zs zf zd zb vd qa op kd ix hl gx bm as"},
    {"Reporting", "zx zv zu zt zs zf zd zb vd tr ol ls kd hl gx as"},
    {"Purchase Orders", "zx zv zu zt zs zf zb xp wo vd um tr so rs qa op nm ms mc ls kd js hl gx en cs as"},
    {"Qualifiers", "zx zv zu zt zs zf zb um tr hl gx as"},
    {"Resources", "zx zv zu zt zs zf zb xp wo vd um tr so qa po op nm ms mc ls kd js hl gx dr cs as"},
    {"Sales Dispatching", "zx zv zu zt zs zf zb xp wo vd um tr so rs qa po op nm ms mc ls kd js hl gx en cs bm as"},
    {"Sales Orders", "zx zv zu zt zs zf zb xp vd um tr sd rs qa op nm ms mc ls kd js hl gx en dr cs as"},
    {"Transaction System", "zx zv zu zt zs zf zd zb vd hl gx as"},
    {"Units of Measure", "zx zv zu zt zs zf zb xp vd tr mc ls hl gx as"},
    {"Default System", "zx zv zu zt zs zf zb tr hl gx as"},
    {"Works Orders", "zx zv zu zt zs zf zb xp vd um tr so rs qa po op nm ms mc ls kd js hl gx en cs bm as"},
    {"Scheduler", "zx zv zu zt zs zf zb wo vd um tr so sd rs qa po nm ms mc ls js hl gx en cs as"},
    {"Boot System", "zx zv zu zt zs zf vd tr hl gx as"},
    {"Debug System", "zx zv zu zt zs zf zb um tr hl gx as"},
    {"File System", "zx zv zu zt zs zd zb vd tr ls hl gx bm as"},
    {"Browse System", "zx zv zu zt zf zd zb tr op ls hl gx as"},
    {"Thread Management", "zx zv zu zs zf zd zb tr hl gx as"},
    {"Upgrade System", "zx zv zt zs zf zd zb vd tr ls hl gx as"},
    {"Logical Type System", "zx zu zt zs zf zb um tr kd hl gx as"},
    {"System Foundation", "zv zu zt zs zf zd zb vd tr ls hl gx bm as"},
}};

// The one array of module objects, in list order.
std::array<Module*, kModuleCount>& modules() {
#define CORVANE_MODULE_OBJECT(XX, xx) &xx##Module(),
  static std::array<Module*, kModuleCount> all{CORVANE_FOR_EACH_MODULE(CORVANE_MODULE_OBJECT)};
#undef CORVANE_MODULE_OBJECT
  return all;
}

void checkIndex(int index) {
  if (index < 1 || index > kModuleCount) throw std::out_of_range("module index out of range");
}

}  // namespace

int moduleIndex(std::string_view id) {
  if (id.size() != 2) return 0;
  for (std::size_t pos = 0; pos < kModuleList.size(); pos += 2)
    if (kModuleList.substr(pos, 2) == id) return static_cast<int>(pos / 2) + 1;
  return 0;
}

std::string_view moduleId(int index) {
  checkIndex(index);
  return kModuleList.substr(static_cast<std::size_t>(index - 1) * 2, 2);
}

std::string_view moduleNameOf(int index) {
  checkIndex(index);
  return kModuleRows[index - 1].name;
}

std::string_view moduleStartChain(int index) {
  checkIndex(index);
  return kModuleRows[index - 1].startChain;
}

Module& moduleAt(int index) {
  checkIndex(index);
  return *modules()[index - 1];
}

Module& moduleById(std::string_view id) { return moduleAt(moduleIndex(id)); }

ModuleSubstitute::ModuleSubstitute(int index, Module& standIn) : index_(index) {
  checkIndex(index);
  original_ = modules()[index - 1];
  modules()[index - 1] = &standIn;
}

ModuleSubstitute::~ModuleSubstitute() { modules()[index_ - 1] = original_; }

}  // namespace corvane
