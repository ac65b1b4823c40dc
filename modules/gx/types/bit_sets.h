// Bit masks and selection sets over the bit classes of gxb: 30-bit masks, big
// masks of 480 bits, single sets (SSet: class and mask) and multi sets (MSet:
// class and big mask), their text forms, the review test, the names of bits and
// the classes a data-set build makes from a module's equates source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value_ref.h"

namespace corvane {

// ---- 30-bit masks: bit n (1 to 30, bit 1 the lowest) has the value 2^(n-1).
// A bit number outside 1 to 32 names no bit: it is never in a mask, and setting
// or clearing it leaves the mask as it was.
int32_t GXBITTOMASK(int32_t bit);
bool GXBITINMASK(int32_t bit, int32_t mask);
int32_t GXSETBITINMASK(int32_t bit, int32_t mask);
int32_t GXCLEARBITINMASK(int32_t bit, int32_t mask);
int32_t GXCOMBINEMASK(int32_t mask, int32_t other);

// ---- Big masks: 60 bytes, bit n (1 to 480) in byte (n-1)/8 with the value
// 2^((n-1) mod 8). A shorter text counts as padded with zero bytes.
inline constexpr std::size_t kBigMaskBytes = 60;
inline constexpr int32_t kBigMaskBits = 480;
std::string GXMSETNOBITS();
std::string GXMSETALLBITS();
bool GXBITINBIGMASK(int32_t bit, std::string_view bigMask);
std::string GXSETBITINBIGMASK(int32_t bit, std::string_view bigMask);
std::string GXCLEARBITINBIGMASK(int32_t bit, std::string_view bigMask);

// ---- Single sets (8 bytes: the class record's number in gxb, then a mask) and
// multi sets (64 bytes: the class, then a big mask), as packed values.
std::string GXMAKESSET(int32_t classNo, int32_t mask);
int32_t GXSSETCLASS(std::string_view set);  // of a single or a multi set
int32_t GXSSETBITS(std::string_view set);
// Bits 1 up to the highest bit the set's class defines: 0 for no class, -1 when
// gxb cannot be read.
int32_t GXSSETFULLBITS(std::string_view set);
std::string GXMAKEMSET(int32_t classNo, std::string_view bigMask);
std::string GXMSETBITS(std::string_view set);

// The review test: every required bit is enabled and done. Named members, since
// callers have mixed the order of the two sets.
struct ReviewSets {
  int32_t done = 0;             // the record's mask of the checks done
  std::string_view enabled;     // single set of the checks in use
  std::string_view required;    // single set of the checks that must be done
};
bool GXSUBSSETPRESENT(const ReviewSets& sets);

// ---- The text form of a mask: "[None set]", "[All set]" (every offered bit
// set) or "[n set]" (n the offered bits set), then one digit per bit from bit 1
// up to the highest set bit, "1" set and "0" clear.
uint8_t GXFORMATMASK(int16_t type, int32_t mask, std::string& text, int32_t offered = -1);
// Reads that form: text between "[" and "]" is skipped, "1"/"Y" sets and
// "0"/"N" clears the next bit, ",", ";" and blanks are passed over. Another
// character ("Unrecognised character") or a 33rd digit ("Too long") is reported
// through the typed-entry error; Mask is then 0 and the answer false.
uint8_t GXDEFORMATMASK(int16_t type, int32_t current, std::string& text, int32_t& mask);

// ---- Classes and bits, read from gxb on the caller's thread with its buffer set aside.
std::optional<int32_t> gxClassNumber(std::string_view className);  // the class record's number
std::optional<std::string> gxClassName(int32_t classNo);
struct GxBit {
  int32_t bit = 0;
  std::string name;
};
// The bits of a class (not its class record), in bit order; nothing when gxb cannot be read.
std::optional<std::vector<GxBit>> gxClassBits(std::string_view className);
// Every class of gxb: the class records' numbers and class names, by name.
std::vector<std::pair<int32_t, std::string>> gxClasses();
// The name of a bit of a class; "<-Missing" is appended when the class lacks the bit.
std::string GXGETBITNAME(std::string_view className, int32_t bit);

// ---- A class made by the data-set build from a section ("[BOOT:asGroups]") of
// a module's equates source: each "EQUATE(" line up to "!}}}" is one protected
// bit; with offset 0 the protected class record too.
struct BootSet {
  std::string_view className;
  std::string_view section;
  std::string_view source;     // a system path; a relative one lies in the installation folder
  int32_t offset = 0;
};
struct BootBit {
  int32_t bit = 0;
  std::string name, mnemonic, description;
};
// The records a section of Source's text gives (the class record first, as bit 0).
std::vector<BootBit> gxReadBootSet(std::string_view sourceText, const BootSet& set);
// Adds those records to gxb, leaving bits the class already has; answers the
// number added, or a negative error code when the source or gxb cannot be read.
int32_t GXMAKEBOOTSET(const BootSet& set);

// ---- The members of MSet, SSet and SSClass but the editor, for gx's module object.
class GxSetTypes {
 public:
  static bool owns(int16_t type);
  static uint8_t deformat(int16_t type, std::string& text, ValueRef value);
  static uint8_t getInfo(int16_t type, ValueRef value, std::string* text, std::string* info);
  static std::string makePacked(int16_t type, std::string_view symbols);
  static std::string makeSymbols(int16_t type, ValueRef value);
};

}  // namespace corvane
