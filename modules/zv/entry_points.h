// The entry points through which every window, list, report and script shows,
// reads and edits typed values: display texts with long names and the format
// cache, typed text read back into values (also as "label/record" or
// "Type/text"), the editors of the types' owners with the protected-selection
// question, and the same for packed values. The policy that is the same for all
// types lives here; what is particular to a type is its owner's member.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "modules/gx/window_layout.h"
#include "runtime/core/value_ref.h"

namespace corvane {

// A display text's declared length when the caller names none; what the owners'
// display and second texts hold.
inline constexpr std::size_t kDisplayTextSize = 256;

// ---- Showing values
// Text gets the display text of Value, cut to Width: the name from the owner,
// with its code after it when long names are on and it fits (or may be cut) and
// NameOnly is clear. True when the value resolved; Text is filled either way.
uint8_t ZVFORMAT(int16_t type, ValueRef value, std::string& text, uint8_t nameOnly,
                 std::size_t width = kDisplayTextSize);
// As ZVFORMAT, but a reference to a record that no longer exists fills Text
// with Missing ("?" when left out) over its whole width and gives false.
uint8_t ZVSAFEFORMAT(int16_t type, ValueRef value, std::string& text, uint8_t nameOnly,
                     std::optional<std::string_view> missing = std::nullopt, std::size_t width = kDisplayTextSize);
// As ZVSAFEFORMAT, but asterisks over the whole width when the user may not view
// the encoded field Field (blank: no field to check).
uint8_t ZVFORMATCOLUMN(std::string_view field, int16_t type, ValueRef value, std::string& text, uint8_t nameOnly,
                       std::size_t width = kDisplayTextSize);
// ZVFORMAT of the value a packed text holds; a number the owner rewrote while
// formatting is packed back. Illegal types are reported and give false.
uint8_t ZVPACKEDFORMAT(int16_t type, std::span<char> packed, std::string& text, uint8_t flag,
                       std::size_t width = kDisplayTextSize);
// Drops the cached display texts of every type keyed by File after one of its
// records changed (all types for file 0); the record does not narrow it.
void ZVUNFORMAT(int16_t file, int32_t recNo);

// ---- Reading typed text
// Reads Text into Value through the type's owner; true when it was valid. A keyed
// type also takes "label/record" or "file number,record" of an existing record,
// and "Type/text" of an equivalent type; a long name's code is ignored.
uint8_t ZVDEFORMAT(int16_t type, std::string& text, ValueRef value);
uint8_t ZVPACKEDDEFORMAT(int16_t type, std::string& text, std::span<char> packed);
// As above; an empty keyed value is given the record Context first.
uint8_t ZVDEFORMATINCONTEXT(int16_t type, std::string& text, ValueRef value, int32_t context);
uint8_t ZVPACKEDDEFORMATINCONTEXT(int16_t type, std::string& text, std::span<char> packed, int32_t context);
// The common report of the owners' parsers: Reason is a text or an error code.
// Only the thread's silent-deformat flag keeps it from showing.
void ZVDEFORMATERROR(int16_t type, std::string_view text, std::string_view reason);

// ---- Editing
// Opens the owner's editor on the caller's thread; true when the user accepted a
// value (Value and Text then hold it). ViewOnly is a protected selection, which
// the settings may refuse to show or let the user change or clear.
uint8_t ZVEDIT(int16_t type, ValueRef value, std::string& text, std::string_view title = {}, uint8_t viewOnly = 0,
               int32_t context = 0);
uint8_t ZVPACKEDEDIT(int16_t type, std::span<char> packed, std::string& text, std::string_view title = {},
                     uint8_t viewOnly = 0, int32_t context = 0);
// Places the editor window just opened beside the control the edit came from.
void ZVPOSITIONEDITWINDOW();

// ---- Packed values for holders that know only the type number
// The owner's symbols of the value; type 0 with an empty value gives an empty
// text, any other type outside 1 to 172 "[TYPE:n]" and the bytes as text.
std::string ZVPACKEDMAKESYMBOLS(int16_t type, std::string_view packed);
// Blanks for a text type, zero bytes for any other, over the whole packed text.
void ZVPACKEDMAKEEMPTY(int16_t type, std::span<char> packed);

// ---- Inside the module
// The packed edit and deformat dispatches: a number reaches its owner through a
// holder of its kind made from the first bytes, a text or group as the packed
// text itself. An edit packs the holder back only when accepted, a deformat
// always.
uint8_t zvLTyePackedEdit(int16_t type, std::span<char> packed, std::string& text, std::string_view title,
                         uint8_t viewOnly, int32_t context);
uint8_t zvPackedDeformat(int16_t type, std::string& text, std::span<char> packed);
// Runs Use on the value Packed holds (a type in 1 to 172): a number through a
// holder of its kind made from the first bytes (blanks for bytes it lacks),
// packed back as ZVPACK writes it when Use answers true or always; a text or
// group as the packed text itself, written through.
enum class PackBack { WhenTrue, Always };
uint8_t zvWithPackedValue(int16_t type, std::span<char> packed, PackBack packBack,
                          const std::function<uint8_t(ValueRef)>& use);
// True when long names are on: zvLongNameEnable set and zvLongNameStart not blank.
bool zvLongNamesOn();

// The format cache of each type: lookup (the short flag asks for the name
// alone), store, and flush (false, reported, for a type outside 1 to 172).
uint8_t zvFormatCacheGet(int16_t type, ValueRef value, std::string& text, uint8_t shortFlag,
                         std::size_t width = kDisplayTextSize);
void zvFormatCachePut(int16_t type, ValueRef value, std::string_view display, std::string_view suffix);
uint8_t zvFormatFlush(int16_t type);
// Name followed by its long-name part Suffix where NameOnly is clear and both
// fit into Width or zvLongNameClip lets them be cut; else Name alone, cut.
std::string zvJoinDisplay(std::string_view name, std::string_view suffix, uint8_t nameOnly, std::size_t width);
// The width to which a type's cached display text is cut; 0 for a type
// without a cache.
std::size_t zvFormatCacheWidth(int16_t type);
// The number of entries a type's cache holds.
std::size_t zvFormatCacheSize(int16_t type);
// Entries age on this clock (a monotonic one); tests put their own in its place
// (nullptr puts the steady clock back).
using FormatCacheClock = std::chrono::steady_clock::time_point (*)();
void zvSetFormatCacheClock(FormatCacheClock clock);

// The module's per-thread block.
struct ZvThred {
  uint8_t silentDeformat = 0;  // ZVDEFORMATERROR only beeps
};
ZvThred& zv_thred();

// Where the last editor was opened from (the focus rectangle).
FocusRect zvEditOrigin();

}  // namespace corvane
