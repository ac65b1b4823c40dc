// Masks, big masks, single and multi sets, the mask text form, bit names and
// the classes of the data-set build, over the bit classes of gxb.
#include "modules/gx/types/bit_sets.h"
#include "modules/gx/types/table_reading.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "modules/gx/data/paths.h"
#include "modules/gx/tables/gx_tables.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "modules/zv/zv.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr int32_t kMaskBits = 32;     // a LONG's bits: a mask keeps all it holds
constexpr int32_t kOfferedBits = 30;  // but offers bits 1 to 30
constexpr std::size_t kSSetBytes = 8;
constexpr std::size_t kMSetBytes = 4 + kBigMaskBytes;

int32_t longAt(std::string_view bytes, std::size_t at) {
  // A value held in a text variable may have lost trailing blanks: they count as blanks.
  return bytesAsNumber<int32_t>(bytes, at);
}

void putLong(std::string& bytes, std::size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

std::string bigMaskOf(std::string_view bytes) {
  std::string mask(bytes.substr(0, std::min(bytes.size(), kBigMaskBytes)));
  mask.resize(kBigMaskBytes, '\0');
  return mask;
}

// gxb on the caller's thread, its buffer and position set aside.
class GxbReading : public GxTableReading {
 public:
  GxbReading() : GxTableReading(kGxbFile) {}
  static gxb::Record& record() { return gxLayer(kGxbFile)->record<gxb::Record>(); }
  static TableLayer& table() { return *gxLayer(kGxbFile); }
  static void clear() { table().fileDo(kOpClearRecord, 0); }
  static bool get(int16_t key) { return GxTableReading::get(kGxbFile, key); }
  template <class Within, class Take>
  static void scan(int16_t key, Within within, Take take) {
    GxTableReading::scan<gxb::Record>(kGxbFile, key, within, take);
  }
  static void putDescription(std::string_view text) {
    const FieldInfo& field = table().table().memos().front();  // Description, gxb's one memo
    std::byte* at = table().buffer().at(field);
    const std::size_t n = std::min<std::size_t>(text.size(), field.size);
    std::memcpy(at, text.data(), n);
    std::memset(at + n, ' ', field.size - n);
  }
};

// The class name and the mask part of a set's symbols: all before the last comma.
struct SetSymbols {
  std::string className;
  std::string mask;
  bool hasClass = false;
};
SetSymbols splitSet(std::string_view symbols) {
  symbols = trim(symbols);
  const std::size_t comma = symbols.rfind(',');
  if (comma == std::string_view::npos) return {{}, std::string(symbols), false};
  return {std::string(trim(symbols.substr(0, comma))), std::string(trim(symbols.substr(comma + 1))), true};
}

// ---- The hexadecimal form of a big mask: digit k (from 1, left to right)
// holds bits 4k-3 to 4k, the lowest in its value 1; zeros after the last set
// bit are left out, so an empty mask is "0".
std::string bigMaskHex(std::string_view bigMask) {
  std::string hex;
  for (int32_t first = 1; first <= kBigMaskBits; first += 4) {
    int digit = 0;
    for (int i = 0; i < 4; ++i)
      if (GXBITINBIGMASK(first + i, bigMask)) digit |= 1 << i;
    hex += "0123456789ABCDEF"[digit];
  }
  const std::size_t last = hex.find_last_not_of('0');
  return last == std::string::npos ? "0" : hex.substr(0, last + 1);
}

// The big mask of a hexadecimal text, or the reason it is not one.
std::optional<std::string> bigMaskOfHex(std::string_view hex, std::string& reason) {
  std::string mask = GXMSETNOBITS();
  int32_t first = 1;
  for (const char c : hex) {
    if (c == ' ') continue;
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else {
      reason = "Unrecognised character";
      return std::nullopt;
    }
    if (first > kBigMaskBits) {
      reason = "Too long";
      return std::nullopt;
    }
    for (int i = 0; i < 4; ++i)
      if ((digit & (1 << i)) != 0) mask = GXSETBITINBIGMASK(first + i, mask);
    first += 4;
  }
  return mask;
}

std::optional<int32_t> decimalMask(std::string_view text) {
  text = trim(text);
  if (text.empty() || !isNumeric(text)) return std::nullopt;
  const double number = toNumber(text);
  if (number != static_cast<double>(static_cast<int64_t>(number)) || number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<uint32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(number)));
}

