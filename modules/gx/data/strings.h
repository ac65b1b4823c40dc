// String utilities of the general services: replacing, stripping and collapsing
// parts, cutting and padding, tails after a marker, line ends, the empty test,
// stepping a key to its neighbour and finding a postcode in an address.
// Results are returned without trailing blanks unless a rule says otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

// The first occurrence of Find replaced (All: every one, left to right, within 2048 characters).
std::string GXREPLACE(std::string_view find, std::string_view text, std::string_view replacement, bool all);
// Every occurrence of each of Characters removed.
std::string GXSTRIP(std::string_view characters, std::string_view text);
// Part written twice in a row reduced to once, until none is left; blank-padded to the text's length.
std::string GXREMOVEREPEATED(std::string_view text, std::string_view part);
// The text up to Marker (the marker itself dropped) followed by Tail.
std::string GXCHANGETAIL(std::string_view text, std::string_view marker, std::string_view tail);
// The text after Marker; empty when the marker is missing or last.
std::string GXGETTAIL(std::string_view text, std::string_view marker);
// The text cut or blank-padded to exactly Width characters.
std::string GXFIXTO(std::string_view text, int16_t width);
std::string GXCAPITALISEWORD(std::string_view text);
// The text without the blank lines at its start.
std::string GXSTRIPBLANKLINES(std::string_view text);
// True when every character is a blank or code 0.
bool GXISEMPTY(std::string_view text);
// Copies Text into Target (its whole length, blank-padded) with CR LF line ends and tabs as two blanks.
void GXUNIX2DOS(std::string_view text, std::span<char> target);
// Steps the key (all its bytes) to the next value up or down; false at the end of the range.
bool GXNEXTSTRING(std::span<char> key, bool down);
// Copies Length bytes from From to To, never beyond either area.
void GXMEMCOPY(std::span<const char> from, std::span<char> to, int32_t length);
// Cuts the first postcode (by the patterns of gxPostcodeSyntax) out of the
// address: Postcode receives it, the result is the rest of the address.
std::string GXFINDPOSTCODE(std::string_view address, std::string& postcode);

}  // namespace corvane
