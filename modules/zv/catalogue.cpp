// The logical type catalogue, the type names and the equivalence of types.
#include "modules/zv/catalogue.h"

#include <array>
#include <cstring>

#include "modules/zf/zf.h"
#include "runtime/core/text.h"
#include "runtime/core/value_ref.h"

namespace corvane {
namespace {

// The four fixed sets a type may belong to.
enum TypeSet : uint8_t {
  kSimple = 1,    // offered by the type picker's list of simple types
  kObject = 2,    // offered by the type picker's list of object types
  kHidden = 4,    // never offered in a type list
  kUncached = 8,  // formatted texts never kept in the format cache
};

struct TypeRow {
  int16_t number;
  std::string_view owner;
  int16_t size;
  TypeClass typeClass;
  int16_t context;         // a type number; 0 for none
  int16_t keyFile;         // a file number; 0 for none
  std::string_view label;  // the key file's label
  uint8_t sets;
};

constexpr std::array<TypeRow, kLogicalTypeCount> kRows{{
    {kTypeFileNam, "as", 3, TypeClass::Text, 0, 0, "", 0},
    {kTypeFileNo, "as", 2, TypeClass::Short, 0, 0, "", kHidden},
    {kTypeFileFld, "as", 4, TypeClass::Long, 0, 4, "asf", kHidden},
    {kTypeFuncNam, "as", 32, TypeClass::Text, 0, 0, "", 0},
    {kTypeUserNo, "as", 4, TypeClass::Long, 0, 7, "asu", kObject},
    {kTypeWorker, "as", 4, TypeClass::Long, 0, 7, "asu", 0},
    {kTypeMenuNo, "bm", 4, TypeClass::Long, 0, 12, "bmn", 0},
    {kTypeAcntre, "cs", 1, TypeClass::Byte, 0, 0, "", 0},
    {kTypeAcentre, "cs", 4, TypeClass::Long, 0, 13, "csa", 0},
    {kTypeTerms, "cs", 4, TypeClass::Long, 0, 17, "csp", 0},
    {kTypeCarriage, "cs", 4, TypeClass::Long, 0, 18, "csr", 0},
    {kTypeCusOrSup, "cs", 4, TypeClass::Long, 0, 15, "csh", kObject},
    {kTypeCustomer, "cs", 4, TypeClass::Long, 0, 15, "csh", 0},
    {kTypeSupplier, "cs", 4, TypeClass::Long, 0, 15, "csh", 0},
    {kTypeContact, "cs", 4, TypeClass::Long, 0, 14, "csc", kObject},
    {kTypeCusCon, "cs", 4, TypeClass::Long, kTypeCustomer, 14, "csc", 0},
    {kTypeSupCon, "cs", 4, TypeClass::Long, kTypeSupplier, 14, "csc", 0},
    {kTypeVatCode, "cs", 4, TypeClass::Long, 0, 19, "csv", 0},
    {kTypeAddress, "cs", 256, TypeClass::Text, 0, 0, "", kUncached},
    {kTypeTelNo, "cs", 24, TypeClass::Text, 0, 0, "", kUncached},
    {kTypeCusRmask, "cs", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeSupRmask, "cs", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeTemplate, "dr", 4, TypeClass::Long, 0, 22, "drh", 0},
    {kTypeTPrompt, "dr", 4, TypeClass::Long, kTypeTemplate, 23, "drl", kHidden},
    {kTypeTLookup, "dr", 4, TypeClass::Long, 0, 24, "drt", 0},
    {kTypeClassTmp, "dr", 4, TypeClass::Long, 0, 22, "drh", 0},
    {kTypeExprStr, "dr", 1024, TypeClass::Text, 0, 0, "", 0},
    {kTypeFieldNam, "dr", 32, TypeClass::Text, 0, 0, "", kHidden},
    {kTypeSack, "dr", 1024, TypeClass::Block, 0, 0, "", kHidden},
    {kTypeOpCode, "dr", 2, TypeClass::Short, 0, 0, "", kHidden},
    {kTypeVFile, "dr", 2, TypeClass::Short, 0, 0, "", kHidden|kUncached},
    {kTypeRecNoQ, "dr", 4, TypeClass::Long, 0, 0, "", kHidden|kUncached},
    {kTypeEnquiry, "en", 4, TypeClass::Long, 0, 26, "enh", kObject},
    {kTypeTender, "en", 4, TypeClass::Long, 0, 31, "ent", kObject},
    {kTypeTOffer, "en", 4, TypeClass::Long, kTypeTender, 28, "eno", 0},
    {kTypeTResp, "en", 4, TypeClass::Long, kTypeTOffer, 30, "enr", 0},
    {kTypeQLine, "en", 4, TypeClass::Long, kTypeEnquiry, 29, "enq", 0},
    {kTypeENRmask, "en", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeFRRmask, "fr", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeFailRep, "fr", 4, TypeClass::Long, 0, 36, "frf", kObject},
    {kTypePathNam, "gx", 256, TypeClass::Text, 0, 0, "", 0},
    {kTypeDirNam, "gx", 256, TypeClass::Text, 0, 0, "", 0},
    {kTypeDays, "gx", 2, TypeClass::Short, 0, 0, "", 0},
    {kTypeDate, "gx", 4, TypeClass::Long, 0, 0, "", kSimple},
    {kTypeClock, "gx", 4, TypeClass::Long, 0, 0, "", kSimple},
    {kTypeInt, "gx", 4, TypeClass::Long, 0, 0, "", kSimple},
    {kTypeShort, "gx", 2, TypeClass::Short, 0, 0, "", 0},
    {kTypeByte, "gx", 1, TypeClass::Byte, 0, 0, "", 0},
    {kTypeReal, "gx", 8, TypeClass::Real, 0, 0, "", kSimple},
    {kTypePercent, "gx", 8, TypeClass::Real, 0, 0, "", 0},
    {kTypeFlag, "gx", 1, TypeClass::Byte, 0, 0, "", kSimple},
    {kTypeFlagAsk, "gx", 1, TypeClass::Byte, 0, 0, "", 0},
    {kTypePicture, "gx", 32, TypeClass::Text, 0, 0, "", 0},
    {kTypeStr, "gx", 256, TypeClass::Text, 0, 0, "", kSimple},
    {kTypeColour, "gx", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeMSet, "gx", 64, TypeClass::Block, 0, 39, "gxb", 0},
    {kTypeSSet, "gx", 8, TypeClass::Block, 0, 39, "gxb", 0},
    {kTypeSSClass, "gx", 4, TypeClass::Long, 0, 39, "gxb", 0},
    {kTypeGHeader, "gx", 4, TypeClass::Long, 0, 40, "gxh", kHidden},
    {kTypeGLine, "gx", 4, TypeClass::Long, kTypeGHeader, 41, "gxl", kHidden},
    {kTypeListName, "gx", 64, TypeClass::Text, 0, 0, "", kHidden},
    {kTypeTOno, "js", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeKInst, "kd", 4, TypeClass::Long, 0, 47, "kdt", kHidden},
    {kTypeKode, "kd", 4, TypeClass::Long, 0, 47, "kdt", kSimple},
    {kTypeKClass, "kd", 4, TypeClass::Long, 0, 47, "kdt", 0},
    {kTypeOption, "kd", 1024, TypeClass::Text, 0, 0, "", kHidden},
    {kTypeCheck, "kd", 1024, TypeClass::Text, 0, 0, "", kHidden},
    {kTypeSerNo, "ls", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeMaterial, "mc", 4, TypeClass::Long, kTypeMatBuild, 52, "mch", 0},
    {kTypeSellable, "mc", 4, TypeClass::Long, 0, 52, "mch", 0},
    {kTypeBuyable, "mc", 4, TypeClass::Long, 0, 52, "mch", 0},
    {kTypeSubable, "mc", 4, TypeClass::Long, 0, 52, "mch", 0},
    {kTypeTooling, "mc", 4, TypeClass::Long, 0, 52, "mch", 0},
    {kTypeFreeIssu, "mc", 4, TypeClass::Long, 0, 52, "mch", 0},
    {kTypeClassMat, "mc", 4, TypeClass::Long, kTypeKInst, 52, "mch", 0},
    {kTypeDerived, "mc", 4, TypeClass::Long, 0, 52, "mch", 0},
    {kTypeProcess, "mc", 4, TypeClass::Long, 0, 50, "mcd", 0},
    {kTypeInspect, "mc", 4, TypeClass::Long, 0, 51, "mce", 0},
    {kTypeClassPrc, "mc", 4, TypeClass::Long, 0, 50, "mcd", 0},
    {kTypeMatIssue, "mc", 4, TypeClass::Long, kTypeMaterial, 56, "mcm", 0},
    {kTypeMatIns, "mc", 4, TypeClass::Long, kTypeMaterial, 59, "mct", 0},
    {kTypeClassIns, "mc", 4, TypeClass::Long, 0, 51, "mce", 0},
    {kTypeMatBuild, "mc", 4, TypeClass::Long, kTypeMaterial, 49, "mcb", 0},
    {kTypePrcBuild, "mc", 4, TypeClass::Long, kTypeProcess, 49, "mcb", 0},
    {kTypeMatStep, "mc", 4, TypeClass::Long, kTypeMaterial, 49, "mcb", 0},
    {kTypePrcStep, "mc", 4, TypeClass::Long, kTypeProcess, 49, "mcb", 0},
    {kTypeMatGroup, "mc", 4, TypeClass::Long, 0, 54, "mcj", 0},
    {kTypePartSubC, "mc", 4, TypeClass::Long, kTypeMaterial, 58, "mcs", 0},
    {kTypePartSup, "mc", 4, TypeClass::Long, kTypeMaterial, 58, "mcs", 0},
    {kTypeSupPart, "mc", 4, TypeClass::Long, kTypeSupplier, 58, "mcs", 0},
    {kTypeSubCPart, "mc", 4, TypeClass::Long, kTypeSupplier, 58, "mcs", 0},
    {kTypeCusPart, "mc", 4, TypeClass::Long, kTypeCustomer, 55, "mck", 0},
    {kTypeStdPart, "mc", 4, TypeClass::Long, kTypeMaterial, 55, "mck", 0},
    {kTypeEvalType, "mc", 1, TypeClass::Byte, 0, 0, "", 0},
    {kTypeCutType, "mc", 1, TypeClass::Byte, 0, 0, "", 0},
    {kTypeMCSRmask, "mc", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeMCMRmask, "mc", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeStkVal, "ms", 32, TypeClass::Text, 0, 0, "", 0},
    {kTypeMovement, "ms", 4, TypeClass::Long, kTypeMatBatch, 60, "msc", kHidden},
    {kTypePickItem, "ms", 4, TypeClass::Long, kTypeSDLine, 60, "msc", kHidden},
    {kTypeMatBatch, "ms", 4, TypeClass::Long, kTypeMaterial, 61, "msi", kObject},
    {kTypeWOBatch, "ms", 4, TypeClass::Long, kTypeWOrder, 61, "msi", kObject},
    {kTypePOBatch, "ms", 4, TypeClass::Long, kTypePLine, 61, "msi", kObject},
    {kTypeStkState, "ms", 1, TypeClass::Text, 0, 0, "", 0},
    {kTypeStkSrc, "ms", 1, TypeClass::Text, 0, 0, "", 0},
    {kTypeStkCert, "ms", 1, TypeClass::Byte, 0, 0, "", 0},
    {kTypeNotes, "nm", 2048, TypeClass::Text, 0, 0, "", kSimple},
    {kTypeMsgNo, "nm", 4, TypeClass::Long, 0, 67, "nms", 0},
    {kTypeLink, "nm", 256, TypeClass::Text, 0, 0, "", kSimple},
    {kTypeImage, "nm", 256, TypeClass::Text, 0, 0, "", kSimple},
    {kTypePaper, "ol", 32, TypeClass::Text, 0, 0, "", 0},
    {kTypeLayout, "op", 4, TypeClass::Long, 0, 69, "opl", 0},
    {kTypePQueue, "op", 4, TypeClass::Long, 0, 70, "opq", 0},
    {kTypePrinter, "op", 256, TypeClass::Block, 0, 0, "", 0},
    {kTypeClassLay, "op", 4, TypeClass::Long, 0, 69, "opl", 0},
    {kTypePOrder, "po", 4, TypeClass::Long, 0, 73, "poh", kObject},
    {kTypePLine, "po", 4, TypeClass::Long, kTypePOrder, 75, "pol", 0},
    {kTypeAnyPLine, "po", 4, TypeClass::Long, 0, 75, "pol", kHidden},
    {kTypeSupPLine, "po", 4, TypeClass::Long, kTypeSupplier, 75, "pol", kHidden},
    {kTypeSupDLine, "po", 4, TypeClass::Long, kTypeSupplier, 75, "pol", kHidden},
    {kTypeSupILine, "po", 4, TypeClass::Long, kTypeSupplier, 75, "pol", kHidden},
    {kTypePDNote, "po", 4, TypeClass::Long, kTypeSupplier, 71, "pod", 0},
    {kTypePInvoice, "po", 4, TypeClass::Long, 0, 76, "pop", 0},
    {kTypePILine, "po", 4, TypeClass::Long, kTypePInvoice, 74, "poi", 0},
    {kTypePDLine, "po", 4, TypeClass::Long, kTypePDNote, 72, "pog", 0},
    {kTypePOReturn, "po", 4, TypeClass::Long, kTypePLine, 52, "mch", kHidden},
    {kTypeFileQual, "qa", 4, TypeClass::Long, 0, 81, "qat", 0},
    {kTypeInstQual, "qa", 4, TypeClass::Long, 0, 81, "qat", 0},
    {kTypeQualName, "qa", 16, TypeClass::Text, 0, 0, "", 0},
    {kTypeResGroup, "rs", 4, TypeClass::Long, 0, 84, "rsg", 0},
    {kTypeResTyp, "rs", 4, TypeClass::Long, kTypeKInst, 86, "rst", kObject},
    {kTypeSDNote, "sd", 4, TypeClass::Long, 0, 93, "sdd", kObject},
    {kTypeSDLine, "sd", 4, TypeClass::Long, kTypeSDNote, 91, "sda", 0},
    {kTypeSInvoice, "sd", 4, TypeClass::Long, 0, 92, "sdc", kObject},
    {kTypeSILine, "sd", 4, TypeClass::Long, kTypeSInvoice, 94, "sdi", 0},
    {kTypeSORmask, "so", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeSOrder, "so", 4, TypeClass::Long, 0, 95, "soh", kObject},
    {kTypeSLine, "so", 4, TypeClass::Long, kTypeSOrder, 96, "sol", 0},
    {kTypeSContrac, "so", 4, TypeClass::Long, 0, 97, "son", 0},
    {kTypeSConLine, "so", 4, TypeClass::Long, kTypeSContrac, 98, "sop", 0},
    {kTypeCusSLine, "so", 4, TypeClass::Long, kTypeCustomer, 96, "sol", kHidden},
    {kTypeSiteNo, "tr", 1, TypeClass::Byte, 0, 0, "", 0},
    {kTypeSiteName, "tr", 4, TypeClass::Long, 0, 113, "trs", 0},
    {kTypeStation, "tr", 4, TypeClass::Long, 0, 115, "trw", 0},
    {kTypeProfile, "um", 4, TypeClass::Long, 0, 118, "ump", 0},
    {kTypeUnit, "um", 4, TypeClass::Long, 0, 119, "umt", 0},
    {kTypeCurrency, "um", 4, TypeClass::Long, 0, 119, "umt", 0},
    {kTypeTimeUnit, "um", 4, TypeClass::Long, 0, 119, "umt", 0},
    {kTypeMetric, "um", 12, TypeClass::Block, 0, 119, "umt", kSimple|kHidden},
    {kTypeMeasure, "um", 12, TypeClass::Block, 0, 119, "umt", kSimple},
    {kTypeMoney, "um", 12, TypeClass::Block, 0, 119, "umt", kSimple},
    {kTypeTime, "um", 12, TypeClass::Block, 0, 119, "umt", kSimple},
    {kTypeQtyFmt, "um", 256, TypeClass::Text, 0, 0, "", 0},
    {kTypeQuantity, "um", 64, TypeClass::Block, 0, 0, "", kHidden},
    {kTypePrice, "um", 32, TypeClass::Block, 0, 0, "", kHidden},
    {kTypeDefNam, "vd", 32, TypeClass::Text, 0, 0, "", 0},
    {kTypeWOrder, "wo", 4, TypeClass::Long, 0, 125, "woh", kObject},
    {kTypeWProcess, "wo", 4, TypeClass::Long, kTypeWOAssy, 124, "wod", kObject},
    {kTypeWTSheet, "wo", 4, TypeClass::Long, 0, 127, "wot", kObject},
    {kTypeWOAssy, "wo", 4, TypeClass::Long, kTypeWOrder, 123, "woa", kObject},
    {kTypeWOReturn, "wo", 4, TypeClass::Long, kTypeWOrder, 60, "msc", kHidden},
    {kTypeSSmask, "xp", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeWS, "xp", 4, TypeClass::Long, 0, 0, "", kHidden|kUncached},
    {kTypeKeyNo, "zs", 4, TypeClass::Long, 0, 0, "", kHidden},
    {kTypeFieldNo, "zs", 4, TypeClass::Long, 0, 0, "", kHidden},
    {kTypeVoid, "zv", 4, TypeClass::Long, 0, 0, "", 0},
    {kTypeToDo, "zv", 32, TypeClass::Text, 0, 0, "", 0},
    {kTypeTypeNam, "zv", 8, TypeClass::Text, 0, 0, "", 0},
    {kTypeTypeNo, "zv", 2, TypeClass::Short, 0, 0, "", kHidden},
    {kTypeRecNo, "zv", 4, TypeClass::Long, 0, 139, "???", kHidden},
    {kTypeObject, "zv", 6, TypeClass::Block, 0, 0, "", kHidden},
    {kTypeFont, "zx", 32, TypeClass::Block, 0, 0, "", 0},
}};

constexpr std::array<std::string_view, kLogicalTypeCount> kNames{{
#define CORVANE_LOGICAL_TYPE_NAME(name, number) #name,
    CORVANE_LOGICAL_TYPES(CORVANE_LOGICAL_TYPE_NAME)
#undef CORVANE_LOGICAL_TYPE_NAME
}};

// The rows stand in number order, so that a type number indexes them.
constexpr bool rowsInNumberOrder() {
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].number != static_cast<int16_t>(i + 1)) return false;
  return true;
}
static_assert(rowsInNumberOrder());

