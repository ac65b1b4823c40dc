// A table-owning module's hooks: each finds the layer of its file number and
// forwards, or gives the module's empty answer for a file that is not its own.
#include "modules/zf/table_layer.h"

namespace corvane {

TableLayer* TableOwner::layerOf(int16_t file) const {
  for (TableLayer* layer : layers_)
    if (layer->fileNo() == file) return layer;
  return nullptr;
}

#define CORVANE_FORWARD(call, otherwise)     \
  if (TableLayer* layer = layerOf(file)) {   \
    return layer->call;                      \
  }                                          \
  return otherwise

int32_t TableOwner::ZFFILEDO(int16_t file, int16_t op, int16_t arg) { CORVANE_FORWARD(fileDo(op, arg), 0); }
std::string TableOwner::ZFKEYDO(int16_t op, int16_t file, int16_t key, int16_t field) {
  CORVANE_FORWARD(keyDo(op, key, field), std::string());
}
void TableOwner::ZFSETPROFORMA(int16_t file, std::span<const std::byte> record) { CORVANE_FORWARD(setProforma(record), ); }
std::string TableOwner::ZFFILEPOSITION(int16_t file, int16_t key) { CORVANE_FORWARD(position(key), "0"); }
void TableOwner::ZFFILEREGET(int16_t file, int16_t key, std::string_view position) {
  CORVANE_FORWARD(reget(key, position), );
}
void TableOwner::ZFFILERESET(int16_t file, int16_t key, std::string_view position) {
  CORVANE_FORWARD(reset(key, position), );
}
void TableOwner::ZFPUTWRITEMARK(int16_t file, std::string_view mark, uint8_t site) {
  CORVANE_FORWARD(putWriteMark(mark, site), );
}
void TableOwner::ZFGETWRITEMARK(int16_t file, std::string& mark, uint8_t& site) {
  CORVANE_FORWARD(getWriteMark(mark, site), );
}
void TableOwner::ZFPUTRECNO(int16_t file, int32_t recNo) { CORVANE_FORWARD(putRecNo(recNo), ); }
int32_t TableOwner::ZFGETRECNO(int16_t file) { CORVANE_FORWARD(getRecNo(), 0); }
void TableOwner::ZFPUTNAME(int16_t file, std::string_view name) { CORVANE_FORWARD(putName(name), ); }
std::string TableOwner::ZFGETNAME(int16_t file) { CORVANE_FORWARD(getName(), std::string()); }
void TableOwner::ZFRENAMETHIS(int16_t file, std::string_view newName) { CORVANE_FORWARD(rename(newName), ); }
std::string TableOwner::ZFSENDTHIS(int16_t file, std::string_view command) {
  CORVANE_FORWARD(send(command), std::string());
}
std::string TableOwner::ZFRECORDNAME(int16_t file, uint8_t prefix) { CORVANE_FORWARD(recordName(prefix), "!"); }
void TableOwner::ZFCACHEDEPTH(int16_t file, int32_t& entrySize, int32_t& records) {
  CORVANE_FORWARD(cacheDepth(entrySize, records), );
}
bool TableOwner::ZFCACHEPUT(int16_t file, int32_t& delta) { CORVANE_FORWARD(cachePut(delta), false); }
bool TableOwner::ZFCACHEGET(int16_t file, int32_t& delta) { CORVANE_FORWARD(cacheGet(delta), false); }
bool TableOwner::ZFCACHEUNGET(int16_t file, int32_t& delta) { CORVANE_FORWARD(cacheUnget(delta), false); }
void TableOwner::ZFCACHEFLUSH(int16_t file, int32_t keep, int32_t age, int32_t& delta) {
  CORVANE_FORWARD(cacheFlush(keep, age, delta), );
}
int32_t TableOwner::ZFFILEPUSH(int16_t file, uint8_t mode) { CORVANE_FORWARD(push(mode), kUnknownFileId); }
int32_t TableOwner::ZFFILEPOP(int16_t file, uint8_t mode) { CORVANE_FORWARD(pop(mode), kUnknownFileId); }
int32_t TableOwner::ZUOLDFILEDO(int16_t file, int16_t op, int16_t arg) { CORVANE_FORWARD(oldFileDo(op, arg), 0); }
void TableOwner::ZUOLDPUTNAME(int16_t file, std::string_view name) { CORVANE_FORWARD(oldPutName(name), ); }
// The older-layout file is not a file of its own in the data set: nothing to rename.
void TableOwner::ZUOLDRENAMETHIS(int16_t /*file*/, std::string_view /*newName*/) {}
std::string TableOwner::ZUOLDSENDTHIS(int16_t file, std::string_view command) {
  CORVANE_FORWARD(oldSend(command), std::string());
}
void TableOwner::ZUCOPYRECORD(uint8_t op, int16_t file) { CORVANE_FORWARD(copyRecord(op), ); }
int16_t TableOwner::DRFILEFIELDTYPE(int16_t file, int16_t field) { CORVANE_FORWARD(fieldType(field), 0); }
int16_t TableOwner::DRISFILEFIELD(int16_t file, int16_t field) { CORVANE_FORWARD(fieldType(field), 0); }
std::string TableOwner::DRGETFILEFIELD(int16_t file, int16_t field) { CORVANE_FORWARD(getField(field), std::string()); }
void TableOwner::DRPUTFILEFIELD(int16_t file, int16_t field, std::string_view value) {
  CORVANE_FORWARD(putField(field, value), );
}
int16_t TableOwner::DRNEXTFILEFIELD(int16_t file, int16_t field) { CORVANE_FORWARD(nextField(field), 0); }
std::string TableOwner::GXFIELDNAME(int16_t file, int16_t field) { CORVANE_FORWARD(fieldName(field), std::string()); }
int16_t TableOwner::GXFIELDNUMBER(int16_t file, std::string_view name) { CORVANE_FORWARD(fieldNumber(name), 0); }
int32_t TableOwner::GXTRANSLATE(uint8_t op, int16_t file, std::string& line, const TranslateRequest& request) {
  CORVANE_FORWARD(translate(op, line, request), 0);
}

bool TableOwner::TRGETNEXTPART(int16_t file, std::string& part, std::string& value) {
  CORVANE_FORWARD(nextPart(part, value), false);
}
void TableOwner::TRPUTPART(int16_t file, std::string_view part, std::string_view value) {
  CORVANE_FORWARD(putPart(part, value), );
}

#undef CORVANE_FORWARD

}  // namespace corvane
