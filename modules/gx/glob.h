// The general services' global block. Stand-in: the settings that the text
// services read, with their catalogue values, until the settings catalogue
// generates the whole block.
#pragma once

#include "runtime/core/fixed_text.h"

namespace corvane {

struct GxGlob {
  FixedText<256> GXCSVQUOTES{"\""};       // quote characters of CSV lines
  FixedText<256> GXCSVSEPARATOR{","};     // field separator of CSV lines
  FixedText<256> GXEXPORTQUOTES{"\"\""};  // opening and closing quote of exported values
  FixedText<256> GXPOSTCODESYNTAX{"Z9*9ZZ|Z99*9ZZ|ZZ9*9ZZ|ZZ99*9ZZ"};  // postcode patterns
};
extern GxGlob gx_glob;

}  // namespace corvane
