// Records read from the boot data set and written into the live one.
#include "modules/vd/defaults/boot_data.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "modules/gx/gx.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/settings/values.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

TableLayer* layerOfTable(int16_t file) {
  auto* owner = dynamic_cast<TableOwner*>(ownerOf(file));
  return owner == nullptr ? nullptr : owner->layerOf(file);
}

}  // namespace

void vdTakeImage(int16_t file, VdRecordImage& image) {
  image.file = file;
  TableLayer* layer = layerOfTable(file);
  if (layer == nullptr) return;
  const RecordRef buffer = layer->buffer();
  image.record.assign(buffer.record(), buffer.record() + buffer.table().recordSize());
  image.memos.assign(buffer.memos(), buffer.memos() + buffer.table().layout.memoSize);
}

void vdPutImage(const VdRecordImage& image) {
  TableLayer* layer = layerOfTable(image.file);
  if (layer == nullptr) return;
  const RecordRef buffer = layer->buffer();
  std::copy(image.record.begin(), image.record.end(), buffer.record());
  std::copy(image.memos.begin(), image.memos.end(), buffer.memos());
}

int32_t vdReadBootDefault(std::string_view name, VdRecordImage& image, std::string_view caller) {
  if (const int32_t code = vdOpen(kVdsFile, true); code != 0)
    return GXDISPLAYERROR(kVdsFile, fmt::format("{}: Cannot open boot VDS", caller), code);
  vdClearRecord(kVdsFile);
  vdsRecord().Name = name;
  ZFGETTHIS(kVdsFile, vds::NameKey);
  int32_t code = errorCode();
  if (code != 0) {
    code = GXDISPLAYERROR(kVdsFile, fmt::format("{}: Reading boot file Get({})", caller, clip(name)), code);
  } else {
    vdTakeImage(kVdsFile, image);
  }
  vdClose(kVdsFile, true);
  return code;
}

int32_t vdReadBootReference(const VdRecordImage& defaultImage, VdRecordImage& reference, bool& found) {
  found = false;
  const auto& record = *reinterpret_cast<const vds::Record*>(defaultImage.record.data());
  const auto& memos = *reinterpret_cast<const vds::Memos*>(defaultImage.memos.data());
  const std::string typeName(clip(record.Type.view()));
  const int16_t type = ZVTYPENUMBER(typeName);
  const std::string_view packed = vdIsBigType(typeName) ? memos.BigValue.view() : record.Value.view();
  const int32_t recNo = ZVTYPEKEY(type, packed);
  const int16_t file = ZVTYPEKEYFILE(typeName);
  if (recNo == 0 || file <= 0 || file > kLastTable || ZFRECORDEXISTS(file, recNo) != 0) return 0;
  if (const int32_t code = vdOpen(file, true); code != 0) return code;
  zfClearRecordThis(file, 0);
  ZFPUTRECNO(file, recNo);
  ZFGETTHIS(file, 1);
  const int32_t code = errorCode();
  if (code == 0) {
    vdTakeImage(file, reference);
    found = true;
  }
  vdClose(file, true);
  return code;
}

int32_t vdPlaceBootReference(const VdRecordImage& reference, std::string_view name, bool& repointed,
                             std::string_view caller) {
  repointed = false;
  const int16_t file = reference.file;
  vdPutImage(reference);
  int16_t clash = 0;
  for (int16_t key = 1; key <= kCatalogue[static_cast<std::size_t>(file - 1)].keys && clash == 0; ++key)
    if ((zfKeyKindThis(file, key) & 3) == 3 && ZFDUPLICATETHIS(file, key) != 0) clash = key;
  if (clash == 0) {
    ZFADDTHIS(file);
    return errorCode();
  }
  // The live record that holds the key takes the boot record's place.
  ZFGETTHIS(file, clash);
  if (const int32_t code = errorCode(); code != 0)
    return GXDISPLAYERROR(0, fmt::format("{}: zfGet(Ref:FileNo,...)", caller), code);
  const int32_t liveRecNo = ZFGETRECNO(file);
  vdClearRecord(kVdsFile);
  vdsRecord().Name = name;
  ZFGETTHIS(kVdsFile, vds::NameKey);
  if (const int32_t code = errorCode(); code != 0)
    return GXDISPLAYERROR(0, fmt::format("{}: zfGet(vds::Id,...)", caller), code);
  vds::Record& vds = vdsRecord();
  vds::Memos& memos = vdsMemos();
  const bool big = vdIsBigType(vds.Type.view());
  std::span<char> into = big ? std::span<char>(memos.BigValue.span()) : std::span<char>(vds.Value.span());
  std::span<char> other = big ? std::span<char>(vds.Value.span()) : std::span<char>(memos.BigValue.span());
  std::memcpy(into.data(), &liveRecNo, sizeof liveRecNo);
  std::fill_n(other.begin(), 4, '\0');
  ZFPUTTHIS(kVdsFile);
  if (const int32_t code = errorCode(); code != 0) return code;
  repointed = true;
  return 0;
}

int32_t vdNextRecNo(int16_t file) {
  zfClearRecordThis(file, 0);
  ZFPUTRECNO(file, std::numeric_limits<int32_t>::max());
  zfSetKeyThis(file, 1);
  ZFPREVIOUSTHIS(file);
  const int32_t last = errorCode() == 0 ? ZFGETRECNO(file) : 0;
  GXSETERRORCODE(0);
  return last + 1;
}

void vdStoreRecordValue() {
  const int16_t n = VDNUMBER(vdsRecord().Name.view());
  if (n != 0) vdStoreValue(n, vdRecordValue(kVdsFile));
}

}  // namespace corvane
