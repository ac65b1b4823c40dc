// The entry points that route a typed value to the member of its type's owner
// (get information, edit, deformat, make packed, make symbols), and emptying a
// value, which is the same for every owner. A type outside 1 to 172 reaches no
// owner: the entry point reports it (ZVMAKEEMPTY and ZVMAKESYMBOLS apart).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/core/value_ref.h"

namespace corvane {

// The display text and second text of Value, each when asked for; true without
// asking the owner when neither is.
uint8_t ZVGETINFO(int16_t type, ValueRef value, std::string* text = nullptr, std::string* info = nullptr);
// ZVGETINFO of a packed value: a number through a copy of its first bytes, a
// text or group as the whole buffer itself.
uint8_t ZVPACKEDGETINFO(int16_t type, std::span<char> packed, std::string* text = nullptr,
                        std::string* info = nullptr);
// Zero bytes for the block types, blanks for the text types, 0 for numbers.
void ZVMAKEEMPTY(int16_t type, ValueRef value);
// The owner's symbols; type 0 with an empty value gives an empty text, any
// other type outside 1 to 172 "[TYPE:n]" and the value's text.
std::string ZVMAKESYMBOLS(int16_t type, ValueRef value);
// The packed value the owner reads from Symbols; empty for an illegal type.
std::string ZVMAKEPACKED(int16_t type, std::string_view symbols);
// The owner's editor; true when the user accepted a value.
uint8_t zvLTypeEdit(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
                    int32_t context);
// The owner's parser; true when Text is a valid value, then in Value.
uint8_t zvLTypeDeformat(int16_t type, std::string& text, ValueRef value);

}  // namespace corvane
