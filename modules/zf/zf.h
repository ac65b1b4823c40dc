// The File System module zf; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"

namespace corvane {

// ---- Describing records
// A short text naming record RecNo of Table (its label, or its file number as
// digits). Stand-in: the table and the record number, until the tables arrive.
std::string ZFDESCRIBE(std::string_view table, int32_t recNo, uint8_t flag = 0);

}  // namespace corvane
