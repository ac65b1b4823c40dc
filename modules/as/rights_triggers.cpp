// The update triggers of the rights tables and the walk along a process's
// InheritFrom names, which a write may not bend into a circle: every procedure
// start follows the chain.
#include <set>
#include <string>

#include <fmt/format.h>

#include "modules/as/tables.h"
#include "modules/tr/transactions.h"
#include "modules/zf/zf.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

TableLayer& processes() { return asLayer(kAspFile); }
asp::Record& processBuffer() { return processes().record<asp::Record>(); }

// The walk reads the process table with the caller's buffer and position set
// aside, and gives them back when it is done.
class SetAside {
 public:
  SetAside() { processes().push(0); }
  ~SetAside() { processes().pop(1); }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;
};

std::string folded(std::string_view name) { return upper(clip(name)); }

// The stored record of a process name, read into the buffer; false when missing.
bool readProcess(std::string_view name) {
  processes().fileDo(kOpClearRecord, 0);
  processBuffer().Process = name;
  processes().fileDo(kOpGetKey, asp::ProcessKey);
  const bool found = errorCode() == 0;
  setErrorCode(0);
  return found;
}

enum class WalkEnd { Ended, Missing, Circle };

// Follows the InheritFrom names from Start through the stored records; each
// record read is handed to Visit. The walk ends at a blank InheritFrom, at a
// name without a record, or, as a circle, at a name already passed or at Stop.
template <class Visit>
WalkEnd walkInheritance(std::string_view start, std::string_view stop, Visit visit) {
  std::set<std::string> passed;
  if (!clip(stop).empty()) passed.insert(folded(stop));
  std::string name(clip(start));
  while (!name.empty()) {
    if (!passed.insert(folded(name)).second) return WalkEnd::Circle;
    if (!readProcess(name)) return WalkEnd::Missing;
    visit(processBuffer());
    name = std::string(clip(processBuffer().InheritFrom.view()));
  }
  return WalkEnd::Ended;
}

// A write whose InheritFrom leads back to its own process is refused.
int32_t refuseCircle(const asp::Record& record) {
  WalkEnd end = WalkEnd::Ended;
  {
    const SetAside aside;
    end = walkInheritance(record.InheritFrom.view(), record.Process.view(), [](const asp::Record&) {});
  }
  if (end != WalkEnd::Circle) return 0;
  TRABORT(kAspFile,
          fmt::format("{} cannot inherit from {}: the chain of InheritFrom leads back to it",
                      clip(record.Process.view()), clip(record.InheritFrom.view())),
          kErrorRefused);
  return kErrorRefused;
}

}  // namespace

bool asInheritedProcess(std::string_view process, asp::Record& rights) {
  bool found = false;
  const SetAside aside;
  walkInheritance(process, {}, [&](const asp::Record& record) {
    rights = record;
    found = true;
  });
  return found;
}

// The rights caches these triggers empty arrive with the rights checks.
int32_t ascWhenUpdate(int16_t /*stage*/) { return 0; }
int32_t asdWhenUpdate(int16_t /*stage*/) { return 0; }
int32_t asfWhenUpdate(int16_t /*stage*/) { return 0; }

int32_t aspWhenUpdate(int16_t stage) {
  if (stage != kStageBeforeAdd && stage != kStageBeforePut && stage != kStageBeforeAddReserved) return 0;
  const asp::Record record = processBuffer();
  return refuseCircle(record);
}

}  // namespace corvane
