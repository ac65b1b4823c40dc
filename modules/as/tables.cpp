// What is particular to the access-security tables beyond their declarations:
// record names, the fields a clear keeps, relations, record-image parts, import,
// the memos' field numbers and types and the older layouts, and their layers.
#include "modules/as/tables.h"

#include "modules/zf/zf.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kNameColumn = 32;  // each part of a record name is formatted into this width

std::string formatted(int16_t type, ValueRef value) {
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
  return formatted(kTypeDate, static_cast<int32_t>(asl.Date)) + "," +
         formatted(kTypeClock, static_cast<int32_t>(asl.Time)) + "," +
         std::string(trim(asl.Station.view()));
}

std::string asaName(const RecordRef& record, int /*style*/) {
  const asa::Record& asa = record.as<asa::Record>();
  return formatted(kTypeDate, static_cast<int32_t>(asa.Date)) + "," +
         formatted(kTypeClock, static_cast<int32_t>(asa.Time));
}

// The user, the object's table and the object: "Fred,asd;asd:Sales orders".
std::string ascName(const RecordRef& record, int /*style*/) {
  const asc::Record& asc = record.as<asc::Record>();
  return ZFDESCRIBE("asu", asc.User, 0) + "," + formatted(kTypeFileNam, asc.ObjectType) + ";" +
         ZFDESCRIBE(asc.ObjectType.clipped(), asc.ObjectName, 0);
}

std::string asdName(const RecordRef& record, int /*style*/) {
  return std::string(trim(record.as<asd::Record>().Name.view()));
}

std::string asfName(const RecordRef& record, int /*style*/) {
  const asf::Record& asf = record.as<asf::Record>();
  return formatted(kTypeFileNam, asf.FileNam) + "," + formatted(kTypeFuncNam, asf.FuncNam) + "," +
         std::string(trim(asf.FieldName.view()));
}

std::string aspName(const RecordRef& record, int /*style*/) {
  return std::string(trim(record.as<asp::Record>().Name.view()));
}

// The tables whose records may link to a session, log, audit or exception record.
constexpr std::string_view kEventHolders[] = {"jst", "nmc", "opc", "qat"};
// ... and to a protected object (a user's exceptions name it too).
constexpr std::string_view kObjectHolders[] = {"asc", "jst", "nmc", "opc", "qat"};
constexpr std::string_view kAsuHolders[] = {
    "asa", "asc", "asl", "asw", "bmi", "csa", "csh", "csl", "drh", "drt", "drw", "enh", "eno", "ent", "frf", "gxm",
    "gxw", "jst", "mch", "mck", "mcm", "mcs", "msc", "msi", "msj", "nmc", "opc", "pod", "poh", "pol", "pop", "qat",
    "rsw", "sdc", "sdd", "soh", "sol", "son", "sop", "trt", "trx", "vdi", "vds", "woh", "wor", "wot"};

constexpr Relation kAsuRelations[] = {{"CostAsIQ", 5, 2, "rst", "CostAsResource"}};
constexpr Relation kUserRelation[] = {{"User", 1, 2, "asu", "User"}};
// An exception belongs to its user; its object is a record of the table whose
// label the record holds.
constexpr Relation kAscRelations[] = {{"User", 1, 1, "asu", "User"},
                                      {"ObjectVH", 3, 1, "", "ObjectName", "ObjectType"}};

constexpr RecordPart kRecordAndNotes[] = {{"Record"}, {"Notes"}};
constexpr RecordPart kRecordOnly[] = {{"Record"}};
constexpr RecordPart kRecordAndDescription[] = {{"Record"}, {"DescripS"}};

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

// Only a user who may edit a user's groups imports them.
constexpr std::string_view kAsuGuarded[] = {"Groups"};
constexpr std::string_view kAscIdentifying[] = {"User", "ObjectType", "ObjectName"};
constexpr std::string_view kAscImported[] = {"Notes", "AccessDenied", "AccessGranted"};

constexpr Translation kNotImportable{.importable = false};

// Field access reports a text memo as Notes; the field security table numbers
// its memo after its fields and reports it as a plain text.
constexpr auto kAsuMemos = table_build::typedMemos(asu::kMemos, kTypeNotes);
constexpr auto kAscMemos = table_build::typedMemos(asc::kMemos, kTypeNotes);
constexpr auto kAsdMemos = table_build::typedMemos(asd::kMemos, kTypeStr);
constexpr auto kAsfFields = table_build::fieldsBeforeMemos(asf::kFields);
constexpr auto kAsfMemos = table_build::typedMemos(asf::kMemos, kTypeStr, true, 5);
constexpr TableLayout kAsuLayout{asu::kRecordSize, asu::kMemoSize, asu::kFields, kAsuMemos, asu::kKeys};
constexpr TableLayout kAscLayout{asc::kRecordSize, asc::kMemoSize, asc::kFields, kAscMemos, asc::kKeys};
constexpr TableLayout kAsdLayout{asd::kRecordSize, asd::kMemoSize, asd::kFields, kAsdMemos, asd::kKeys};
constexpr TableLayout kAsfLayout{asf::kRecordSize, asf::kMemoSize, kAsfFields, kAsfMemos, asf::kKeys};