std::string missingClass(int32_t classNo) { return fmt::format("?[{}]?", classNo); }

}  // namespace

// ---- Masks
int32_t GXBITTOMASK(int32_t bit) {
  return bit >= 1 && bit <= kMaskBits ? static_cast<int32_t>(uint32_t{1} << (bit - 1)) : 0;
}
bool GXBITINMASK(int32_t bit, int32_t mask) { return (GXBITTOMASK(bit) & mask) != 0; }
int32_t GXSETBITINMASK(int32_t bit, int32_t mask) { return mask | GXBITTOMASK(bit); }
int32_t GXCLEARBITINMASK(int32_t bit, int32_t mask) { return mask & ~GXBITTOMASK(bit); }
int32_t GXCOMBINEMASK(int32_t mask, int32_t other) { return mask | other; }

std::string GXMSETNOBITS() { return std::string(kBigMaskBytes, '\0'); }
std::string GXMSETALLBITS() { return std::string(kBigMaskBytes, '\xff'); }

bool GXBITINBIGMASK(int32_t bit, std::string_view bigMask) {
  if (bit < 1 || bit > kBigMaskBits) return false;
  const auto at = static_cast<std::size_t>(bit - 1) / 8;
  return at < bigMask.size() && (static_cast<unsigned char>(bigMask[at]) & (1u << ((bit - 1) % 8))) != 0;
}
std::string GXSETBITINBIGMASK(int32_t bit, std::string_view bigMask) {
  std::string mask = bigMaskOf(bigMask);
  if (bit >= 1 && bit <= kBigMaskBits)
    mask[static_cast<std::size_t>(bit - 1) / 8] |= static_cast<char>(1u << ((bit - 1) % 8));
  return mask;
}
std::string GXCLEARBITINBIGMASK(int32_t bit, std::string_view bigMask) {
  std::string mask = bigMaskOf(bigMask);
  if (bit >= 1 && bit <= kBigMaskBits)
    mask[static_cast<std::size_t>(bit - 1) / 8] &= static_cast<char>(~(1u << ((bit - 1) % 8)));
  return mask;
}

// ---- Sets
std::string GXMAKESSET(int32_t classNo, int32_t mask) {
  std::string set(kSSetBytes, '\0');
  putLong(set, 0, classNo);
  putLong(set, 4, mask);
  return set;
}
int32_t GXSSETCLASS(std::string_view set) { return longAt(set, 0); }
int32_t GXSSETBITS(std::string_view set) { return longAt(set, 4); }

int32_t GXSSETFULLBITS(std::string_view set) {
  if (GXSSETCLASS(set) == 0) return 0;
  if (const GxbReading reading; !reading.ok()) return -1;
  const std::optional<std::string> className = gxClassName(GXSSETCLASS(set));
  if (!className) return 0;
  const std::optional<std::vector<GxBit>> bits = gxClassBits(*className);
  if (!bits) return -1;
  int32_t highest = 0;
  for (const GxBit& bit : *bits) highest = std::max(highest, std::min(bit.bit, kOfferedBits));
  return static_cast<int32_t>((uint32_t{1} << highest) - 1);
}

std::string GXMAKEMSET(int32_t classNo, std::string_view bigMask) {
  std::string set(4, '\0');
  putLong(set, 0, classNo);
  return set + bigMaskOf(bigMask);
}
std::string GXMSETBITS(std::string_view set) { return bigMaskOf(set.size() > 4 ? set.substr(4) : std::string_view()); }

bool GXSUBSSETPRESENT(const ReviewSets& sets) {
  const int32_t required = GXSSETBITS(sets.required);
  return (required & GXSSETBITS(sets.enabled) & sets.done) == required;
}

