// The File System module zf; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"
#include "modules/zf/tables/zfr.h"
#include "modules/zf/thread_files.h"

namespace corvane {

// ---- Record descriptions and folders (stand-ins until the file system arrives)
// A short text naming a record of a table (label or file number as digits).
std::string ZFDESCRIBE(std::string_view table, int32_t recNo, bool flag);
// True when the table holds a record with that number. Stand-in: every positive
// record number of a table exists, as no table can be read yet.
uint8_t ZFRECORDEXISTS(int16_t file, int32_t recNo);
// The system folder, in the system's path form with a closing "\".
std::string ZFPATH();
// A file name with a leading registry-folder marker expanded. Stand-in: the
// name as given.
std::string ZFMAKEPATH(std::string_view name);

}  // namespace corvane