// The 21.3.0 layouts differ in the attributes of the key on the link to a user
// or resource, and the users' in the width of Password; the copy goes by name.
// Each is read through a layer of its own under its old-file number.
constexpr TableInfo kAsu213{"asu:21:3:0", kAsu2130, "as", "User", asu_21_3_0::layout, {}};
constexpr TableInfo kAsw213{"asw:21:3:0", kAsw2130, "as", "Who is logged in", asw_21_3_0::layout, {}};
constexpr TableInfo kAsl213{"asl:21:3:0", kAsl2130, "as", "Login history", asl_21_3_0::layout, {}};
constexpr OlderLayout kAsuOlder[] = {{"asu:21:3:0", kAsu2130, &kAsu213}};
constexpr OlderLayout kAswOlder[] = {{"asw:21:3:0", kAsw2130, &kAsw213}};
constexpr OlderLayout kAslOlder[] = {{"asl:21:3:0", kAsl2130, &kAsl213}};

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
constexpr TableInfo kAsc{"asc", kAscFile, "as", "User access control lists", kAscLayout,
                         {.recordName = ascName,
                          .relations = kAscRelations,
                          .holders = kEventHolders,
                          .translation = {.importable = true, .identifying = kAscIdentifying, .exported = kAscImported},
                          .eventParts = kRecordAndNotes}};
constexpr TableInfo kAsd{"asd", kAsdFile, "as", "Data File Access", kAsdLayout,
                         {.recordName = asdName,
                          .holders = kObjectHolders,
                          .translation = kNotImportable,
                          .eventParts = kRecordAndDescription}};
constexpr TableInfo kAsf{"asf", kAsfFile, "as", "Data Field Access", kAsfLayout,
                         {.recordName = asfName,
                          .holders = kObjectHolders,
                          .translation = kNotImportable,
                          .eventParts = kRecordAndNotes}};
constexpr TableInfo kAsp{"asp", kAspFile, "as", "Process Access", asp::layout,
                         {.recordName = aspName,
                          .holders = kObjectHolders,
                          .translation = kNotImportable,
                          .eventParts = kRecordOnly}};
constexpr TableInfo kAsu{"asu", kAsuFile, "as", "User", kAsuLayout,
                         {.recordName = asuName,
                          .clearKeeps = kAsuKeeps,
                          .relations = kAsuRelations,
                          .holders = kAsuHolders,
                          .translation = {.importable = true,
                                          .identifying = kAsuIdentifying,
                                          .exported = kAsuImported,
                                          .guarded = kAsuGuarded},
                          .eventParts = kRecordAndNotes,
                          .olderLayouts = kAsuOlder}};
constexpr TableInfo kAsw{"asw", kAswFile, "as", "Who is logged in", asw::layout,
                         {.recordName = aswName,
                          .relations = kUserRelation,
                          .holders = kEventHolders,
                          .translation = kNotImportable,
                          .olderLayouts = kAswOlder}};

// RecNo is key component -1 in the users, exceptions and file records, -2 in
// the others; WriteSite, which has no field number, is component -3 so that 0
// keeps meaning the whole key.
// Sessions keep no write mark: their writers set WriteSite themselves.
constexpr LayerTraits kRecNoFirst{.recNoComponent = -1, .writeMark = true};
constexpr LayerTraits kMarked{.recNoComponent = -2, .writeMark = true, .writeSiteComponent = -3};
constexpr LayerTraits kUnmarked{.recNoComponent = -2, .writeMark = false, .writeSiteComponent = -3};

}  // namespace

const TableInfo& asTable(int16_t file) { return asLayer(file).table(); }

std::array<TableLayer*, 11>& asLayers() {
  static TableLayer asa{kAsa, kMarked}, asc{kAsc, kRecNoFirst}, asd{kAsd, kRecNoFirst}, asf{kAsf, kMarked},
      asl{kAsl, kMarked}, asp{kAsp, kMarked}, asu{kAsu, kRecNoFirst}, asw{kAsw, kUnmarked};
  static TableLayer asl2130{kAsl213, kMarked}, asu2130{kAsu213, kRecNoFirst}, asw2130{kAsw213, kUnmarked};
  static std::array<TableLayer*, 11> layers{&asa, &asc, &asd, &asf, &asl, &asp, &asu, &asw,
                                            &asl2130, &asu2130, &asw2130};
  return layers;
}

// The tables are files 1 to 8 in order, the older layouts -1 to -3; the badge
// tables (9 and 10) are not built here.
TableLayer* asLayerOf(int16_t file) {
  if (file >= kAsaFile && file <= kAswFile) return asLayers()[static_cast<std::size_t>(file - 1)];
  if (file >= kAsw2130 && file <= kAsl2130) return asLayers()[static_cast<std::size_t>(kAswFile - file - 1)];
  return nullptr;
}

// The current table an older layout's records are copied into.
int16_t asCurrentOf(int16_t file) {
  if (file >= 0) return file;
  const TableLayer* layer = asLayerOf(file);
  return layer ? ZFNUMBER(layer->table().label.substr(0, 3)) : int16_t{0};
}

TableLayer& asLayer(int16_t file) {
  if (TableLayer* layer = asLayerOf(file)) return *layer;
  throw std::out_of_range("not an access-security table");
}

}  // namespace corvane
