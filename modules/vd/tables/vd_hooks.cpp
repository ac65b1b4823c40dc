// The hooks of the default tables that depend on the record in the buffer: the
// types of Value and Rec, their export and import forms, the parent, the owner
// the instance default form shows, and the two kinds of link a default holds
// (its owner, named by label, and a record its value names, by its type).
#include <cstring>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "modules/gx/tables/field_names.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/catalogue.h"
#include "modules/zv/catalogue.h"
#include "modules/zv/type_dispatch.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

// Field numbers of the hooks: memos first, then the fields after the head.
constexpr int16_t kVdsValueField = 8;
constexpr int16_t kVdiRecField = 4;
constexpr int16_t kVdiTypeField = 6;
constexpr int16_t kVdiValueField = 7;
constexpr int16_t kVdsTypeField = 4;

bool isVd(int16_t file) { return file == kVdiFile || file == kVdsFile; }

std::string_view typeNameOf(int16_t file) {
  return clip(file == kVdsFile ? vdsRecord().Type.view() : vdiRecord().Type.view());
}
std::span<char> valueOf(int16_t file) { return file == kVdsFile ? vdsRecord().Value.span() : vdiRecord().Value.span(); }

// The first logical type that keys the owner's table; 0 when none does.
int16_t ownerKeyType(std::string_view label) { return ZVKEYFILENEXTTYPE(ZFNUMBER(clip(label)), 0); }

int16_t typeFieldOf(int16_t file, int16_t field) {
  if (file == kVdsFile && field == kVdsValueField) return kVdsTypeField;
  if (file == kVdiFile && field == kVdiValueField) return kVdiTypeField;
  return 0;
}

// "Rec" as the owner's key type and its symbols, or "[KEYOF:label]n"; empty for 0.
std::optional<std::string> exportText(const RecordRef& record, int16_t field) {
  if (record.table().fileNo != kVdiFile || field != kVdiRecField) return std::nullopt;
  const vdi::Record& vdi = record.as<vdi::Record>();
  int32_t recNo = vdi.Rec;
  if (recNo == 0) return std::string();
  const int16_t type = ownerKeyType(vdi.File.view());
  if (type == 0) return fmt::format("[KEYOF:{}]{}", clip(vdi.File.view()), recNo);
  return ZVTYPENAME(type) + "," + ZVMAKESYMBOLS(type, recNo);
}

int32_t valueLink(int16_t file) {
  int32_t recNo = 0;
  std::memcpy(&recNo, valueOf(file).data(), sizeof recNo);
  return recNo;
}

}  // namespace

int16_t vdFieldType(int16_t file, int16_t field) {
  if (!isVd(file)) return 0;
  if (typeFieldOf(file, field) != 0) return ZVTYPENUMBER(typeNameOf(file));
  if (file == kVdiFile && field == kVdiRecField) return ownerKeyType(vdiRecord().File.view());
  return vdLayer(file).fieldType(field);
}

int32_t vdTranslate(uint8_t op, int16_t file, std::string& line, const TranslateRequest& request) {
  if (!isVd(file)) return 0;
  // An owner's record number is read as a plain record number, whatever its table.
  std::vector<int16_t> types(request.types.begin(), request.types.end());
  if ((op == 1 || op == 2) && file == kVdiFile) {
    if (types.size() < kVdiRecField) types.resize(kVdiRecField, 0);
    if (types[kVdiRecField - 1] == 0) types[kVdiRecField - 1] = kTypeRecNo;
  }
  TranslateRequest typed = request;
  typed.types = types;
  return gxTranslateRecord(vdLayer(file).buffer(), op, line, typed, typeFieldOf, exportText);
}

void vdSetParent(int16_t file, int32_t parentRecNo) {
  if (file == kVdiFile) vdiRecord().Rec = parentRecNo;
}

void vdGetGlobalValue(std::string_view name, std::string& value) {
  const auto put = [&value](const auto& number) {
    value.assign(reinterpret_cast<const char*>(&number), sizeof number);
  };
  if (name == "vdOwnerFile") put(vdOwnerFile);
  else if (name == "vdOwnerRecNo") put(vdOwnerRecNo);
}

// ---- Links
int16_t vdRelationKeyType(int16_t file, std::string_view relation) {
  relation = clip(relation);
  if (file == kVdiFile && relation == "Rec") return 3;
  if (isVd(file) && relation == "Value") return 6;
  return 0;
}

int16_t vdRelationKey(int16_t file, std::string_view relation) {
  if (vdRelationKeyType(file, relation) == 0) return 0;
  if (file == kVdsFile) return vds::ValueRIKey;
  return clip(relation) == "Rec" ? int16_t{vdi::FileRecNameKey} : int16_t{vdi::ValueRIKey};
}

int32_t vdGetLink(int16_t file, std::string_view relation) {
  switch (vdRelationKeyType(file, relation)) {
    case 3: return vdiRecord().Rec;
    case 6: return valueLink(file);
    default: return 0;
  }
}

void vdSetLink(int16_t file, std::string_view relation, int32_t recNo) {
  switch (vdRelationKeyType(file, relation)) {
    case 3: vdiRecord().Rec = recNo; break;
    case 6: std::memcpy(valueOf(file).data(), &recNo, sizeof recNo); break;
    default: break;
  }
}

std::string vdGetLinkFile(int16_t file, std::string_view relation) {
  switch (vdRelationKeyType(file, relation)) {
    case 3: return std::string(clip(vdiRecord().File.view()));
    case 6: return ZFLABEL(ZVTYPEKEYFILE(typeNameOf(file)));
    default: return {};
  }
}

void vdSetLinkFile(int16_t file, std::string_view relation, std::string_view text) {
  switch (vdRelationKeyType(file, relation)) {
    case 3: vdiRecord().File = text; break;
    case 6:
      if (file == kVdsFile) vdsRecord().Type = text;
      else vdiRecord().Type = text;
      break;
    default: break;
  }
}

uint8_t vdNextLink(int16_t file, std::string& relation, uint8_t& kind, int32_t& recNo, std::string& text) {
  const std::string_view from = clip(relation);
  if (file == kVdiFile && from.empty()) {
    relation = "Rec";
    kind = 1;
    text = std::string(clip(vdiRecord().File.view()));
    recNo = vdiRecord().Rec;
    return 3;
  }
  if (isVd(file) && (from.empty() || (file == kVdiFile && from == "Rec"))) {
    relation = "Value";
    kind = 2;
    text = std::string(typeNameOf(file));
    recNo = valueLink(file);
    return 4;
  }
  relation.clear();
  kind = 0;
  recNo = 0;
  return 1;
}


}  // namespace corvane
