// Registry values: single named values under a root key, kept per root key in
// a small file of the station folder ("HKEY_LOCAL_MACHINE.reg", ...). A value
// is named by one path, the key path and then the value name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// ---- Root keys (their handle values) and value types
inline constexpr int32_t kHkeyClassesRoot = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kHkeyCurrentUser = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t kHkeyLocalMachine = static_cast<int32_t>(0x80000002u);
inline constexpr int32_t kHkeyUsers = static_cast<int32_t>(0x80000003u);
inline constexpr int32_t kHkeyCurrentConfig = static_cast<int32_t>(0x80000005u);

inline constexpr int32_t kRegText = 1;    // text of at most 255 bytes
inline constexpr int32_t kRegNumber = 4;  // a 32-bit number, travelling as decimal text

// ---- Reading and writing values
// Writes Value under Path as a text (type 1) or a number (type 4). Other types
// are reported and not written; other failures are silent (read the value back
// to know whether it was written).
void GXPUTREG(int32_t root, std::string_view path, std::string_view value, int32_t type);
// The value under Path as text (a number as signed decimal), the default of the
// key named by the whole path first; Default when there is none.
std::string GXGETREG(int32_t root, std::string_view path, std::string_view defaultValue);

// ---- Internal
// Splits Path at its last "\" or "/" into the key path and the value name.
struct RegPath {
  std::string keyPath;
  std::string valueName;
};
RegPath gxSplitRegPath(std::string_view path);
// The file that holds the values of Root; empty for a root that is not a predefined key.
std::string gxRegFileName(int32_t root);

}  // namespace corvane
