// The module list: the 35 modules of the system in the order that gives each its
// index, their names, the modules each one starts first, and the module objects.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

class Module;

// Module ids in list order, two characters each; a module's index is
// (position - 1) / 2 + 1, so "as" is 1 and "zx" is 35.
inline constexpr std::string_view kModuleList =
    "asbmcsdrenfrgxhlixjskdlsmcmsnmoloppoqarssdsotrumvdwoxpzbzdzfzsztzuzvzx";
inline constexpr int kModuleCount = 35;

// The index (1 to 35) of a module id, compared exactly (lower case, no blanks);
// 0 when the id is not in the list.
int moduleIndex(std::string_view id);

// The id and the name of the module with this index (1 to 35).
std::string_view moduleId(int index);
std::string_view moduleNameOf(int index);

// The ids of the modules that the START of the module with this index starts
// first, in call order, separated by blanks ("zx zv zu ...").
std::string_view moduleStartChain(int index);

// The module objects, one per index, held in one array in list order.
Module& moduleAt(int index);
Module& moduleById(std::string_view id);  // the id must be in the list

// Puts another object in a module's place for as long as it lives, so that a
// test can watch the calls that reach that module.
class ModuleSubstitute {
 public:
  ModuleSubstitute(int index, Module& standIn);
  ~ModuleSubstitute();
  ModuleSubstitute(const ModuleSubstitute&) = delete;
  ModuleSubstitute& operator=(const ModuleSubstitute&) = delete;

 private:
  int index_;
  Module* original_;
};

}  // namespace corvane
