// The update triggers of gx's tables: a bit class keeps its thirty bits and
// their class name together and a protected class can be neither deleted nor
// renamed; a written or deleted window layout leaves the settings cache.
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "modules/gx/tables/gx_tables.h"
#include "modules/gx/tables/triggers.h"
#include "modules/gx/window_layout.h"
#include "modules/tr/transactions.h"
#include "modules/zf/zf.h"
#include "modules/zt/scheduling.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

// Stages of a record operation, as the file system numbers them.
enum Stage : int16_t {
  kFirstStage = 1, kAfterReserve = 5, kPrepareAddReserved = 6, kAfterAddReserved = 8, kAfterUnreserve = 11,
  kAfterAdd = 14, kPreparePut = 15, kAfterPut = 17, kBeforeDelete = 19, kAfterDelete = 20, kLastStage = 20,
};
// A new class record that is not protected gets this many bits.
constexpr int32_t kClassBits = 30;

// Between the prepare and the after stage of a write: the class name the
// class record has in the file.
struct GxbTriggerState {
  std::string storedClass;
};

TableLayer& gxbTable() { return *gxLayer(kGxbFile); }
gxb::Record& gxbBuffer() { return gxbTable().record<gxb::Record>(); }

// The trigger works on gxb's file with the caller's buffer and position set
// aside, and gives them back when it is done.
class SetAside {
 public:
  SetAside() { gxbTable().push(0); }
  ~SetAside() { gxbTable().pop(1); }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;
};

// The stored record with this number, read into the buffer; false when missing.
bool readStored(int32_t recNo) {
  gxbTable().fileDo(kOpClearRecord, 0);
  gxbBuffer().RecNo = recNo;
  gxbTable().fileDo(kOpGetKey, gxb::RecNoKey);
  return errorCode() == 0;
}

// The record numbers of the bits (1 upwards) of a class.
std::vector<int32_t> bitsOf(std::string_view className) {
  std::vector<int32_t> bits;
  TableLayer& table = gxbTable();
  table.fileDo(kOpClearRecord, 0);
  gxbBuffer().Class = className;
  gxbBuffer().Bit = 1;
  table.fileDo(kOpSetKey, gxb::ClassBitKey);
  for (table.fileDo(kOpNext, 0); errorCode() == 0 && equalsFolded(gxbBuffer().Class.clipped(), clip(className));
       table.fileDo(kOpNext, 0))
    bits.push_back(gxbBuffer().RecNo);
  setErrorCode(0);
  return bits;
}

// Each write's code; the first failure ends the trigger's work with it.
int32_t deleteBits(std::string_view className) {
  for (const int32_t recNo : bitsOf(className)) {
    if (!readStored(recNo)) continue;
    gxbTable().fileDo(kOpDelete, 0);
    if (errorCode() != 0) return errorCode();
  }
  return 0;
}

int32_t renameBits(std::string_view from, std::string_view to) {
  for (const int32_t recNo : bitsOf(from)) {
    if (!readStored(recNo)) continue;
    gxbBuffer().Class = to;
    gxbTable().fileDo(kOpPut, 0);
    if (errorCode() != 0) return errorCode();
  }
  return 0;
}

// Bits 1 to 30 named "Option " and the number, numbered after the table's
// highest record number.
int32_t addBits(std::string_view className) {
  TableLayer& table = gxbTable();
  table.fileDo(kOpClearRecord, 0);
  gxbBuffer().RecNo = std::numeric_limits<int32_t>::max();
  table.fileDo(kOpSetKey, gxb::RecNoKey);
  table.fileDo(kOpPrevious, 0);
  int32_t recNo = errorCode() == 0 ? static_cast<int32_t>(gxbBuffer().RecNo) : 0;
  for (int32_t bit = 1; bit <= kClassBits; ++bit) {
    table.fileDo(kOpClearRecord, 0);
    gxb::Record& record = gxbBuffer();
    record.RecNo = ++recNo;
    record.Class = className;
    record.Bit = bit;
    record.Name = fmt::format("Option {}", bit);
    table.fileDo(kOpAdd, 0);
    if (errorCode() != 0) return errorCode();
  }
  return 0;
}

int32_t refuse(std::string_view className, std::string_view what) {
  TRABORT(kGxbFile, fmt::format("{}{}", clip(className), what), kErrorRefused);
  return kErrorRefused;
}

}  // namespace

int32_t gxbWhenUpdate(int16_t stage) {
  if (stage < kFirstStage || stage > kLastStage) stopProgram(fmt::format("gxbWhenUpdate: Unrecognised OpCode:{}", stage));
  const gxb::Record buffer = gxbBuffer();
  if (stage == kBeforeDelete && buffer.Protected != 0) return refuse(buffer.Class.view(), " options cannot be deleted");
  if (buffer.Bit != 0) return 0;
  std::string& storedClass = threadBlock<GxbTriggerState>().storedClass;
  const std::string className(buffer.Class.clipped());
  switch (stage) {
    case kAfterReserve:
    case kAfterAdd: {
      if (buffer.Protected != 0) return 0;
      const SetAside aside;
      if (const int32_t code = deleteBits(className); code != 0) return code;
      return addBits(className);
    }
    case kPrepareAddReserved:
    case kPreparePut: {
      bool storedProtected = false;
      {
        const SetAside aside;
        storedClass = readStored(buffer.RecNo) ? std::string(gxbBuffer().Class.clipped()) : className;
        storedProtected = gxbBuffer().Protected != 0;
        setErrorCode(0);
      }
      // Modules find their classes by name: a protected class keeps its name.
      if ((storedProtected || buffer.Protected != 0) && storedClass != className)
        return refuse(storedClass, " options cannot be renamed");
      return 0;
    }
    case kAfterAddReserved:
    case kAfterPut: {
      if (storedClass.empty() || storedClass == className) return 0;
      const SetAside aside;
      return renameBits(storedClass, className);
    }
    case kAfterUnreserve:
    case kAfterDelete: {
      const SetAside aside;
      return deleteBits(className);
    }
    default: return 0;
  }
}

int32_t gxwWhenUpdate(int16_t stage) {
  if (stage < kFirstStage || stage > kLastStage) stopProgram(fmt::format("gxwWhenUpdate: Unrecognised OpCode:{}", stage));
  if (stage != kAfterPut && stage != kAfterDelete) return 0;
  ZTCSWAIT(1, true);
  gxINIForgetRecord(gxLayer(kGxwFile)->record<gxw::Record>().RecNo);
  ZTCSRELEASE(1, true);
  return 0;
}

int32_t gxWhenDispatch(int16_t file, int16_t stage) {
  if (file == kGxbFile) return gxbWhenUpdate(stage);
  if (file == kGxwFile) return gxwWhenUpdate(stage);
  return 0;
}

}  // namespace corvane
