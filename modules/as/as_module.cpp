// The as module's object in the module list: the owner of the access-security
// tables, whose hooks reach each table through its layer by file number and
// answer what the tables declare; the badge tables (files 9 and 10) are not
// built, so their numbers get the answers of a file that is none of its own.
#include <cstring>
#include <map>
#include <mutex>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/as/tables.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/gx/tables/declared_hooks.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {

constinit AsGlob as_glob;

namespace {

// The one global field access and scripts read by name: the logged-in user.
constexpr std::string_view kUserRecNoGlobal = "asUserRecNo";
// A record image's user name takes its attempt's letter in this place.
constexpr std::size_t kUniqueLetterAt = 31;

class AsModule : public DeclaredTableOwner {
 public:
  AsModule() : DeclaredTableOwner("as", asLayers()) {}

  // A file record's label is three characters, which a "NEW:" name does not
  // fit: a duplicate label stays, and the write reports it.
  int32_t ZFFILEDO(int16_t file, int16_t op, int16_t arg) override {
    if (file == kAsdFile && op == kOpMakeRecord) return 0;
    return DeclaredTableOwner::ZFFILEDO(file, op, arg);
  }

  int32_t WHENDISPATCHER(int16_t file, int16_t stage) override {
    switch (file) {
      case kAscFile: return ascWhenUpdate(stage);
      case kAsdFile: return asdWhenUpdate(stage);
      case kAsfFile: return asfWhenUpdate(stage);
      case kAspFile: return aspWhenUpdate(stage);
      default: return 0;
    }
  }

  // An older layout's record is copied into its table's by name; a table's
  // current-layout copy is the same record.
  void ZUCOPYRECORD(uint8_t op, int16_t file) override {
    if (file > 0) return DeclaredTableOwner::ZUCOPYRECORD(op, file);
    TableLayer* old = asLayerOf(file);
    if (old == nullptr) return;
    const RecordRef table = asLayer(asCurrentOf(file)).buffer();
    if (op == 1 || op == 2 || op == 4) declared::copyByName(old->buffer(), table, op == 1);
    if (op == 3) declared::copyByName(table, old->buffer(), false);
  }

  // The object of an exception is keyed by the first type of the table its
  // record names; field access reports the link kind (173) from the declaration.
  int16_t DRFILEFIELDTYPE(int16_t file, int16_t field) override {
    if (file == kAscFile && field == asLayer(kAscFile).fieldNumber("ObjectName"))
      return ZVKEYFILENEXTTYPE(ZFNUMBER(asLayer(kAscFile).record<asc::Record>().ObjectType.clipped()), 0);
    return DeclaredTableOwner::DRFILEFIELDTYPE(file, field);
  }

  // Only a user is given a name; his full name starts as his log-in name.
  void DRSETNAME(int16_t file, std::string_view name) override {
    if (file != kAsuFile) return;
    asu::Record& user = asLayer(kAsuFile).record<asu::Record>();
    user.User = name;
    user.Name = name;
  }

  void DRGETGLOBALVALUE(std::string_view name, std::string& value) override {
    if (clip(name) != kUserRecNoGlobal) return;
    const int32_t recNo = as_glob.ASUSERRECNO;
    value.assign(reinterpret_cast<const char*>(&recNo), sizeof recNo);
  }

  // A user's record image whose name is taken gets the attempt's letter as the
  // last character of the name ("A" for 0); no other table changes.
  bool TRMAKEUNIQUE(int16_t file, uint8_t attempt) override {
    if (file != kAsuFile) return false;
    TableLayer& users = asLayer(kAsuFile);
    if (users.fileDo(kOpDuplicateCheck, asu::UserKey) == 0) return false;
    asu::Record& user = users.record<asu::Record>();
    std::string name(user.User.view());
    name[kUniqueLetterAt] = static_cast<char>('A' + attempt);
    user.User = name;
    return true;
  }
};

}  // namespace

Module& asModule() {
  static AsModule module;
  return module;
}

bool ASISAGENT() { return false; }

uint8_t ASUSESERNOHOLES(int16_t file, std::optional<uint8_t> value, uint8_t queryOnly) {
  static std::mutex mutex;
  static std::map<int16_t, uint8_t> reuse;
  const std::lock_guard lock(mutex);
  const uint8_t before = reuse[file];
  if (queryOnly == 0 && value.has_value()) reuse[file] = *value != 0 ? 1 : 0;
  return before;
}

}  // namespace corvane
