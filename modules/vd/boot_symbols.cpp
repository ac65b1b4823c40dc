// Catalogue values of settings. Stand-in: only the settings that the general
// services read, until the settings catalogue arrives.
#include <array>
#include <utility>

#include "modules/vd/vd.h"
#include "runtime/core/text.h"

namespace corvane {

std::string VDGETBOOTSYMBOLS(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kCatalogue = {{
      {"gxCSVQuotes", "\""},
      {"gxCSVSeparator", ","},
      {"gxExportQuotes", "\"\""},
      {"gxPostcodeSyntax", "Z9*9ZZ|Z99*9ZZ|ZZ9*9ZZ|ZZ99*9ZZ"},
      {"umMaxAutoPlaces", "@n24.3"},
  }};
  for (const auto& [setting, value] : kCatalogue)
    if (equalsFolded(setting, clip(name))) return std::string(value);
  return "Unknown!";
}

}  // namespace corvane
