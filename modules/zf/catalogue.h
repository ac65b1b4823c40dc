// The table catalogue: every table of the data set by file number and label,
// with its owner module, its key count and, for a print table, the tables it is
// printed from. Constant data of the build; the owner map and every routing of
// a table operation derive from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/module_list.h"

namespace corvane {

// ---- File numbers with a meaning of their own
inline constexpr int16_t kNoFile = 0;
inline constexpr int16_t kLastTable = 138;
inline constexpr int16_t kAnonymousFile = 139;   // label "???", no owner, no keys
inline constexpr int16_t kHeaderFile = 133;      // zbs, never opened as a table of its own
inline constexpr int16_t kRegistryFile = 135;    // zfr, served by the file system itself
inline constexpr int16_t kOldestLayoutId = -173; // old-layout ids run from -1 down to this

struct CatalogueEntry {
  std::string_view label;
  std::string_view owner;        // module id
  int16_t keys = 0;
  std::string_view printedFrom;  // labels joined by commas; empty for a data table
};

// File number n is entry n - 1; the tables in the alphabetical order of their labels.
inline constexpr std::array<CatalogueEntry, kLastTable> kCatalogue{{
    {"asa", "as", 7, ""},  // 1
    {"asc", "as", 3, ""},  // 2
    {"asd", "as", 3, ""},  // 3
    {"asf", "as", 2, ""},  // 4
    {"asl", "as", 6, ""},  // 5
    {"asp", "as", 5, ""},  // 6
    {"asu", "as", 7, ""},  // 7
    {"asw", "as", 7, ""},  // 8
    {"ath", "as", 1, "asu"},  // 9
    {"atu", "as", 2, "asu"},  // 10
    {"bmi", "bm", 4, ""},  // 11
    {"bmn", "bm", 2, ""},  // 12
    {"csa", "cs", 6, ""},  // 13
    {"csc", "cs", 5, ""},  // 14
    {"csh", "cs", 31, ""},  // 15
    {"csl", "cs", 4, ""},  // 16
    {"csp", "cs", 2, ""},  // 17
    {"csr", "cs", 9, ""},  // 18
    {"csv", "cs", 2, ""},  // 19
    {"ctc", "cs", 2, "csc"},  // 20
    {"cth", "cs", 1, "csh"},  // 21
    {"drh", "dr", 4, ""},  // 22
    {"drl", "dr", 3, ""},  // 23
    {"drt", "dr", 5, ""},  // 24
    {"drw", "dr", 5, ""},  // 25
    {"enh", "en", 26, ""},  // 26
    {"eni", "en", 7, ""},  // 27
    {"eno", "en", 8, ""},  // 28
    {"enq", "en", 14, ""},  // 29
    {"enr", "en", 14, ""},  // 30
    {"ent", "en", 6, ""},  // 31
    {"eth", "en", 1, "enh"},  // 32
    {"eti", "en", 2, "eni"},  // 33
    {"eto", "en", 1, "eno"},  // 34
    {"etq", "en", 2, "enq"},  // 35
    {"frf", "fr", 13, ""},  // 36
    {"ftf", "fr", 1, "frf"},  // 37
    {"fti", "fr", 2, "msi"},  // 38
    {"gxb", "gx", 4, ""},  // 39
    {"gxh", "gx", 3, ""},  // 40
    {"gxl", "gx", 3, ""},  // 41
    {"gxm", "gx", 5, ""},  // 42
    {"gxw", "gx", 5, ""},  // 43
    {"hlp", "hl", 2, ""},  // 44
    {"hlr", "hl", 3, ""},  // 45
    {"jst", "js", 8, ""},  // 46
    {"kdt", "kd", 4, ""},  // 47
    {"lsn", "ls", 3, ""},  // 48
    {"mcb", "mc", 24, ""},  // 49
    {"mcd", "mc", 4, ""},  // 50
    {"mce", "mc", 7, ""},  // 51
    {"mch", "mc", 91, ""},  // 52
    {"mci", "mc", 4, ""},  // 53
    {"mcj", "mc", 10, ""},  // 54
    {"mck", "mc", 19, ""},  // 55
    {"mcm", "mc", 5, ""},  // 56
    {"mcq", "mc", 10, ""},  // 57
    {"mcs", "mc", 22, ""},  // 58
    {"mct", "mc", 7, ""},  // 59
    {"msc", "ms", 15, ""},  // 60
    {"msi", "ms", 20, ""},  // 61
    {"msj", "ms", 19, ""},  // 62
    {"msv", "ms", 8, ""},  // 63
    {"mtj", "ms", 1, "msj"},  // 64
    {"mtv", "ms", 2, "msv"},  // 65
    {"nmc", "nm", 4, ""},  // 66
    {"nms", "nm", 3, ""},  // 67
    {"opc", "op", 14, ""},  // 68
    {"opl", "op", 6, ""},  // 69
    {"opq", "op", 2, ""},  // 70
    {"pod", "po", 6, ""},  // 71
    {"pog", "po", 18, ""},  // 72
    {"poh", "po", 26, ""},  // 73
    {"poi", "po", 24, ""},  // 74
    {"pol", "po", 32, ""},  // 75
    {"pop", "po", 11, ""},  // 76
    {"ptg", "po", 1, "pog"},  // 77
    {"pth", "po", 1, "poh"},  // 78
    {"ptk", "po", 2, "msi"},  // 79
    {"ptl", "po", 2, "pol"},  // 80
    {"qat", "qa", 5, ""},  // 81
    {"qtt", "qa", 35, "qat"},  // 82
    {"rsc", "rs", 7, ""},  // 83
    {"rsg", "rs", 2, ""},  // 84
    {"rsm", "rs", 4, ""},  // 85
    {"rst", "rs", 17, ""},  // 86
    {"rsu", "rs", 13, ""},  // 87
    {"rsw", "rs", 12, ""},  // 88
    {"rth", "rs", 1, "rst"},  // 89
    {"rtt", "rs", 2, "rst"},  // 90
    {"sda", "sd", 8, ""},  // 91
    {"sdc", "sd", 14, ""},  // 92
    {"sdd", "sd", 24, ""},  // 93
    {"sdi", "sd", 15, ""},  // 94
    {"soh", "so", 28, ""},  // 95
    {"sol", "so", 28, ""},  // 96
    {"son", "so", 16, ""},  // 97
    {"sop", "so", 20, ""},  // 98
    {"sta", "sd", 2, "sda"},  // 99
    {"stc", "sd", 1, "sdc"},  // 100
    {"std", "sd", 1, "sdd"},  // 101
    {"stg", "sd", 2, "sdi"},  // 102
    {"sth", "so", 1, "soh"},  // 103
    {"sti", "sd", 2, "msi"},  // 104
    {"stk", "sd", 2, "msi,pol,pog"},  // 105
    {"stl", "so", 2, "sol"},  // 106
    {"stn", "so", 1, "son"},  // 107
    {"stp", "so", 2, "sop"},  // 108
    {"trd", "tr", 2, ""},  // 109
    {"tre", "tr", 1, ""},  // 110
    {"trl", "tr", 1, ""},  // 111
    {"tro", "tr", 1, ""},  // 112
    {"trs", "tr", 3, ""},  // 113
    {"trt", "tr", 4, ""},  // 114
    {"trw", "tr", 2, ""},  // 115
    {"trx", "tr", 5, ""},  // 116
    {"umc", "um", 4, ""},  // 117
    {"ump", "um", 8, ""},  // 118
    {"umt", "um", 3, ""},  // 119
    {"umv", "um", 2, ""},  // 120
    {"vdi", "vd", 4, ""},  // 121
    {"vds", "vd", 5, ""},  // 122
    {"woa", "wo", 17, ""},  // 123
    {"wod", "wo", 16, ""},  // 124
    {"woh", "wo", 18, ""},  // 125
    {"wor", "wo", 14, ""},  // 126
    {"wot", "wo", 7, ""},  // 127
    {"wta", "wo", 2, "woa"},  // 128
    {"wth", "wo", 1, "woh,sol,mck"},  // 129
    {"wti", "wo", 2, "msi"},  // 130
    {"wtp", "wo", 2, "wod"},  // 131
    {"wtt", "wo", 2, "mct"},  // 132
    {"zbs", "zb", 1, ""},  // 133
    {"zdj", "zd", 4, ""},  // 134
    {"zfr", "zf", 3, ""},  // 135
    {"zth", "zs", 1, "???"},  // 136
    {"ztl", "zs", 2, "???"},  // 137
    {"zuh", "zx", 2, ""},  // 138
}};

// The owner module's index (1 to 35) of file number n at entry n; entry 0 (no
// table) and entry 139 (the anonymous file id) are 0.
using ModuleMap = std::array<int16_t, kAnonymousFile + 1>;

constexpr ModuleMap makeModuleMap() {
  ModuleMap map{};
  for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
    const std::string_view owner = kCatalogue[i].owner;
    for (std::size_t pos = 0; pos + 2 <= kModuleList.size(); pos += 2)
      if (kModuleList.substr(pos, 2) == owner) map[i + 1] = static_cast<int16_t>(pos / 2 + 1);
  }
  return map;
}

// ---- Catalogue functions: constants of the build, for any thread at any time
// The label of a table ("mch" for 52), "???" for 139, the old-layout label of a
// negative id from the upgrade system, empty for anything else.
std::string ZFLABEL(int16_t file);
// The file number of a label compared without case; the label may be followed by
// a blank or a punctuation character ("mch:RecNo" gives 52), never by a letter or
// a digit. 139 for "???", 0 when no table has the label.
int16_t ZFNUMBER(std::string_view label);
// The key count of a table; 0 for every other number.
int16_t ZFLASTKEY(int16_t file);
// Whether the table's records start with a record number (all but tre, trl, tro).
uint8_t ZFHASRECNO(int16_t file);
// Whether the table keeps a file-context stack in its owner's layer (every table).
uint8_t ZFISQUEUED(int16_t file);
// The tables a print table is printed from ("msi,pol,pog"); empty for a data table.
std::string ZFISXTX(int16_t file);

}  // namespace corvane
