// Defaults in force: the levels of overrides loaded and unloaded like a stack,
// the start-up load of the system values, the boot and reset of the system
// defaults, and the update triggers of the default tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value_ref.h"

namespace corvane {

// ---- Levels of overrides
// One loaded level: its owner, uses not yet unloaded and its load instance.
struct VdLoadEntry {
  int16_t FILENO = 0;
  int32_t RECNO = 0;
  int32_t INSTANCEKEY = 0;
  int32_t USAGE = 0;
  int32_t INSTANCE = 0;
};
// The load list, sorted by owner file, owner record and instance key: for one
// owner the newest load first.
extern std::vector<VdLoadEntry> vdLoadList;

// Applies the owner's overrides as a new load instance and returns it; 0 when
// nothing was loaded.
int32_t VDLOAD(int16_t file, int32_t record);
// Releases one use of the load instance; without a handle one use of every level.
void VDUNLOAD(std::optional<int32_t> handle = std::nullopt);
// The start-up load: system values, then site and station levels (boot mode:
// the system values alone). True when the defaults are loaded.
bool VDSYSTEMLOAD(uint8_t bootMode);
void VDSYSTEMUNLOAD(uint8_t unused = 0);

// The value stack beyond vdPush: an entry (n, L) holds what was in force for
// setting n just before load instance L set it.
void vdInsert(int16_t number, int32_t instance, const std::string& value, int32_t ownerRec, int16_t ownerFile);
void vdUpdateStacked(int16_t number, int32_t instance, const std::string& value);
void vdDropStacked(int16_t number, int32_t instance);
// Removes the entry (n, L) and hands what it saved to the entry that hid load
// instance L's value, so that the value below L comes back when that level goes.
void vdHandDown(int16_t number, int32_t instance);
// Replaces the saved value of the entry that hid load instance L's value (0: the
// system value); false when no level hides it.
bool vdUpdateHidden(int16_t number, int32_t instance, const std::string& value);
bool vdGetDisplaced(int16_t number, std::string& buffer);
void vdPop(int16_t number);
void vdRevertForFile(int16_t number, int16_t file);

// ---- System values
// Copies every setting's system value into its field and repairs vds against
// the catalogue (the repair from the boot data set not in boot mode, nor with
// the fast start).
bool vdLoadSystemValues(bool bootMode);

// ---- Boot and reset
// The module's boot stage (VDBOOT): creates the system defaults of a new data
// set from the declaration files (xx\xx_DEFS.DEF under the boot source folder)
// and loads their values. Its first and third stages do nothing.
void vdBootDefaults();
int32_t VDMAKEBOOTRECORD(std::string_view name, int16_t type, std::string_view value, std::string_view moduleId,
                         std::string_view mnemonic, std::string_view description, int32_t groups);
// Resets the setting's system default to its boot record; the record and a
// referenced record the live data set lacks are written in one transaction.
int32_t VDRESETTOBOOT(std::string_view name, uint8_t notify, uint8_t force);
// The folder the declaration files lie in; the build's generated folder until set.
void vdSetBootSource(std::string_view folder);
std::string vdBootSource();

// ---- Triggers and upgrade
int32_t vdsWhenUpdate(int16_t opCode);
int32_t vdiWhenUpdate(int16_t opCode);
void vdUpgrade(uint8_t opCode, int16_t file, uint8_t& reply);

// ---- Stored defaults of one record, read and written without loading a level
// Owner file 0 is the system level (vds). None of these changes a value in
// force: the tables' triggers do that for loaded owners.
// The owner's stored value of the setting, else the system value: the packed
// text itself (Raw; a std::string variable takes it without trailing blanks) or
// a value of the stored record's type. 0 or the reported code.
int32_t VDGETDEFAULT(int16_t file, int32_t record, std::string_view name, ValueRef value, uint8_t raw,
                     std::string* description = nullptr);
// Stores the value (Packed: given as packed text) under the catalogue's type:
// an owner's vdi record is added or written back, the vds record written back
// (it must exist). A description left out keeps the stored one (a new record's
// is blank). SkipTriggers (system level) also skips the rights check of the
// triggers: for module code only, never offered to scripts or wizards.
int32_t VDUPDATEDEFAULT(int16_t file, int32_t record, std::string_view name, ValueRef value,
                        std::optional<std::string_view> description, uint8_t skipTriggers, uint8_t packed = 0);
// Adds the owner's vdi record of the setting when it has none; an existing one
// is never changed. Nothing is reported. SkipTriggers as above: module code only.
void VDMAKEDEFAULT(int16_t file, int32_t record, std::string_view name, ValueRef value,
                   std::optional<std::string_view> description, uint8_t skipTriggers);
// Deletes every vdi record of the owner in one transaction; its result (0 for
// file or record 0, which touch nothing).
int32_t VDPURGE(int16_t file, int32_t record);
// The names of the owner's stored overrides that the catalogue knows, in key order.
int32_t VDGETINSTANCEDEFAULTS(int16_t file, int32_t record, std::vector<std::string>& names);
// Lets the caller's prepared transaction write defaults.
void VDPREPAREDEFAULTS();
// The vds record number of the setting; 0 when none or vds cannot be opened.
int32_t VDDEFNAM2RECNO(std::string_view name);
// The mnemonic of vds record RecNo (0: the record in the buffer), its name into
// Name; "Unknown!" when it cannot be read.
std::string VDRECNO2NAME(int32_t recNo, std::string* name = nullptr);
uint8_t vdIsKnownDefault(std::string_view name);

// ---- Procedures of the run table
// The system default form on the setting a waiting DefNam message names.
void vdsEditOne();

// ---- The logical type DefNam: a setting name, shown and typed as its mnemonic
std::string vdDefNamSymbols(ValueRef value);  // the name without trailing blanks
std::string vdDefNamPacked(std::string_view symbols);
// The mnemonic into Text (when asked for; false when vds lacks the name or
// cannot be opened) and an empty Info.
uint8_t vdDefNamInfo(ValueRef value, std::string* text, std::string* info);
// A mnemonic in any case to the name of the first default that has it (in
// mnemonic-key order); else the entry error, an empty value and false.
uint8_t vdDefNamDeformat(std::string& text, ValueRef value);
uint8_t vdDefNamEdit(ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly);

// ---- Opening the default tables and the tables their values name
// Live tables open through the file system's counted opens; a boot copy is
// opened after the live table is closed physically on this thread and closed
// physically again after. The boot process and tests may put another access in.
struct VdFileAccess {
  std::function<int32_t(int16_t file, bool boot)> open;
  std::function<void(int16_t file, bool boot)> close;
};
void vdSetFileAccess(VdFileAccess access);  // empty members restore the file system's
int32_t vdOpen(int16_t file, bool boot = false);
void vdClose(int16_t file, bool boot = false);

}  // namespace corvane
