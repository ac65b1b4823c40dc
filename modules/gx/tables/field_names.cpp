// Field names and numbers routed to each table's owner, and the one body that
// translates a record buffer of any table to and from a line of separated,
// quoted columns.
#include "modules/gx/tables/field_names.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "modules/as/rights.h"
#include "modules/gx/data/words.h"
#include "modules/gx/tables/declared_hooks.h"
#include "modules/gx/tables/field_values.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "modules/zv/entry_points.h"
#include "modules/zv/type_dispatch.h"
#include "runtime/core/text.h"
#include "runtime/store/table_info.h"

namespace corvane {
namespace {

using namespace field_values;

// A typed value of no type: the empty packed form of a four-byte value.
constexpr std::size_t kEmptyValueZeros = 4;

// The field or memo with this number; nullptr when the table has none.
const FieldInfo* fieldOf(const TableInfo& table, int16_t number) {
  if (number <= 0) return nullptr;
  for (const FieldInfo& memo : table.memos())
    if (memo.number == number) return &memo;
  return table.fieldByNumber(number);
}

// Whether import op 1 takes the field: the table's identifying fields, else
// the fields of its keys.
bool identifies(const TableInfo& table, const FieldInfo& field) {
  const auto& named = table.details.translation.identifying;
  if (!named.empty()) return std::find(named.begin(), named.end(), field.name) != named.end();
  if (field.memo) return false;
  const auto index = static_cast<int16_t>(&field - table.fields().data());
  for (const KeyInfo& key : table.keys())
    if (std::find(key.parts().begin(), key.parts().end(), index) != key.parts().end()) return true;
  return false;
}

// The relation whose link the field holds when the record names the donor's
// table by its label; nullptr for any other field.
const Relation* namedDonorLink(const TableInfo& table, const FieldInfo& field) {
  for (const Relation& relation : table.details.relations)
    if ((relation.kind == 3 || relation.kind == 4) && relation.field == field.name) return &relation;
  return nullptr;
}

// Whether an import may set the field: a guarded field only for a user with
// the edit right of "label:field".
bool importAllowed(const TableInfo& table, const FieldInfo& field) {
  const auto& guarded = table.details.translation.guarded;
  if (std::find(guarded.begin(), guarded.end(), field.name) == guarded.end()) return true;
  return ASFIELDALLOWED(fmt::format("{}:{}", table.label, field.name), true, true);
}

class RecordTranslation {
 public:
  RecordTranslation(const RecordRef& record, const TranslateRequest& request, TypeFieldFn typeFieldOf,
                    ExportTextFn exportTextOf)
      : record_(record), table_(record.table()), request_(request), typeFieldOf_(typeFieldOf),
        exportTextOf_(exportTextOf) {}

  int32_t import(uint8_t op, std::string_view line) {
    // Field numbers run from 1 without gaps: memos, then the fields.
    const auto last = static_cast<int16_t>(table_.memos().size() + std::count_if(table_.fields().begin(), table_.fields().end(),
                                                                                 [](const FieldInfo& f) { return f.number > 0; }));
    for (int16_t number = 1; number <= last; ++number) {
      const FieldInfo* field = fieldOf(table_, number);
      if (field == nullptr || identifies(table_, *field) != (op == 1) || !importAllowed(table_, *field)) continue;
      // A value takes the type its line names for it, so its type column comes first.
      if (const int16_t typeField = typeFieldOf_ ? typeFieldOf_(table_.fileNo, number) : int16_t{0})
        importOne(typeField, line);
      importOne(number, line);
    }
    return 0;
  }

  int32_t exportTo(uint8_t op, std::string& line) {
    const std::string_view control = request_.control;
    const char separator = !control.empty() ? control[0] : ',';
    const std::string open = control.size() > 1 ? std::string(1, control[1]) : std::string();
    const std::string close = control.size() > 2 ? std::string(1, control[2]) : open;
    std::string out(clip(line));
    const std::size_t columns =
        request_.count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(request_.count), request_.fields.size())
                           : request_.fields.size();
    bool first = true;
    for (std::size_t i = 0; i < columns && request_.fields[i] != 0; ++i) {
      const FieldInfo* field = fieldOf(table_, request_.fields[i]);
      if (field == nullptr) continue;
      const int16_t type = i < request_.types.size() ? request_.types[i] : int16_t{0};
      std::string text(trim(columnText(*field, type, op == 4, open, close)));
      text = cutColumn(text, open, close);
      const std::string piece = (first ? std::string() : std::string(1, separator)) + text;
      first = false;
      if (out.size() + piece.size() > line.size()) {
        line.replace(0, out.size(), out);
        return GXDISPLAYERROR(table_.fileNo, fmt::format("{}Translate: Buffer overflow", table_.label), kErrorRefused);
      }
      out += piece;
    }
    line.replace(0, out.size(), out);
    return 0;
  }

