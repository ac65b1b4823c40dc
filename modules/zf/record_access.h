// What the reading, scanning and writing families of the file system share
// inside the module: the refusal of ids that name no table.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// Reports file 0, 139 (and above) and old-layout ids against the given id with
// -7, as "<procedure>: No FileId", ": Anonymous file ID" or ": Attempted on old
// file"; 0 for a table's number.
int32_t zfRefuseFileId(int16_t file, std::string_view procedure);

}  // namespace corvane
