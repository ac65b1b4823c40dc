// The catalogue of the 172 logical types: storage size, class, owning module,
// context type, key file and the four fixed sets of each type number, with the
// type names and their look-ups, type equivalence, record numbers held in values
// and OBJECT values. Every function answers every SHORT; numbers outside 1 to 172
// get the answer each one states.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/logical_type_numbers.h"

namespace corvane {

// How a value of a type is held.
enum class TypeClass : uint8_t { None, Text, Block, Byte, Short, Long, Real };

// The file number that RecNo keys: one past the last table, a record of any table.
inline constexpr int16_t kAnyTableFile = 139;

// ---- Catalogue look-ups
// The storage size in bytes (for text, the most characters); 0 out of range.
int16_t ZVTYPESIZE(int16_t type);
// True for the 25 text types.
uint8_t ZVISSTRING(int16_t type);
// The type whose record number narrows a value of this type; 0 for none.
int16_t ZVTYPECONTEXT(int16_t type);
// The types of a table in number order: previous 0 gives the first, each answer
// the next, 0 after the last. A table that no type keys has RecNo (170) alone;
// files 0, 138 and above 139 have none.
int16_t ZVKEYFILENEXTTYPE(int16_t file, int16_t previous);
// The type that keys the table itself; 0 when only RecNo would (the callers that
// write "[KEYOF:" forms or report a table without a type of its own).
int16_t zvKeyFileOwnType(int16_t file);
// The key file (139 for RecNo); 0 for none.
int16_t zvKeyFileOfType(int16_t type);
// The key file's label ("mch"; "???" for RecNo); empty for none.
std::string_view zvKeyFileLabelOfType(int16_t type);
// The owning module's id; "??" out of range.
std::string_view zvTypeOwner(int16_t type);
TypeClass zvTypeClass(int16_t type);
uint8_t zvTypeIsCacheable(int16_t type);
uint8_t zvTypeIsHidden(int16_t type);
uint8_t zvTypeIsSimple(int16_t type);
uint8_t zvTypeIsObject(int16_t type);
// True for 1 to 172.
constexpr bool zvTypeInRange(int16_t type) { return type >= 1 && type <= kLogicalTypeCount; }

// ---- Type names
// The name, clipped ("Customer"); "[n]" outside 1 to 172.
std::string ZVTYPENAME(int16_t type);
// The name as the type's members and their messages spell it: the name, but
// "SContract" for 139, whose 8-character name is cut.
std::string zvTypeMemberName(int16_t type);
// The number of the type named by the first 8 characters of Name, case-blind;
// 173 for "????????"; 0 for an unknown name.
int16_t ZVTYPENUMBER(std::string_view name);
// Size and key file of a type given as number text or as a name; 0 when unknown.
int16_t ZVSIZE(std::string_view type);
int16_t ZVTYPEKEYFILE(std::string_view type);
// The record number a packed value holds (its first four bytes) when the type
// has a key file; else 0.
int32_t ZVTYPEKEY(int16_t type, std::string_view packed);
// True when values of the two types may stand for each other.
uint8_t ZVTYPEEQUIVALENT(int16_t a, int16_t b);
// True when the packed value refers to an existing record or to none; false
// for RecNo, which names no table.
uint8_t ZVPACKEDVALUEEXISTS(std::string_view type, std::string_view packed);

// ---- OBJECT values: a SHORT type then a LONG record number, 6 bytes
inline constexpr std::size_t kObjectSize = 6;
std::string ZVOBJECTMAKE(int16_t type, int32_t recNo);
int16_t ZVOBJECTTYPEOF(std::string_view object);
int32_t ZVOBJECTRECNOOF(std::string_view object);

}  // namespace corvane