constexpr std::size_t kNameLength = 8;
using PaddedName = std::array<char, kNameLength>;

// A name as the look-ups compare it: its first eight characters upper-cased,
// blank padded.
constexpr PaddedName paddedUpper(std::string_view name) {
  PaddedName padded{};
  for (std::size_t i = 0; i < kNameLength; ++i) padded[i] = i < name.size() ? upperChar(name[i]) : ' ';
  return padded;
}

// The upper-cased name table, made once at build time; the look-ups by name
// search it, so case never matters.
constexpr std::array<PaddedName, kLogicalTypeCount> upperNames() {
  std::array<PaddedName, kLogicalTypeCount> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = paddedUpper(kNames[i]);
  return names;
}
constexpr std::array<PaddedName, kLogicalTypeCount> kUpperNames = upperNames();
constexpr PaddedName kUnknownName = paddedUpper("????????");
constexpr int16_t kHighestTable = 138;

const TypeRow* rowOf(int16_t type) { return zvTypeInRange(type) ? &kRows[static_cast<std::size_t>(type - 1)] : nullptr; }

bool inSet(int16_t type, TypeSet set) {
  const TypeRow* row = rowOf(type);
  return row != nullptr && (row->sets & set) != 0;
}

// A type given as number text or as a name.
int16_t resolveType(std::string_view type) {
  if (isNumeric(type)) {
    const double number = toNumber(type);
    return number >= 0 && number <= kTypeUnknown ? static_cast<int16_t>(number) : 0;
  }
  return ZVTYPENUMBER(type);
}


