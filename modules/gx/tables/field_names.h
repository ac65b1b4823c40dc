// Field names, field numbers and record translation for any table of any
// module: each service finds the table's owner through the owner map and asks
// its hook; the one translation body that every owner's hook runs is here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modules/common/module.h"

namespace corvane {

class RecordRef;

// The name of field Field of table File as its owner declares it ("BigValue1");
// empty for a file without owner or a field without name.
std::string GXFIELDNAME(int16_t file, int16_t field);
// The number of a field named Name (case-blind, trailing blanks ignored); 0 when none.
int16_t GXFIELDNUMBER(int16_t file, std::string_view name);
// Moves table File's record buffer from (op 1 the key fields, op 2 the others)
// or into Line (op 3 without, op 4 with memo texts); 0, else the code the owner
// reported. Line is a buffer of its own length: an export appends after what it
// holds (trailing blanks aside). Import reads request.startOffsets,
// endOffsets, fieldQuotes and types by field number (element 0 for field 1),
// offsets counting characters from 1; export reads the columns' field numbers
// from request.fields, their types from request.types and the separator, the
// opening and the closing quote from request.control.
int32_t GXTRANSLATE(uint8_t op, int16_t file, std::string& line, const TranslateRequest& request);
// The translation layer is always current.
inline uint8_t GXPREINITOK() { return 1; }

// The packed value of type Type that the text between Start and End (counted
// from 1, both included) of Line stands for, the Quote around it removed:
// "[KEYOF:tla]n" for a record number, notes with each line feed as CR LF;
// empty for type 0 or a start of 0.
std::string GXMAKEFIELD(int16_t type, std::string_view line, int32_t start, int32_t end, char quote);

// The translation body of every table: Record is the owner's record buffer.
// TypeFieldOf names, for a field typed by another field of the record, that
// field (0 for a field with a type of its own); without it every field has its
// declared type. Value fields take their type from their type field's column
// when the line has one, so a line types its own values.
// ExportTextOf may give the export text of a field written in a form of its
// owner's (nothing: the usual form); it is asked only for columns without a type.
using TypeFieldFn = int16_t (*)(int16_t file, int16_t field);
using ExportTextFn = std::optional<std::string> (*)(const RecordRef& record, int16_t field);
int32_t gxTranslateRecord(const RecordRef& record, uint8_t op, std::string& line, const TranslateRequest& request,
                          TypeFieldFn typeFieldOf = nullptr, ExportTextFn exportTextOf = nullptr);

// Columns are cut to this many characters, their quotes counted.
inline constexpr std::size_t kTranslateColumnSize = 256;

}  // namespace corvane
