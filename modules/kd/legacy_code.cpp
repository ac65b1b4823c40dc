// Codes in the form older record layouts held them: four characters in a LONG.
#include <cstring>
#include <string>

#include "modules/kd/kd.h"

namespace corvane {

int32_t KDLEGACYCODE(std::string_view code) {
  std::string four(code.substr(0, 4));
  four.resize(4, ' ');
  uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(four[i]);
  int32_t result = 0;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

}  // namespace corvane