// ---- Mask texts
uint8_t GXFORMATMASK(int16_t /*type*/, int32_t mask, std::string& text, int32_t offered) {
  const auto bits = static_cast<uint32_t>(mask);
  const auto offer = static_cast<uint32_t>(offered) & ((uint32_t{1} << kOfferedBits) - 1);
  const int count = std::popcount(bits & offer);
  if (count == 0) text = "[None set]";
  else if ((bits & offer) == offer) text = "[All set]";
  else text = fmt::format("[{} set]", count);
  const int highest = 32 - std::countl_zero(bits);
  for (int bit = 1; bit <= highest; ++bit) text += GXBITINMASK(bit, mask) ? '1' : '0';
  return true;
}

uint8_t GXDEFORMATMASK(int16_t type, int32_t /*current*/, std::string& text, int32_t& mask) {
  uint32_t read = 0;
  int32_t bit = 0;
  bool inBrackets = false;
  for (const char c : text) {
    if (inBrackets) {
      inBrackets = c != ']';
      continue;
    }
    if (c == '[') {
      inBrackets = true;
      continue;
    }
    if (c == ',' || c == ';' || c == ' ') continue;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != '1' && upper != 'Y' && upper != '0' && upper != 'N') {
      ZVDEFORMATERROR(type, text, "Unrecognised character");
      mask = 0;
      return false;
    }
    if (++bit > kMaskBits) {
      ZVDEFORMATERROR(type, text, "Too long");
      mask = 0;
      return false;
    }
    if (upper == '1' || upper == 'Y') read |= uint32_t{1} << (bit - 1);
  }
  mask = static_cast<int32_t>(read);
  return true;
}

// ---- Classes and bits
std::optional<int32_t> gxClassNumber(std::string_view className) {
  if (trim(className).empty()) return std::nullopt;
  const GxbReading reading;
  if (!reading.ok()) return std::nullopt;
  GxbReading::clear();
  GxbReading::record().Class = trim(className);
  GxbReading::record().Bit = 0;
  if (!GxbReading::get(gxb::ClassBitKey)) return std::nullopt;
  return static_cast<int32_t>(GxbReading::record().RecNo);
}

std::optional<std::string> gxClassName(int32_t classNo) {
  if (classNo == 0) return std::string();
  const GxbReading reading;
  if (!reading.ok()) return std::nullopt;
  GxbReading::clear();
  GxbReading::record().RecNo = classNo;
  if (!GxbReading::get(gxb::RecNoKey) || GxbReading::record().Bit != 0) return std::nullopt;
  return std::string(GxbReading::record().Class.clipped());
}

std::optional<std::vector<GxBit>> gxClassBits(std::string_view className) {
  const GxbReading reading;
  if (!reading.ok()) return std::nullopt;
  std::vector<GxBit> bits;
  const std::string name(trim(className));
  GxbReading::clear();
  GxbReading::record().Class = name;
  GxbReading::record().Bit = 1;
  GxbReading::scan(
      gxb::ClassBitKey, [&](const gxb::Record& r) { return equalsFolded(r.Class.clipped(), name); },
      [&](const gxb::Record& r) {
        if (r.Bit > 0) bits.push_back({static_cast<int32_t>(r.Bit), std::string(r.Name.clipped())});
      });
  return bits;
}

std::vector<std::pair<int32_t, std::string>> gxClasses() {
  std::vector<std::pair<int32_t, std::string>> classes;
  const GxbReading reading;
  if (!reading.ok()) return classes;
  GxbReading::clear();
  GxbReading::record().Bit = 0;
  GxbReading::scan(
      gxb::BitClassKey, [](const gxb::Record& r) { return r.Bit == 0; },
      [&](const gxb::Record& r) { classes.emplace_back(static_cast<int32_t>(r.RecNo), std::string(r.Class.clipped())); });
  return classes;
}

std::string GXGETBITNAME(std::string_view className, int32_t bit) {
  {
    const GxbReading reading;
    if (reading.ok()) {
      GxbReading::clear();
      GxbReading::record().Class = trim(className);
      GxbReading::record().Bit = bit;
      if (GxbReading::get(gxb::ClassBitKey)) return std::string(GxbReading::record().Name.clipped());
    }
  }
  return fmt::format("Option {}<-Missing", bit);
}