// The equivalence groups: leaders and the members that may stand for them.
struct EquivalenceGroup {
  std::initializer_list<int16_t> leaders;
  std::initializer_list<int16_t> members;
};
const EquivalenceGroup kTextGroup{
    {kTypeStr, kTypeNotes},
    {kTypeFileNam, kTypeFuncNam, kTypeAddress, kTypeTelNo, kTypeFieldNam, kTypePathNam, kTypeDirNam, kTypePicture,
     kTypeLink, kTypeImage, kTypePaper, kTypeQualName, kTypeDefNam, kTypeTypeNam}};
const EquivalenceGroup kNumberGroup{
    {kTypeInt, kTypeShort, kTypeByte, kTypeReal},
    {kTypeFileNo, kTypeAcntre, kTypeDays, kTypeDate, kTypeClock, kTypePercent, kTypeColour, kTypeSerNo, kTypeSiteNo,
     kTypeKeyNo, kTypeFieldNo, kTypeTypeNo}};
const EquivalenceGroup kFlagGroup{{kTypeFlag}, {kTypeStkCert, kTypeFlagAsk}};

bool listed(std::initializer_list<int16_t> list, int16_t type) {
  for (const int16_t t : list)
    if (t == type) return true;
  return false;
}

// Whether the group decides: a leader among a and b; then the answer is whether
// the other (or either) is a member.
bool groupDecides(const EquivalenceGroup& group, int16_t a, int16_t b, bool& answer) {
  if (!listed(group.leaders, a) && !listed(group.leaders, b)) return false;
  answer = listed(group.members, a) || listed(group.members, b);
  return true;
}

}  // namespace