 private:
  // The type that applies to a field now: a value's from its type field.
  int16_t typeOf(int16_t number, const FieldInfo& field) const {
    const int16_t typeField = typeFieldOf_ ? typeFieldOf_(table_.fileNo, number) : int16_t{0};
    if (typeField == 0) return field.logicalType;
    const FieldInfo* names = fieldOf(table_, typeField);
    return names ? ZVTYPENUMBER(clip(bytesOf(record_.at(*names), names->size))) : int16_t{0};
  }

  std::string columnText(const FieldInfo& field, int16_t given, bool memoText, const std::string& open,
                         const std::string& close) const {
    const std::byte* at = record_.at(field);
    const std::string_view bytes = bytesOf(at, field.size);
    const bool typedByField = typeFieldOf_ && typeFieldOf_(table_.fileNo, field.number) != 0;
    if (given != 0) {
      if (isInteger(field)) return ZVMAKESYMBOLS(given, readInteger(field, at));
      if (field.storage == Storage::Real) {
        double number = 0;
        std::memcpy(&number, at, sizeof number);
        return ZVMAKESYMBOLS(given, number);
      }
      return ZVMAKESYMBOLS(given, field.storage == Storage::Text ? ValueRef(bytes) : ValueRef::bytes(bytes));
    }
    if (exportTextOf_)
      if (std::optional<std::string> text = exportTextOf_(record_, field.number)) return *std::move(text);
    if (typedByField) {
      const int16_t type = typeOf(field.number, field);
      return type == 0 ? std::string() : ZVPACKEDMAKESYMBOLS(type, bytes);
    }
    if (field.memo) return open + (memoText ? GXENCODECONTROLCHARS(clip(bytes)) : std::string()) + close;
    if (const Relation* link = namedDonorLink(table_, field)) return namedLinkText(*link, readInteger(field, at));
    if (isInteger(field)) {
      const int32_t number = readInteger(field, at);
      if (field.logicalType == kTypeRecNo) return number == 0 ? std::string() : fmt::format("[KEYOF:RecNo]{}", number);
      return field.logicalType == 0 ? std::to_string(number) : ZVMAKESYMBOLS(field.logicalType, number);
    }
    if (field.storage == Storage::Real) {
      double number = 0;
      std::memcpy(&number, at, sizeof number);
      return field.logicalType == 0 ? numberToText(number) : ZVMAKESYMBOLS(field.logicalType, number);
    }
    return open + GXENCODECONTROLCHARS(clip(bytes)) + close;
  }

  // A link to a record of the table the record names: the type of that table's
  // own keys and the record's symbols, "UserNo,Fred"; "[KEYOF:asd]5" when no
  // type of its own keys it; empty for no record.
  std::string namedLinkText(const Relation& link, int32_t recNo) const {
    if (recNo == 0) return {};
    const std::string label = zfRelationFile(record_, link.name);
    const int16_t type = zvKeyFileOwnType(ZFNUMBER(label));
    if (type == 0) return fmt::format("[KEYOF:{}]{}", label, recNo);
    return fmt::format("{},{}", clip(ZVTYPENAME(type)), ZVMAKESYMBOLS(type, recNo));
  }

  // A column longer than the limit is cut inside its quotes, so that it keeps
  // its closing quote and the line reads back into the same columns.
  static std::string cutColumn(const std::string& text, const std::string& open, const std::string& close) {
    if (text.size() <= kTranslateColumnSize) return text;
    const bool quoted = !open.empty() && text.starts_with(open) && text.ends_with(close) &&
                        text.size() >= open.size() + close.size();
    if (!quoted) return std::string(utf8Cut(text, kTranslateColumnSize));
    const std::string_view inner = std::string_view(text).substr(open.size(), text.size() - open.size() - close.size());
    return open + std::string(utf8Cut(inner, kTranslateColumnSize - open.size() - close.size())) + close;
  }