// ---- Classes of the data-set build
std::vector<BootBit> gxReadBootSet(std::string_view sourceText, const BootSet& set) {
  std::vector<BootBit> bits;
  if (set.offset == 0) bits.push_back({0, fmt::format("{} options", trim(set.className)), {}, {}});
  std::istringstream lines{std::string(sourceText)};
  std::string line;
  bool inSection = false;
  const std::string section = upper(trim(set.section));
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inSection) {
      inSection = !section.empty() && upper(line).find(section) != std::string::npos;
      continue;
    }
    if (trim(line).starts_with("!}}}")) break;
    const std::size_t equate = upper(line).find("EQUATE(");
    if (equate == std::string::npos) continue;
    const std::string_view before = trim(std::string_view(line).substr(0, equate));
    const std::size_t close = line.find(')', equate);
    if (before.empty() || close == std::string::npos) continue;
    const std::string_view number = trim(std::string_view(line).substr(equate + 7, close - equate - 7));
    if (!isNumeric(number)) continue;
    BootBit bit;
    bit.mnemonic = std::string(before.substr(0, before.find_first_of(" \t")));
    bit.bit = static_cast<int32_t>(toNumber(number)) + set.offset;
    const std::size_t open = line.find("![", close);
    const std::size_t end = open == std::string::npos ? std::string::npos : line.find(']', open + 2);
    if (end != std::string::npos) {
      bit.name = std::string(trim(std::string_view(line).substr(open + 2, end - open - 2)));
      bit.description = std::string(trim(std::string_view(line).substr(end + 1)));
    }
    bits.push_back(std::move(bit));
  }
  return bits;
}

int32_t GXMAKEBOOTSET(const BootSet& set) {
  std::string name(trim(set.source));
  const bool absolute = name.starts_with("\\") || name.starts_with("/") || (name.size() >= 2 && name[1] == ':');
  if (!absolute) name = fmt::format("{}\\{}", clip(zf_glob.ZFSYSTEMPATH), name);
  const std::optional<std::string> host = hostPath(name);
  std::ifstream in(host.value_or(std::string()), std::ios::binary);
  if (!host || !in) return kErrorRecordMissing;
  std::stringstream text;
  text << in.rdbuf();

  const GxbReading reading;
  if (!reading.ok()) return errorCode() != 0 ? errorCode() : kErrorRecordMissing;
  TableLayer& table = GxbReading::table();
  GxbReading::clear();
  GxbReading::record().RecNo = std::numeric_limits<int32_t>::max();
  table.fileDo(kOpSetKey, gxb::RecNoKey);
  table.fileDo(kOpPrevious, 0);
  int32_t recNo = errorCode() == 0 ? static_cast<int32_t>(GxbReading::record().RecNo) : 0;
  setErrorCode(0);
  int32_t added = 0;
  for (const BootBit& bit : gxReadBootSet(text.str(), set)) {
    GxbReading::clear();
    gxb::Record& record = GxbReading::record();
    record.Class = trim(set.className);
    record.Bit = bit.bit;
    if (GxbReading::get(gxb::ClassBitKey)) continue;  // the class has that bit already
    setErrorCode(0);
    GxbReading::clear();
    record.RecNo = ++recNo;
    record.Class = trim(set.className);
    record.Bit = bit.bit;
    record.Name = bit.name;
    record.Mnemonic = bit.mnemonic;
    record.Protected = 1;
    GxbReading::putDescription(bit.description);
    table.fileDo(kOpAdd, 0);
    if (errorCode() != 0) return errorCode();
    ++added;
  }
  return added;
}

// ---- The members of MSet, SSet and SSClass. A set's symbols are its class
// name, a comma and its mask: decimal for a single set, hexadecimal for a multi
// set; its display text is the same.
bool GxSetTypes::owns(int16_t type) { return type == kTypeMSet || type == kTypeSSet || type == kTypeSSClass; }