int16_t ZVTYPESIZE(int16_t type) {
  const TypeRow* row = rowOf(type);
  return row ? row->size : int16_t{0};
}

uint8_t ZVISSTRING(int16_t type) { return zvTypeClass(type) == TypeClass::Text; }

int16_t ZVTYPECONTEXT(int16_t type) {
  const TypeRow* row = rowOf(type);
  return row ? row->context : int16_t{0};
}

int16_t ZVKEYFILENEXTTYPE(int16_t file, int16_t previous) {
  bool keyed = false;
  bool afterPrevious = previous == 0;
  for (const TypeRow& row : kRows) {
    if (row.keyFile != file || file == 0 || file == kAnyTableFile) continue;
    keyed = true;
    if (afterPrevious) return row.number;
    afterPrevious = row.number == previous;
  }
  if (keyed) return 0;
  const bool anyTable = (file != 0 && file < kHighestTable) || file == kAnyTableFile;
  return anyTable && previous == 0 ? kTypeRecNo : int16_t{0};
}

int16_t zvKeyFileOwnType(int16_t file) {
  const int16_t first = ZVKEYFILENEXTTYPE(file, 0);
  return first == kTypeRecNo ? int16_t{0} : first;
}

int16_t zvKeyFileOfType(int16_t type) {
  const TypeRow* row = rowOf(type);
  return row ? row->keyFile : int16_t{0};
}

