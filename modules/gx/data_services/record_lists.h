// The users' named record lists of the record log: lists of (table, record)
// entries kept per user under a name. Stand-in until the record log's table
// arrives: the lists live in memory for the process.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Adds (File, RecNo) with Notes to the logged-in user's list Name; 0 or an
// error code. KeepOpen has nothing to keep open here.
int32_t GXLOGLISTADD(std::string_view name, int16_t file, int32_t recNo,
                     std::optional<std::string_view> notes = std::nullopt, uint8_t keepOpen = 0);
// True when (File, RecNo) is in the logged-in user's list Name.
uint8_t GXLOGLISTPRESENT(std::string_view name, int16_t file, int32_t recNo);

}  // namespace corvane
