// File names and paths. Inside the system a path is written with "\" between
// folders and may start with a drive ("C:"); these operations take a path apart
// and put one together as text, without touching the disk. The conversion to
// and from the host's paths is the one place where "\" becomes "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// ---- Taking paths apart and putting them together ("/" is read as "\")
// The extension without its dot.
std::string GXEXTENSIONOF(std::string_view path);
std::string GXFILENAMEOF(std::string_view path);
// The directory part with its closing "\"; a path without one gives ".\"
// (NoDefault set: an empty text).
std::string GXDIRECTORYOF(std::string_view path, bool noDefault = false);
// The path with its extension replaced, added or (Extension empty) removed.
std::string GXSETEXTENSION(std::string_view path, std::string_view extension);
// Directory (empty: the system folder) plus the file-name part of Name, with the extension set.
std::string GXMAKEPATH(std::string_view directory, std::string_view name, std::string_view extension = {});

// ---- Host paths
// The host path of a system path ("\" becomes "/"); a path with a drive is
// refused (std::nullopt) until drives are mapped to host folders.
std::optional<std::string> hostPath(std::string_view systemPath);
// A path a person gave (command line, settings), in either form, as a system path.
std::string systemPath(std::string_view path);

}  // namespace corvane