std::string_view zvKeyFileLabelOfType(int16_t type) {
  const TypeRow* row = rowOf(type);
  return row ? row->label : std::string_view{};
}

std::string_view zvTypeOwner(int16_t type) {
  const TypeRow* row = rowOf(type);
  return row ? row->owner : std::string_view{"??"};
}

TypeClass zvTypeClass(int16_t type) {
  const TypeRow* row = rowOf(type);
  return row ? row->typeClass : TypeClass::None;
}

uint8_t zvTypeIsCacheable(int16_t type) { return zvTypeInRange(type) && !inSet(type, kUncached); }
uint8_t zvTypeIsHidden(int16_t type) { return inSet(type, kHidden); }
uint8_t zvTypeIsSimple(int16_t type) { return inSet(type, kSimple); }
uint8_t zvTypeIsObject(int16_t type) { return inSet(type, kObject); }

std::string ZVTYPENAME(int16_t type) {
  if (!zvTypeInRange(type)) return "[" + std::to_string(type) + "]";
  return std::string(kNames[static_cast<std::size_t>(type - 1)]);
}

std::string zvTypeMemberName(int16_t type) { return type == kTypeSContrac ? "SContract" : ZVTYPENAME(type); }

int16_t ZVTYPENUMBER(std::string_view name) {
  const PaddedName key = paddedUpper(name);
  for (std::size_t i = 0; i < kUpperNames.size(); ++i)
    if (key == kUpperNames[i]) return static_cast<int16_t>(i + 1);
  return key == kUnknownName ? kTypeUnknown : int16_t{0};
}

