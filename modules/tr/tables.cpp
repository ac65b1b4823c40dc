// What is particular to the transaction system's tables beyond their
// declarations: record names, the fields a clear keeps, and their layers.
#include "modules/tr/tables.h"

#include <fmt/format.h>

#include "modules/zf/zf.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

template <class Record>
std::string clockName(const RecordRef& record, int /*style*/) {
  return std::to_string(static_cast<int32_t>(record.as<Record>().Clock));
}

std::string trdName(const RecordRef& record, int /*style*/) {
  const trd::Record& trd = record.as<trd::Record>();
  const std::string label(trim(trd.File.view()));
  return ZFDESCRIBE(label, trd.ForeignRec, false) + ";" + ZFDESCRIBE(label, trd.LocalRec, false);
}

std::string trsName(const RecordRef& record, int /*style*/) {
  return std::string(trim(record.as<trs::Record>().Name.view()));
}

std::string trtName(const RecordRef& record, int /*style*/) {
  const trt::Record& trt = record.as<trt::Record>();
  return fmt::format("{},{},{}", static_cast<int>(trt.LocalSite), static_cast<int>(trt.RemoteSite),
                     static_cast<int32_t>(trt.GenerateDate));
}

std::string trwName(const RecordRef& record, int /*style*/) {
  const trw::Record& trw = record.as<trw::Record>();
  return fmt::format("{},{}", static_cast<int>(trw.Site), trim(trw.Station.view()));
}

std::string trxName(const RecordRef& record, int /*style*/) {
  return std::string(trim(record.as<trx::Record>().Name.view()));
}

constexpr std::string_view kTrdKeeps[] = {"RecNo", "Date", "Time"};
constexpr std::string_view kClockKeeps[] = {"Clock"};
constexpr std::string_view kTrlKeeps[] = {"File", "Rec", "Op"};
constexpr std::string_view kTrsKeeps[] = {"RecNo", "Site", "Name"};
constexpr std::string_view kTrtKeeps[] = {"RecNo", "LocalSite", "RemoteSite"};
constexpr std::string_view kTrwKeeps[] = {"RecNo", "Site", "Station"};
constexpr std::string_view kTrxKeeps[] = {"RecNo", "Name", "ObjectFile", "ObjectRec", "Station"};

// The parts each record travels in between sites; trx's never travel.
constexpr RecordPart kRecordOnly[] = {{"Record"}};
constexpr RecordPart kTroParts[] = {{"Record"}, {"Image"}};
constexpr RecordPart kDescribedParts[] = {{"Record"}, {"DescripS"}};

constexpr TableInfo kTrd{"trd", kTrdFile, "tr", "Duplicate Notifications", trd::layout,
                         {.recordName = trdName, .clearKeeps = kTrdKeeps, .translation = {.importable = false}, .eventParts = kRecordOnly}};
constexpr TableInfo kTre{"tre", kTreFile, "tr", "Event Log", tre::layout,
                         {.recordName = clockName<tre::Record>, .clearKeeps = kClockKeeps, .translation = {.importable = false}, .eventParts = kRecordOnly}};
constexpr TableInfo kTrl{"trl", kTrlFile, "tr", "Transaction Log", trl::layout,
                         {.recordName = clockName<trl::Record>, .clearKeeps = kTrlKeeps, .translation = {.importable = false}, .eventParts = kRecordOnly}};
constexpr TableInfo kTro{"tro", kTroFile, "tr", "Record Images", tro::layout,
                         {.recordName = clockName<tro::Record>, .clearKeeps = kClockKeeps, .translation = {.importable = false}, .eventParts = kTroParts}};
constexpr TableInfo kTrs{"trs", kTrsFile, "tr", "Sites", trs::layout,
                         {.recordName = trsName, .clearKeeps = kTrsKeeps, .translation = {.importable = false}, .eventParts = kDescribedParts}};
constexpr TableInfo kTrt{"trt", kTrtFile, "tr", "Transfers", trt::layout,
                         {.recordName = trtName, .clearKeeps = kTrtKeeps, .translation = {.importable = false}, .eventParts = kRecordOnly}};
constexpr TableInfo kTrw{"trw", kTrwFile, "tr", "Stations", trw::layout,
                         {.recordName = trwName, .clearKeeps = kTrwKeeps, .translation = {.importable = true}, .eventParts = kDescribedParts}};
constexpr TableInfo kTrx{"trx", kTrxFile, "tr", "Facility Locks", trx::layout,
                         {.recordName = trxName, .clearKeeps = kTrxKeeps, .translation = {.importable = false}}};

// RecNo is key component -2 in every table that has it; only trd, trs, trt and
// trw keep a write mark (trx has the fields but the layer leaves them alone).
constexpr LayerTraits kMarked{.recNoComponent = -2, .writeMark = true};
constexpr LayerTraits kUnmarked{.recNoComponent = -2, .writeMark = false};

}  // namespace

std::array<TableLayer*, 8>& trLayers() {
  static TableLayer trd{kTrd, kMarked}, tre{kTre, kUnmarked}, trl{kTrl, kUnmarked}, tro{kTro, kUnmarked},
      trs{kTrs, kMarked}, trt{kTrt, kMarked}, trw{kTrw, kMarked}, trx{kTrx, kUnmarked};
  static std::array<TableLayer*, 8> layers{&trd, &tre, &trl, &tro, &trs, &trt, &trw, &trx};
  return layers;
}

TableLayer& trLayer(int16_t file) { return *trLayers().at(static_cast<std::size_t>(file - kTrdFile)); }

}  // namespace corvane
