// The file display window: a text file shown line by line, folds as a tree.
// Stand-in: no window yet; the call answers as if the user closed it at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Shows the file; 0 when the user picked a line or pressed Close, -6 otherwise.
int32_t GXDISPLAYFILE(std::string& fileName, int32_t* line = nullptr,
                      std::optional<std::string_view> title = std::nullopt);

}  // namespace corvane
