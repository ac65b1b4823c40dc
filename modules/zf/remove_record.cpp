// The remove action of the forms and browses: the user confirms, then the
// record is deleted; a super-user may choose to purge it with every record that
// refers to it, after two warnings.
#include <fmt/format.h>

#include "modules/as/audit.h"
#include "modules/as/rights.h"
#include "modules/gx/ui_services/messages.h"
#include "modules/zf/zf.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr uint8_t kDeleteRight = 3;

int32_t loadAndDelete(int16_t file, int32_t recNo) {
  if (const int32_t code = ZFLOAD(file, recNo, 1, 1); code != 0) return code;
  return ZFDELETE(file, recNo, std::nullopt, 0);
}

int32_t purgeAsked(int16_t file, int32_t recNo, const std::string& description) {
  if (GXCONFIRM("WARNING: You have chosen to PURGE the record!\n"
                "This will delete the record and EVERY record that references it.\n"
                "It is YOUR responsibility on the consequences! BEWARE!!\n"
                "Do you want to cancel the purge operation?",
                "Purge Record"))
    return kErrorUserInterrupt;
  if (!GXCONFIRM("Last chance!\n\nDo you really want to do this?", "Purge Record")) return kErrorUserInterrupt;
  if (const int32_t code = ZFLOAD(file, recNo, 1, 1); code != 0) return code;
  if (const int32_t code = ZFPURGE(file, recNo, std::nullopt, 0); code != 0) return code;
  ASAUDITLOG("Purged: " + description, 0, 0);
  return 0;
}

}  // namespace

int32_t ZFREMOVE(int16_t file, int32_t recNo) {
  if (!ASACCESSALLOWED(file, kDeleteRight, 0)) return kErrorRefused;
  const std::string description(clip(ZFDESCRIBE(std::to_string(file), recNo, 0)));
  if (ASISORBISANDE()) {
    const uint8_t answer = GXCONFIRMCANCEL(fmt::format("Purge/Remove:{}\n\n"
                                                       "Press 'Yes' to PURGE the record and ALL references to it\n"
                                                       "Press 'No' to do a normal DELETE\n"
                                                       "Press 'Cancel' to do nothing.",
                                                       description),
                                           "Purge/Remove Record");
    if (answer == 1) return purgeAsked(file, recNo, description);
    if (answer == 2) return loadAndDelete(file, recNo);
    return kErrorUserInterrupt;
  }
  if (!GXCONFIRM("Remove " + description, "Remove Record")) return kErrorUserInterrupt;
  return loadAndDelete(file, recNo);
}

}  // namespace corvane