int16_t ZVSIZE(std::string_view type) { return ZVTYPESIZE(resolveType(type)); }
int16_t ZVTYPEKEYFILE(std::string_view type) { return zvKeyFileOfType(resolveType(type)); }

int32_t ZVTYPEKEY(int16_t type, std::string_view packed) {
  return zvKeyFileOfType(type) != 0 ? bytesAsNumber<int32_t>(packed, 0) : 0;
}

uint8_t ZVTYPEEQUIVALENT(int16_t a, int16_t b) {
  if (a == b) return true;
  if (a == kTypeVoid || b == kTypeVoid) return true;
  if (a == kTypeUnknown || b == kTypeUnknown) return false;
  const int16_t fileA = zvKeyFileOfType(a);
  const int16_t fileB = zvKeyFileOfType(b);
  const bool sameSize = ZVTYPESIZE(a) == ZVTYPESIZE(b);
  if (sameSize && fileA != 0 && fileA == fileB) return true;
  if (sameSize && ((a == kTypeRecNo && fileB != 0) || (b == kTypeRecNo && fileA != 0))) return true;
  if (fileA != 0 || fileB != 0) return false;
  bool answer = false;
  if (groupDecides(kTextGroup, a, b, answer)) return answer;
  if (sameSize && (groupDecides(kNumberGroup, a, b, answer) || groupDecides(kFlagGroup, a, b, answer))) return answer;
  return false;
}

uint8_t ZVPACKEDVALUEEXISTS(std::string_view type, std::string_view packed) {
  const int16_t file = zvKeyFileOfType(resolveType(type));
  if (file == kAnyTableFile) return false;
  if (file == 0) return true;
  const int32_t recNo = bytesAsNumber<int32_t>(packed, 0);
  return recNo == 0 || ZFRECORDEXISTS(file, recNo);
}

std::string ZVOBJECTMAKE(int16_t type, int32_t recNo) {
  std::string object(kObjectSize, '\0');
  std::memcpy(object.data(), &type, sizeof type);
  std::memcpy(object.data() + sizeof type, &recNo, sizeof recNo);
  return object;
}

int16_t ZVOBJECTTYPEOF(std::string_view object) {
  return bytesAsNumber<int16_t>(object, 0);
}

int32_t ZVOBJECTRECNOOF(std::string_view object) { return bytesAsNumber<int32_t>(object, sizeof(int16_t)); }

}  // namespace corvane
