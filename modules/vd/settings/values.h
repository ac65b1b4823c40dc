// Setting values in the modules' global blocks: each setting number is bound to
// its one field, read, compared, stored and set there, and the owning module is
// told of a change. The levels of overrides keep their state here too.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "modules/vd/settings/catalogue.h"

namespace corvane {

// ---- Reading and setting values (exported)
// Copies the setting's field into Value (its length is the caller's declared
// length), filling the rest with blanks; a number outside 1 to 917 leaves Value.
void VDGETVALUE(int16_t number, std::string& value);
// Stores Value when it differs from the field and then tells the owning module
// (unless no level is loaded or the system stops); records the value instance,
// Instance or the current load instance when omitted.
void VDSET(int16_t number, const std::string& value, std::optional<int32_t> instance = std::nullopt);

// ---- Inside the default system
// The field a setting is bound to: its bytes and size. A packed field holds a
// number or a byte value; the other fields hold text.
struct SettingField {
  std::byte* at = nullptr;
  uint16_t size = 0;
  bool packed = false;
};
// The field of a setting number; nothing (at == nullptr) outside 1 to 917.
SettingField vdSettingField(int16_t number);

uint8_t vdValueDiffers(int16_t number, const std::string& value);
void vdStoreValue(int16_t number, const std::string& value);
void vdNotifyOwner(int16_t number);
void vdPush(int16_t number, std::optional<int32_t> instance = std::nullopt);

// ---- State of the levels, shared by all threads (writers run under the run lock)
// The most recent load instance; 0 while no defaults level is loaded.
extern int32_t vdLoadInstance;
// Per setting number (index 1 to 917): the load instance whose value is in force,
// and the record that owns the instance default in force.
extern std::array<int32_t, kSettingCount + 1> vdValueInstance;
extern std::array<int16_t, kSettingCount + 1> vdValueOwnerFile;
extern std::array<int32_t, kSettingCount + 1> vdValueOwnerRec;

// One value saved before a level overrode it.
struct VdStackEntry {
  int16_t VDDEFAULTNUMBER = 0;
  int32_t VDDEFAULTLOADINSTANCE = 0;
  int32_t VDDEFAULTINSTANCEKEY = 0;
  int32_t VDDEFAULTVALUEINSTANCE = 0;
  int16_t VDDEFAULTOWNERFILE = 0;
  int32_t VDDEFAULTOWNERREC = 0;
  std::string VDDEFAULTPREVIOUSVALUE;  // 1024 characters
};
// The value stack in the order of setting number, then instance key, both
// ascending: the entries of one setting run from the latest level to the oldest.
using VdValueStack = std::multimap<std::pair<int16_t, int32_t>, VdStackEntry>;
extern VdValueStack vdValueStack;

inline constexpr int32_t kInstanceKeyBase = 2147483647;
inline constexpr std::size_t kBigValueLength = 1024;

}  // namespace corvane