  void importOne(int16_t number, std::string_view line) {
    const auto slot = static_cast<std::size_t>(number - 1);
    const int32_t start = slot < request_.startOffsets.size() ? request_.startOffsets[slot] : 0;
    if (start == 0) return;
    const int32_t end = slot < request_.endOffsets.size() ? request_.endOffsets[slot] : start - 1;
    const char quote = slot < request_.fieldQuotes.size() ? static_cast<char>(request_.fieldQuotes[slot]) : ' ';
    const FieldInfo* field = fieldOf(table_, number);
    const int16_t given = slot < request_.types.size() ? request_.types[slot] : int16_t{0};
    // A link whose table the record names reads as a record number.
    const int16_t own = namedDonorLink(table_, *field) ? kTypeRecNo : typeOf(number, *field);
    const int16_t type = given != 0 ? given : own;
    std::byte* at = record_.at(*field);
    const bool typedByField = typeFieldOf_ && typeFieldOf_(table_.fileNo, number) != 0;
    if (type == 0 && typedByField) {
      // As a clear leaves it: a value four zero bytes and blanks, a memo blank.
      std::memset(at, ' ', field->size);
      if (!field->memo) std::memset(at, 0, std::min<std::size_t>(kEmptyValueZeros, field->size));
      return;
    }
    if (type == 0) {
      // A field without a logical type takes the column's text as it stands.
      const std::string text = GXMAKEFIELD(kTypeStr, line, start, end, quote);
      if (isInteger(*field)) {
        int64_t number64 = 0;
        const std::string_view digits = trim(text);
        std::from_chars(digits.data(), digits.data() + digits.size(), number64);
        writeInteger(*field, at, number64);
      } else if (field->storage == Storage::Real) {
        const double value = std::strtod(std::string(trim(text)).c_str(), nullptr);
        std::memcpy(at, &value, sizeof value);
      } else {
        store(*field, at, text);
      }
      return;
    }
    store(*field, at, GXMAKEFIELD(type, line, start, end, quote));
  }

  // A packed value into its field, cut or padded to the field's width: numbers
  // with zero bytes, texts and bytes with blanks.
  static void store(const FieldInfo& field, std::byte* at, std::string_view packed) {
    const bool number = isInteger(field) || field.storage == Storage::Real;
    std::memset(at, number ? 0 : ' ', field.size);
    std::memcpy(at, packed.data(), std::min<std::size_t>(packed.size(), field.size));
  }

  const RecordRef& record_;
  const TableInfo& table_;
  const TranslateRequest& request_;
  TypeFieldFn typeFieldOf_;
  ExportTextFn exportTextOf_;
};

// The number of a "[KEYOF:tla]n" reference; a malformed one is reported and reads as 0.
std::string keyOfNumber(std::string_view text) {
  constexpr std::string_view kKeyOf = "[KEYOF:";
  const std::size_t close = text.find(']');
  const std::string_view number = close == std::string_view::npos ? std::string_view() : trim(text.substr(close + 1));
  const bool digits = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (close == std::string_view::npos || close <= kKeyOf.size() || !digits) {
    GXDISPLAYERROR(0, "Badly formed [KEYOF:tla]", kErrorRefused);
    return "0";
  }
  return std::string(number);
}

}  // namespace

std::string GXFIELDNAME(int16_t file, int16_t field) {
  Module* owner = ownerOf(file);
  return owner ? owner->GXFIELDNAME(file, field) : std::string();
}

int16_t GXFIELDNUMBER(int16_t file, std::string_view name) {
  Module* owner = ownerOf(file);
  return owner ? owner->GXFIELDNUMBER(file, name) : int16_t{0};
}

int32_t GXTRANSLATE(uint8_t op, int16_t file, std::string& line, const TranslateRequest& request) {
  Module* owner = ownerOf(file);
  if (owner == nullptr || op < 1 || op > 4) return 0;
  return owner->GXTRANSLATE(op, file, line, request);
}

std::string GXMAKEFIELD(int16_t type, std::string_view line, int32_t start, int32_t end, char quote) {
  if (type == 0 || start <= 0 || static_cast<std::size_t>(start) > line.size() + 1) return {};
  const auto from = static_cast<std::size_t>(start - 1);
  const std::size_t length = end >= start ? static_cast<std::size_t>(end - start + 1) : 0;
  const std::string_view text = line.substr(from, length);
  // A quoted column is a text in export form: its escapes are undone with its quotes.
  const bool quoted = quote != ' ' && quote != '\0' && text.size() >= 2 && text.starts_with(quote) && text.ends_with(quote);
  std::string value = quoted ? GXDEQUOTE(text, std::string_view(&quote, 1)) : std::string(text);
  if (value.starts_with("[KEYOF:")) value = keyOfNumber(value);
  if (type == kTypeNotes) {
    std::string crlf;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\n' && (i == 0 || value[i - 1] != '\r')) crlf += '\r';
      crlf += value[i];
    }
    return crlf;
  }
  if (type == kTypeStr) return value;
  return ZVMAKEPACKED(type, value);
}

int32_t gxTranslateRecord(const RecordRef& record, uint8_t op, std::string& line, const TranslateRequest& request,
                          TypeFieldFn typeFieldOf, ExportTextFn exportTextOf) {
  const TableInfo& table = record.table();
  RecordTranslation translation(record, request, typeFieldOf, exportTextOf);
  if (op == 1 || op == 2) {
    if (!table.details.translation.importable)
      return GXDISPLAYERROR(table.fileNo, "File is not importable", kErrorRefused);
    return translation.import(op, line);
  }
  if (op == 3 || op == 4) return translation.exportTo(op, line);
  return 0;
}

}  // namespace corvane
