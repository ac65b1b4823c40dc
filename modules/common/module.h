// The module lifecycle interface every one of the 35 modules answers, the RUN
// table that each module keeps of its runnable procedures, and the hook families
// a module overrides for its own tables.
#pragma once

#include <cstddef>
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

// The answer of the stack hooks for a file number that is not the module's:
// "Unknown file ID encountered".
inline constexpr int32_t kUnknownFileId = -7;

// What a record translation works on besides the line: the fields in order (up
// to Count or the first 0), the logical type of each (0: raw), a control string
// whose first character separates fields and whose next two enclose text, and
// for the column-cut form the start and end offsets and quote flags of each field.
struct TranslateRequest {
  std::span<const int16_t> fields{};
  int16_t count = 0;
  std::span<const int16_t> types{};
  std::string_view control{};
  std::span<const int32_t> startOffsets{};
  std::span<const int32_t> endOffsets{};
  std::span<const uint8_t> fieldQuotes{};
};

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

  // ---- Table hooks. Each takes a file number (the key hook its operation code
  // first) and is called through the table's owner, never by another module's
  // name: ownerOf(file)->ZFFILEDO(...). The base versions give the answers for
  // a file number that is not the module's, which change nothing.
  // File operations 1 to 32 (result for 21, 22, 23 and 30; the outcome of the
  // others is left in the run time's error code).
  virtual int32_t ZFFILEDO(int16_t /*file*/, int16_t /*op*/, int16_t /*arg*/) { return 0; }
  // Key operations 1 to 7 over key Key and component Field.
  virtual std::string ZFKEYDO(int16_t /*op*/, int16_t /*file*/, int16_t /*key*/, int16_t /*field*/) { return {}; }
  // Fills the pro-forma record from Record, or from the record buffer when it is empty.
  virtual void ZFSETPROFORMA(int16_t /*file*/, std::span<const std::byte> /*record*/) {}
  virtual std::string ZFFILEPOSITION(int16_t /*file*/, int16_t /*key*/) { return "0"; }
  virtual void ZFFILEREGET(int16_t /*file*/, int16_t /*key*/, std::string_view /*position*/) {}
  virtual void ZFFILERESET(int16_t /*file*/, int16_t /*key*/, std::string_view /*position*/) {}

  // ---- Record identity: write mark, record number, names, driver commands
  virtual void ZFPUTWRITEMARK(int16_t /*file*/, std::string_view /*mark*/, uint8_t /*site*/) {}
  virtual void ZFGETWRITEMARK(int16_t /*file*/, std::string& /*mark*/, uint8_t& /*site*/) {}
  virtual void ZFPUTRECNO(int16_t /*file*/, int32_t /*recNo*/) {}
  virtual int32_t ZFGETRECNO(int16_t /*file*/) { return 0; }
  virtual void ZFPUTNAME(int16_t /*file*/, std::string_view /*name*/) {}
  virtual std::string ZFGETNAME(int16_t /*file*/) { return {}; }
  virtual void ZFRENAMETHIS(int16_t /*file*/, std::string_view /*newName*/) {}
  virtual std::string ZFSENDTHIS(int16_t /*file*/, std::string_view /*command*/) { return {}; }
  virtual std::string ZFRECORDNAME(int16_t /*file*/, uint8_t /*prefix*/) { return "!"; }

  // ---- Record cache (Delta counts the cached records added or removed) and file-context stack
  virtual void ZFCACHEDEPTH(int16_t /*file*/, int32_t& /*entrySize*/, int32_t& /*records*/) {}
  virtual bool ZFCACHEPUT(int16_t /*file*/, int32_t& /*delta*/) { return false; }
  virtual bool ZFCACHEGET(int16_t /*file*/, int32_t& /*delta*/) { return false; }
  virtual bool ZFCACHEUNGET(int16_t /*file*/, int32_t& /*delta*/) { return false; }
  virtual void ZFCACHEFLUSH(int16_t /*file*/, int32_t /*keep*/, int32_t /*age*/, int32_t& /*delta*/) {}
  virtual int32_t ZFFILEPUSH(int16_t /*file*/, uint8_t /*mode*/) { return kUnknownFileId; }
  virtual int32_t ZFFILEPOP(int16_t /*file*/, uint8_t /*mode*/) { return kUnknownFileId; }

  // ---- Older layouts during an upgrade
  virtual int32_t ZUOLDFILEDO(int16_t /*file*/, int16_t /*op*/, int16_t /*arg*/) { return 0; }
  virtual void ZUOLDPUTNAME(int16_t /*file*/, std::string_view /*name*/) {}
  virtual void ZUOLDRENAMETHIS(int16_t /*file*/, std::string_view /*newName*/) {}
  virtual std::string ZUOLDSENDTHIS(int16_t /*file*/, std::string_view /*command*/) { return {}; }
  virtual void ZUCOPYRECORD(uint8_t /*op*/, int16_t /*file*/) {}

  // ---- Field access by number and name
  virtual void DRGETGLOBALVALUE(std::string_view /*name*/, std::string& /*value*/) {}
  virtual void DRSETPARENT(int16_t /*file*/, int32_t /*parentRecNo*/) {}
  virtual void DRSETNAME(int16_t /*file*/, std::string_view /*name*/) {}
  virtual int16_t DRFILEFIELDTYPE(int16_t /*file*/, int16_t /*field*/) { return 0; }
  virtual int16_t DRISFILEFIELD(int16_t /*file*/, int16_t /*field*/) { return 0; }
  virtual std::string DRGETFILEFIELD(int16_t /*file*/, int16_t /*field*/) { return {}; }
  virtual void DRPUTFILEFIELD(int16_t /*file*/, int16_t /*field*/, std::string_view /*value*/) {}
  virtual int16_t DRNEXTFILEFIELD(int16_t /*file*/, int16_t /*field*/) { return 0; }
  virtual std::string GXFIELDNAME(int16_t /*file*/, int16_t /*field*/) { return {}; }
  virtual int16_t GXFIELDNUMBER(int16_t /*file*/, std::string_view /*name*/) { return 0; }
  // Import (1, 2) or export (3, 4) of the record buffer from or into Line.
  virtual int32_t GXTRANSLATE(uint8_t /*op*/, int16_t /*file*/, std::string& /*line*/,
                              const TranslateRequest& /*request*/) {
    return 0;
  }

  // ---- Relations and holders
  virtual int16_t LSGETRELKEYTYPE(int16_t /*file*/, std::string_view /*relation*/) { return 0; }
  virtual int16_t LSGETRELKEY(int16_t /*file*/, std::string_view /*relation*/) { return 0; }
  virtual int32_t LSGETFK(int16_t /*file*/, std::string_view /*relation*/) { return 0; }
  virtual std::string LSGETFKFILE(int16_t /*file*/, std::string_view /*relation*/) { return {}; }
  virtual void LSSETFKFILE(int16_t /*file*/, std::string_view /*relation*/, std::string_view /*label*/) {}
  virtual void LSSETFK(int16_t /*file*/, std::string_view /*relation*/, int32_t /*recNo*/) {}
  // Steps Relation (blank to start) to the next one; 1 after the last. Label is
  // the donor's file label where the relation names its donor table by label.
  virtual uint8_t LSGETNEXTFK(int16_t /*file*/, std::string& /*relation*/, uint8_t& /*kind*/,
                              int16_t& /*donorFile*/, int32_t& /*donorRecNo*/, std::string& /*label*/) {
    return 1;
  }
  virtual bool LSNEXTHOLDERFILE(int16_t /*donorFile*/, int16_t& /*holderFile*/) { return false; }

  // ---- Event-log parts, merge, measure parts, qualifier parent
  virtual bool TRGETNEXTPART(int16_t /*file*/, std::string& /*part*/, std::string& /*value*/) { return false; }
  virtual void TRPUTPART(int16_t /*file*/, std::string_view /*part*/, std::string_view /*value*/) {}
  virtual bool TRMAKEUNIQUE(int16_t /*file*/, uint8_t /*site*/) { return false; }
  virtual void UMGETQUANTITYPARTS(int16_t /*file*/, int32_t& /*material*/, std::string& /*quantity*/,
                                  std::string& /*length*/, std::string& /*width*/, std::string& /*height*/) {}
  virtual void UMPUTQUANTITYPARTS(int16_t /*file*/, int32_t /*material*/, std::string_view /*quantity*/,
                                  std::string_view /*length*/, std::string_view /*width*/,
                                  std::string_view /*height*/) {}
  virtual void UMGETPRICEPARTS(int16_t /*file*/, int32_t& /*material*/, std::string& /*price*/,
                               std::string& /*per*/) {}
  virtual void UMPUTPRICEPARTS(int16_t /*file*/, int32_t /*material*/, std::string_view /*price*/,
                               std::string_view /*per*/) {}
  virtual void QAGETQP(int16_t /*file*/, int16_t& /*parentFile*/, int32_t& /*parentRecNo*/) {}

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
