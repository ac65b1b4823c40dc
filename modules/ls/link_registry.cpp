// The link registry: every question about a table's relations goes to the link
// hooks of the module that owns the table, found through the module map.
#include "modules/common/module.h"
#include "modules/ls/ls.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/text.h"

namespace corvane {

int16_t LSGETRELKEYTYPE(int16_t file, std::string_view name) {
  Module* owner = ownerOf(file);
  return owner ? owner->LSGETRELKEYTYPE(file, name) : int16_t{0};
}

int16_t lsGetRelKey(int16_t file, std::string_view name) {
  Module* owner = ownerOf(file);
  return owner ? owner->LSGETRELKEY(file, name) : int16_t{0};
}

void LSSETFKFILE(int16_t file, std::string_view name, std::string_view donorFile) {
  if (Module* owner = ownerOf(file)) owner->LSSETFKFILE(file, name, donorFile);
}

std::string LSGETFKFILE(int16_t file, std::string_view name) {
  Module* owner = ownerOf(file);
  return owner ? owner->LSGETFKFILE(file, name) : std::string();
}

void LSSETFK(int16_t file, std::string_view name, int32_t recNo) {
  if (Module* owner = ownerOf(file)) owner->LSSETFK(file, name, recNo);
}

int32_t LSGETFK(int16_t file, std::string_view name) {
  Module* owner = ownerOf(file);
  return owner ? owner->LSGETFK(file, name) : 0;
}

bool LSNEXTHOLDERFILE(int16_t file, int16_t& holderFile) {
  Module* owner = ownerOf(file);
  return owner != nullptr && owner->LSNEXTHOLDERFILE(file, holderFile);
}

bool LSGETNEXTFK(int16_t file, std::string& name, uint8_t& relationType, int16_t& donorFile, int32_t& donorRecNo) {
  Module* owner = ownerOf(file);
  if (owner == nullptr) return false;
  std::string donorRef;
  const uint8_t result = owner->LSGETNEXTFK(file, name, relationType, donorFile, donorRecNo, donorRef);
  if (result == 1) return false;
  if (result == 3) donorFile = ZFNUMBER(clip(donorRef));
  else if (result == 4) donorFile = ZVTYPEKEYFILE(clip(donorRef));
  if (donorFile == 0) donorRecNo = 0;
  return true;
}

bool LSGETNEXTRELNAME(int16_t file, std::string& name, uint8_t& relationType) {
  int16_t donorFile = 0;
  int32_t donorRecNo = 0;
  Module* owner = ownerOf(file);
  std::string donorRef;
  return owner != nullptr && owner->LSGETNEXTFK(file, name, relationType, donorFile, donorRecNo, donorRef) != 1;
}

int32_t LSGETDONOR(int16_t file, int32_t recNo, std::string_view name, int16_t& donorFile, int32_t& donorRecNo,
                   uint8_t fileOpen) {
  donorFile = 0;
  donorRecNo = 0;
  if (fileOpen == 0)
    if (const int32_t code = ZFOPEN(file); code != 0) return code;
  const int32_t code = ZFLOAD(file, recNo, 0, 0);
  if (code == 0) {
    donorFile = ZFNUMBER(LSGETFKFILE(file, name));
    donorRecNo = LSGETFK(file, name);
  }
  if (fileOpen == 0) ZFCLOSE(file);
  return code;
}

}  // namespace corvane
