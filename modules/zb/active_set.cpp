// The number of the header record that identifies this data set.
#include "modules/zb/zb.h"

namespace corvane {

int32_t ZBACTIVESET = 1;

}  // namespace corvane
