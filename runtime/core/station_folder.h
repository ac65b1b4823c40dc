// The station folder: what belongs to this station alone (its registry values,
// its local context file, its private temporary files).
#pragma once

#include <filesystem>

namespace corvane {

// $XDG_CONFIG_HOME/corvane, else ~/.config/corvane, else .corvane in the current folder.
std::filesystem::path defaultStationFolder();

// The folder the main program chose; the default folder until it is set.
void setStationFolder(const std::filesystem::path& folder);
std::filesystem::path stationFolder();

}  // namespace corvane
