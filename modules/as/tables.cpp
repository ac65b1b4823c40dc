// What is particular to the access-security tables beyond their declarations:
// record names, the fields a clear keeps, relations, record-image parts, import
// and the older layouts, and their layers.
#include "modules/as/tables.h"

#include "modules/zf/zf.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kNameColumn = 32;  // each part of a record name is formatted into this width

std::string formatted(int16_t type, int32_t value) {
  std::string text;
  ZVFORMAT(type, value, text, 0, kNameColumn);
  return std::string(trim(text));
}

std::string asuName(const RecordRef& record, int /*style*/) {
  return std::string(trim(record.as<asu::Record>().User.view()));
}

std::string aswName(const RecordRef& record, int /*style*/) {
  const asw::Record& asw = record.as<asw::Record>();
  return std::string(trim(asw.Station.view())) + ";" + ZFDESCRIBE("asu", asw.User, false);
}

std::string aslName(const RecordRef& record, int /*style*/) {
  const asl::Record& asl = record.as<asl::Record>();
  return formatted(kTypeDate, asl.Date) + "," + formatted(kTypeClock, asl.Time) + "," +
         std::string(trim(asl.Station.view()));
}

std::string asaName(const RecordRef& record, int /*style*/) {
  const asa::Record& asa = record.as<asa::Record>();
  return formatted(kTypeDate, asa.Date) + "," + formatted(kTypeClock, asa.Time);
}

// The tables whose records may link to a session, log or audit record.
constexpr std::string_view kEventHolders[] = {"jst", "nmc", "opc", "qat"};
constexpr std::string_view kAsuHolders[] = {
    "asa", "asc", "asl", "asw", "bmi", "csa", "csh", "csl", "drh", "drt", "drw", "enh", "eno", "ent", "frf", "gxm",
    "gxw", "jst", "mch", "mck", "mcm", "mcs", "msc", "msi", "msj", "nmc", "opc", "pod", "poh", "pol", "pop", "qat",
    "rsw", "sdc", "sdd", "soh", "sol", "son", "sop", "trt", "trx", "vdi", "vds", "woh", "wor", "wot"};

constexpr Relation kAsuRelations[] = {{"CostAsIQ", 5, 2, "rst", "CostAsResource"}};
constexpr Relation kUserRelation[] = {{"User", 1, 2, "asu", "User"}};

constexpr RecordPart kRecordAndNotes[] = {{"Record"}, {"Notes"}};
constexpr RecordPart kRecordOnly[] = {{"Record"}};

// A clear that keeps keys keeps these (the key on CostAsResource, or on User in
// the log, is no key field).
constexpr std::string_view kAsuKeeps[] = {"RecNo", "User", "IsProductionWorker", "JoinDate", "LeaveDate",
                                          "ReviewDate"};
constexpr std::string_view kAslKeeps[] = {"RecNo", "Date", "Time", "Station", "Type"};

// Import of users: the fields that find the record, then the others.
constexpr std::string_view kAsuIdentifying[] = {"User", "IsProductionWorker", "JoinDate", "LeaveDate", "ReviewDate"};
constexpr std::string_view kAsuImported[] = {
    "Notes",         "LockedOut",      "CostAsResource", "Password",         "Name",          "Role",
    "Groups",        "PasswordDate",   "PayrollNumber",  "LastLoginDate",    "LastLoginTime", "LastLoginStation",
    "LastLoginSite", "LastLogoutDate", "LastLogoutTime", "LastLogoutStation", "LastLogoutSite"};

constexpr Translation kNotImportable{.importable = false};

// The 21.3.0 layouts differ in the attributes of the key on the link to a user
// or resource, and the users' in the width of Password; the copy goes by name.
constexpr TableInfo kAsu213{"asu", kAsuFile, "as", "User", asu_21_3_0::layout, {}};
constexpr TableInfo kAsw213{"asw", kAswFile, "as", "Who is logged in", asw_21_3_0::layout, {}};
constexpr TableInfo kAsl213{"asl", kAslFile, "as", "Login history", asl_21_3_0::layout, {}};
constexpr OlderLayout kAsuOlder[] = {{"asu:21:3:0", -2, &kAsu213}};
constexpr OlderLayout kAswOlder[] = {{"asw:21:3:0", -3, &kAsw213}};
constexpr OlderLayout kAslOlder[] = {{"asl:21:3:0", -1, &kAsl213}};

constexpr TableInfo kAsa{"asa", kAsaFile, "as", "User activity audit log", asa::layout,
                         {.recordName = asaName,
                          .relations = kUserRelation,
                          .holders = kEventHolders,
                          .translation = kNotImportable,
                          .eventParts = kRecordOnly}};
constexpr TableInfo kAsl{"asl", kAslFile, "as", "Login history", asl::layout,
                         {.recordName = aslName,
                          .clearKeeps = kAslKeeps,
                          .relations = kUserRelation,
                          .holders = kEventHolders,
                          .translation = kNotImportable,
                          .eventParts = kRecordOnly,
                          .olderLayouts = kAslOlder}};
constexpr TableInfo kAsu{"asu", kAsuFile, "as", "User", asu::layout,
                         {.recordName = asuName,
                          .clearKeeps = kAsuKeeps,
                          .relations = kAsuRelations,
                          .holders = kAsuHolders,
                          .translation = {.importable = true, .identifying = kAsuIdentifying, .exported = kAsuImported},
                          .eventParts = kRecordAndNotes,
                          .olderLayouts = kAsuOlder}};
constexpr TableInfo kAsw{"asw", kAswFile, "as", "Who is logged in", asw::layout,
                         {.recordName = aswName,
                          .relations = kUserRelation,
                          .holders = kEventHolders,
                          .translation = kNotImportable,
                          .olderLayouts = kAswOlder}};

// RecNo is key component -1 in the users, -2 in the others; WriteSite, which
// has no field number, is component -3 so that 0 keeps meaning the whole key.
// Sessions keep no write mark: their writers set WriteSite themselves.
constexpr LayerTraits kUsers{.recNoComponent = -1, .writeMark = true};
constexpr LayerTraits kMarked{.recNoComponent = -2, .writeMark = true, .writeSiteComponent = -3};
constexpr LayerTraits kUnmarked{.recNoComponent = -2, .writeMark = false, .writeSiteComponent = -3};

}  // namespace

const TableInfo& asTable(int16_t file) { return asLayer(file).table(); }

std::array<TableLayer*, 4>& asLayers() {
  static TableLayer asa{kAsa, kMarked}, asl{kAsl, kMarked}, asu{kAsu, kUsers}, asw{kAsw, kUnmarked};
  static std::array<TableLayer*, 4> layers{&asa, &asl, &asu, &asw};
  return layers;
}

TableLayer& asLayer(int16_t file) {
  for (TableLayer* layer : asLayers())
    if (layer->fileNo() == file) return *layer;
  throw std::out_of_range("not an access-security table");
}

}  // namespace corvane
