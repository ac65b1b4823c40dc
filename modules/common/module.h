// The module lifecycle interface every one of the 35 modules answers, the RUN
// table that each module keeps of its runnable procedures, and the hook families
// a module overrides for its own tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/core/error_codes.h"
#include "runtime/core/value_ref.h"

namespace corvane {

// A procedure that a module's RUN can start by name. Params carries the typed
// values of a "FUNC" or "DROP" in and out; a "MENU" procedure gets none.
using RunProc = void (*)(std::span<std::string> params);

// One entry of a module's run-name table: a procedure name of at most 32
// characters, its kind ("MENU", "WIND", "FUNC" or "DROP"), its menu text, its item
// class ("P", "W" or "O"), its description, and for "FUNC" and "DROP" the logical
// type number of each parameter.
struct RunEntry {
  std::string_view name;
  std::string_view kind;
  std::string_view menuText;
  char itemClass = 'P';
  std::string_view description;
  std::span<const int16_t> paramTypes;
  RunProc proc = nullptr;
};

// Answers of RUN and the codes its errors are reported with.
inline constexpr int32_t kRunDone = kNoError;
inline constexpr int32_t kRunNotFound = kErrorUnspecified;  // opcode 2: the name is not in the table
inline constexpr int32_t kRunBadArgument = kErrorRefused;
inline constexpr int32_t kRunNotReady = kErrorInternal;     // illegal opcode, too few parameter slots

// The release that every module of this build checks the data set against.
inline constexpr int16_t kReleaseMajor = 21;
inline constexpr int16_t kReleaseMinor = 3;

// Answers of MERGE.
inline constexpr uint8_t kMergeGoOn = 1;

class Module {
 public:
  // The module with this id ("zx"); its index, name and START chain come from
  // the module list.
  explicit Module(std::string_view id, std::span<const RunEntry> runTable = {});
  virtual ~Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  std::string_view id() const { return id_; }
  int index() const { return index_; }
  std::string_view name() const;
  std::string title() const;  // "zx:System Foundation"
  std::span<const RunEntry> runTable() const { return runTable_; }

  // ---- Lifecycle members; the base versions are the answers of a module with
  // nothing to do, and START and STOP follow the start-numbering protocol. The
  // start, stop and RUN protocols are defined by the system foundation
  // (modules/zx/module_protocol.cpp), since they call on it and on the general
  // services, which this frame names none of.
  virtual void SETVERSION(std::string& version, std::string& stamps, std::string& buildTime);
  virtual bool PREINIT() { return true; }
  virtual bool START(bool go);
  virtual void PATCH() {}
  virtual void POSTINIT() {}
  virtual void STOP();
  virtual void PREBOOT() {}
  virtual void BOOT() {}
  virtual void POSTBOOT() {}
  // Params absent (std::nullopt) and present but empty are different calls.
  virtual int32_t RUN(uint8_t opCode, std::string& procName, int16_t paramCount = 0,
                      std::optional<std::span<std::string>> params = std::nullopt,
                      std::string* kind = nullptr);
  virtual void UPGRADE(uint8_t /*opCode*/, int16_t /*fileNo*/, uint8_t& /*flag*/) {}
  virtual uint8_t MERGE(uint8_t /*opCode*/, uint8_t /*action*/, int16_t /*fileNo*/, int32_t /*recNo*/) {
    return kMergeGoOn;
  }
  virtual int32_t WHENDISPATCHER(int16_t /*fileNo*/, int16_t /*opCode*/) { return 0; }
  virtual void DEFAULTCHANGED(int16_t /*settingNo*/) {}
  virtual void ABOUT(int32_t& buildDate, int32_t& buildTime, int16_t& buildNumber, std::string& title);

  // ---- Type members: the five operations of every logical type the module
  // owns, reached through the type's owner by the type system's entry points
  // (ZVGETINFO, zvLTypeEdit, ...). Type is one of the module's own types; Value
  // is the caller's variable. The base versions stand in for owners not yet
  // built: no editor; plain values through the run-time pictures; a record-number
  // type shows "[KEYOF:label]n", "?[n]?" for a record that is gone.
  // True when the user accepted a value; Value and Text then hold it.
  virtual uint8_t EDIT(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
                       int32_t context);
  // True when Text is a valid value, which is then in Value; else Value is empty.
  virtual uint8_t DEFORMAT(int16_t type, std::string& text, ValueRef value);
  // The display text and a second text (such as a code's description) of the
  // value, each when asked for; true when the value resolves.
  virtual uint8_t GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info);
  // The packed value the symbols stand for, at most the type's size.
  virtual std::string MAKEPACKED(int16_t type, std::string_view symbols);
  // A text that names the value without its record number (a business key).
  virtual std::string MAKESYMBOLS(int16_t type, ValueRef value);

  // Start numbers: (0, 0) not started; (n, 0) starting, or its dependencies
  // failed; (n, m) with m > n started.
  int32_t PreStartNo = 0;
  int32_t PostStartNo = 0;

 protected:
  // What the module releases when its turn comes at STOP.
  virtual void stopWork() {}

 private:
  int32_t runNextName(std::string& procName) const;
  int32_t runKind(std::string_view procName, std::span<std::string> params, std::string* kind) const;
  int32_t runProcedure(std::string_view procName, std::span<std::string> params) const;
  int32_t runDescribe(std::string_view procName, int16_t paramCount, std::span<std::string> params) const;
  int32_t illegalFuncName(std::string_view procName) const;
  int32_t tooFewSlots(const RunEntry& entry, std::size_t given) const;
  const RunEntry* findRunEntry(std::string_view procName) const;
  static std::string procKey(std::string_view name);  // the name as RUN compares it
  std::string runName() const;  // "zxRun"

  std::string_view id_;
  int index_;
  std::span<const RunEntry> runTable_;
};

}  // namespace corvane
