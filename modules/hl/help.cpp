// Stand-in help: nothing is shown.
#include "modules/hl/help.h"

namespace corvane {

void HLHELP(std::string_view /*topic*/, uint8_t /*mode*/) {}
void HLSHOW(std::string_view /*page*/) {}
void HLUNSHOW() {}
void HLRESETPAGE() {}
void HLWHATSTHIS() {}

}  // namespace corvane