std::string GxSetTypes::makeSymbols(int16_t type, ValueRef value) {
  const std::string_view bytes = value.storage();
  if (type == kTypeSSClass) {
    const auto classNo = static_cast<int32_t>(value.real());
    return gxClassName(classNo).value_or(missingClass(classNo));
  }
  if (bytes.find_first_not_of('\0') == std::string_view::npos) return {};
  const int32_t classNo = GXSSETCLASS(bytes);
  const std::string className = gxClassName(classNo).value_or(missingClass(classNo));
  if (type == kTypeSSet) return fmt::format("{},{}", className, GXSSETBITS(bytes));
  return fmt::format("{},{}", className, bigMaskHex(GXMSETBITS(bytes)));
}

uint8_t GxSetTypes::getInfo(int16_t type, ValueRef value, std::string* text, std::string* info) {
  if (info) info->clear();
  const int32_t classNo = type == kTypeSSClass ? static_cast<int32_t>(value.real()) : GXSSETCLASS(value.storage());
  if (text) *text = makeSymbols(type, value);
  const std::optional<std::string> name = gxClassName(classNo);
  return name && !name->empty();
}

namespace {

// The packed value that symbols (or a typed text) give, or the reason they do
// not. A set's text without a class keeps the class of Current.
std::optional<std::string> packedFromText(int16_t type, std::string_view text, std::string_view current,
                                          std::string& reason) {
  if (trim(text).empty()) return std::string(type == kTypeSSClass ? 4 : type == kTypeSSet ? kSSetBytes : kMSetBytes, '\0');
  if (type == kTypeSSClass) {
    const std::optional<int32_t> classNo = gxClassNumber(text);
    if (!classNo) {
      reason = "Lookup failed.";
      return std::nullopt;
    }
    std::string bytes(4, '\0');
    putLong(bytes, 0, *classNo);
    return bytes;
  }
  const SetSymbols parts = splitSet(text);
  std::optional<int32_t> classNo = parts.hasClass ? gxClassNumber(parts.className) : GXSSETCLASS(current);
  if (!classNo || *classNo == 0 || (!parts.hasClass && !gxClassName(*classNo))) {
    reason = "Lookup failed.";
    return std::nullopt;
  }
  if (type == kTypeMSet) {
    const std::optional<std::string> mask = bigMaskOfHex(parts.mask, reason);
    if (!mask) return std::nullopt;
    return GXMAKEMSET(*classNo, *mask);
  }
  // A single set's mask: decimal, or the mask's text form ("[2 set]101").
  std::optional<int32_t> mask = decimalMask(parts.mask);
  if (!mask) {
    std::string form = parts.mask;
    const bool silent = std::exchange(zv_thred().silentDeformat, uint8_t{1});
    int32_t read = 0;
    if (GXDEFORMATMASK(type, 0, form, read)) mask = read;
    zv_thred().silentDeformat = silent;
    if (!mask) {
      reason = "Not a mask";
      return std::nullopt;
    }
  }
  return GXMAKESSET(*classNo, *mask);
}

void setPacked(int16_t type, ValueRef value, std::string_view packed) {
  if (type == kTypeSSClass) value.setInteger(longAt(packed, 0));
  else value.setText(packed);
}

}  // namespace

uint8_t GxSetTypes::deformat(int16_t type, std::string& text, ValueRef value) {
  std::string reason;
  const std::string current(value.storage());
  const std::optional<std::string> packed = packedFromText(type, text, current, reason);
  if (!packed) {
    ZVDEFORMATERROR(type, text, reason);
    ZVMAKEEMPTY(type, value);
    return false;
  }
  setPacked(type, value, *packed);
  return true;
}

std::string GxSetTypes::makePacked(int16_t type, std::string_view symbols) {
  std::string reason;
  const std::optional<std::string> packed = packedFromText(type, symbols, {}, reason);
  if (packed) return *packed;
  GXDISPLAYERROR(kGxbFile, fmt::format("gxMakePacked{}: {}", clip(ZVTYPENAME(type)), reason), kErrorRecordMissing);
  return std::string(static_cast<std::size_t>(ZVTYPESIZE(type)), '\0');
}

}  // namespace corvane
