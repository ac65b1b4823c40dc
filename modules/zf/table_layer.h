// The table layer every module's tables stand on: one generic layer over a
// table's declaration that answers the table hooks of its owner module. Per
// thread it keeps the table's record buffer, pro-forma record and file-context
// stack in the thread's context, and works on the thread's store handle of the
// table; per process it keeps the physical name and the record cache.
// A module that owns tables derives its object from TableOwner and gives it one
// TableLayer per table, declaring only what differs from the generic answers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/common/module.h"
#include "runtime/store/table_info.h"

namespace corvane {

class Connection;
class DataSet;
class Table;
class ThreadStore;

// What a table declares beyond its layout for the layer.
struct LayerTraits {
  // The number that names RecNo as a key component; negative, each table's own.
  int16_t recNoComponent = -1;
  // Whether the hooks read and write the write mark (WriteDope, WriteSite).
  bool writeMark = true;
  // Whether a new record's numbered keys are numbered only when the buffer's
  // values are taken (else always one past the highest).
  bool numberWhenTaken = false;
  // The number that names WriteSite as a key component; 0: it has none of its own.
  int16_t writeSiteComponent = 0;
};

// The code a file-context stack answers when it has no entry to pop.
inline constexpr int32_t kStackEmpty = 30;

class TableLayer {
 public:
  TableLayer(const TableInfo& table, LayerTraits traits);
  ~TableLayer();
  TableLayer(const TableLayer&) = delete;
  TableLayer& operator=(const TableLayer&) = delete;

  const TableInfo& table() const { return *table_; }
  int16_t fileNo() const { return table_->fileNo; }

  // The calling thread's record buffer (with its memos) and pro-forma record.
  RecordRef buffer() const;
  RecordRef proforma() const;
  template <class Record>
  Record& record() const {
    return buffer().as<Record>();
  }

  // ---- File and key operations, positions (the ZFFILEDO, ZFKEYDO family)
  int32_t fileDo(int16_t op, int16_t arg);
  std::string keyDo(int16_t op, int16_t key, int16_t field);
  void setProforma(std::span<const std::byte> record);
  std::string position(int16_t key);
  void reget(int16_t key, std::string_view position);
  void reset(int16_t key, std::string_view position);

  // ---- Record identity
  void putWriteMark(std::string_view mark, uint8_t site);
  void getWriteMark(std::string& mark, uint8_t& site);
  void putRecNo(int32_t recNo);
  int32_t getRecNo() const;
  void putName(std::string_view name);
  std::string getName() const;
  void rename(std::string_view newName);
  std::string send(std::string_view command);
  std::string recordName(uint8_t prefix) const;
  // The calling thread's connection holding the table open; nullptr when closed.
  Connection* connection() const;
  // Whether another handle holds the table's lock (false when it is not open here).
  bool lockedElsewhere() const;
  // Whether the open table holds records outside key Key: 0 or the store's code.
  int32_t anyOutsideKey(int key, bool& any) const;

  // ---- Record cache (per process) and file-context stack (per thread)
  void cacheDepth(int32_t& entrySize, int32_t& records) const;
  bool cachePut(int32_t& delta);
  bool cacheGet(int32_t& delta);
  bool cacheUnget(int32_t& delta);
  void cacheFlush(int32_t keep, int32_t age, int32_t& delta);
  int32_t push(uint8_t mode);
  int32_t pop(uint8_t mode);

  // ---- Older layout: its record has this table's layout
  int32_t oldFileDo(int16_t op, int16_t arg);
  void oldPutName(std::string_view name) { oldName_ = std::string(name.substr(0, kNameSize)); }
  std::string oldSend(std::string_view command);
  void copyRecord(uint8_t op);

  // ---- Field access by number and name, translation
  int16_t fieldType(int16_t field) const;
  std::string getField(int16_t field) const;
  void putField(int16_t field, std::string_view value);
  int16_t nextField(int16_t field) const;
  std::string fieldName(int16_t field) const;
  int16_t fieldNumber(std::string_view name) const;
  int32_t translate(uint8_t op, std::string& line, const TranslateRequest& request);

  // ---- Record parts for change logs, in the order the table declares them
  // ("Record", then one per memo); a table that declares none has none.
  bool nextPart(std::string& part, std::string& value) const;
  void putPart(std::string_view part, std::string_view value) const;

  // ---- For tests: the clock the record cache ages its copies by.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static void setCacheClock(Clock clock);

  // The physical name holds at most this many characters.
  static constexpr std::size_t kNameSize = 256;

 private:
  struct Instance;  // one thread's instance of the table
  struct LayerThread;
  // A cached copy's slot: its bytes lie at the slot's place in the cache's
  // block (the record, then its memos).
  struct CacheSlot {
    int32_t recNo = 0;
    bool live = false;
    bool memosPresent = true;
    std::chrono::steady_clock::time_point cachedAt;
    uint64_t serial = 0;  // which entry of the age order is this copy's
  };
  // A copy in the order it was cached; stale once its slot is dropped or
  // holds another copy (the serials differ).
  struct AgeMark {
    std::chrono::steady_clock::time_point cachedAt;
    uint32_t slot;
    uint64_t serial;
  };
  static constexpr uint32_t kNoSlot = ~uint32_t{0};
  Instance& mine() const;
  Table* handleOf(Instance& state, ThreadStore** store = nullptr) const;
  const FieldInfo* fieldOf(int16_t number) const;
  int16_t componentNumber(int key, int part) const;
  int componentIndex(int key, int16_t number) const;  // -1 when none
  int32_t openFile(Instance& state, uint8_t mode);
  int32_t createFile();
  int32_t duplicateIn(Table& handle, int key);
  int32_t makeRecord(Instance& state, Table& handle);
  int32_t streaming(Connection& connection, bool start);
  uint32_t findCached(int32_t recNo) const;  // kNoSlot when not cached
  uint32_t placeCached(int32_t recNo, bool& replaced);
  void dropCached(uint32_t slot, int32_t& delta);
  void growIndex();
  std::byte* slotBytes(uint32_t slot) { return cacheBlock_.data() + std::size_t{slot} * slotSize_; }
  void sortAgeOrder();

  const TableInfo* table_;
  LayerTraits traits_;
  int recNoIndex_;  // the record head's fields; -1 when the table lacks them
  int dopeIndex_;
  int writerIndex_;
  std::string name_;     // the physical name, shared by every thread
  std::string oldName_;  // the physical name of the older-layout file
  // The record cache, guarded by numbered lock 1: the copies lie in one block
  // of equal slots (a dropped copy's slot is reused by the next), found by
  // RecNo through an open-addressing index of slot numbers; their age order
  // (oldest first; sorted again only when the clock went back).
  std::size_t slotSize_;
  std::vector<std::byte> cacheBlock_;
  std::vector<CacheSlot> cacheSlots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> cacheIndex_;  // a power of two long, kNoSlot where free
  int32_t cached_ = 0;
  std::deque<AgeMark> ageOrder_;
  bool ageOrdered_ = true;
  uint64_t nextSerial_ = 0;
  std::size_t instanceSlot_;  // this layer's place in each thread's instances
};

// A module that owns tables: it answers every table hook for its own file
// numbers through their layers and with the empty answers for any other.
class TableOwner : public Module {
 public:
  TableOwner(std::string_view id, std::span<TableLayer* const> layers, std::span<const RunEntry> runTable = {})
      : Module(id, runTable), layers_(layers) {}

  TableLayer* layerOf(int16_t file) const;

  int32_t ZFFILEDO(int16_t file, int16_t op, int16_t arg) override;
  std::string ZFKEYDO(int16_t op, int16_t file, int16_t key, int16_t field) override;
  void ZFSETPROFORMA(int16_t file, std::span<const std::byte> record) override;
  std::string ZFFILEPOSITION(int16_t file, int16_t key) override;
  void ZFFILEREGET(int16_t file, int16_t key, std::string_view position) override;
  void ZFFILERESET(int16_t file, int16_t key, std::string_view position) override;
  void ZFPUTWRITEMARK(int16_t file, std::string_view mark, uint8_t site) override;
  void ZFGETWRITEMARK(int16_t file, std::string& mark, uint8_t& site) override;
  void ZFPUTRECNO(int16_t file, int32_t recNo) override;
  int32_t ZFGETRECNO(int16_t file) override;
  void ZFPUTNAME(int16_t file, std::string_view name) override;
  std::string ZFGETNAME(int16_t file) override;
  void ZFRENAMETHIS(int16_t file, std::string_view newName) override;
  std::string ZFSENDTHIS(int16_t file, std::string_view command) override;
  std::string ZFRECORDNAME(int16_t file, uint8_t prefix) override;
  void ZFCACHEDEPTH(int16_t file, int32_t& entrySize, int32_t& records) override;
  bool ZFCACHEPUT(int16_t file, int32_t& delta) override;
  bool ZFCACHEGET(int16_t file, int32_t& delta) override;
  bool ZFCACHEUNGET(int16_t file, int32_t& delta) override;
  void ZFCACHEFLUSH(int16_t file, int32_t keep, int32_t age, int32_t& delta) override;
  int32_t ZFFILEPUSH(int16_t file, uint8_t mode) override;
  int32_t ZFFILEPOP(int16_t file, uint8_t mode) override;
  int32_t ZUOLDFILEDO(int16_t file, int16_t op, int16_t arg) override;
  void ZUOLDPUTNAME(int16_t file, std::string_view name) override;
  void ZUOLDRENAMETHIS(int16_t file, std::string_view newName) override;
  std::string ZUOLDSENDTHIS(int16_t file, std::string_view command) override;
  void ZUCOPYRECORD(uint8_t op, int16_t file) override;
  int16_t DRFILEFIELDTYPE(int16_t file, int16_t field) override;
  int16_t DRISFILEFIELD(int16_t file, int16_t field) override;
  std::string DRGETFILEFIELD(int16_t file, int16_t field) override;
  void DRPUTFILEFIELD(int16_t file, int16_t field, std::string_view value) override;
  int16_t DRNEXTFILEFIELD(int16_t file, int16_t field) override;
  std::string GXFIELDNAME(int16_t file, int16_t field) override;
  int16_t GXFIELDNUMBER(int16_t file, std::string_view name) override;
  int32_t GXTRANSLATE(uint8_t op, int16_t file, std::string& line, const TranslateRequest& request) override;
  // The link hooks, answered from each table's declared relations and holders.
  int16_t LSGETRELKEYTYPE(int16_t file, std::string_view relation) override;
  int16_t LSGETRELKEY(int16_t file, std::string_view relation) override;
  int32_t LSGETFK(int16_t file, std::string_view relation) override;
  std::string LSGETFKFILE(int16_t file, std::string_view relation) override;
  void LSSETFKFILE(int16_t file, std::string_view relation, std::string_view label) override;
  void LSSETFK(int16_t file, std::string_view relation, int32_t recNo) override;
  uint8_t LSGETNEXTFK(int16_t file, std::string& relation, uint8_t& kind, int16_t& donorFile, int32_t& donorRecNo,
                      std::string& label) override;
  bool LSNEXTHOLDERFILE(int16_t donorFile, int16_t& holderFile) override;
  // The record parts, from each table's declared parts.
  bool TRGETNEXTPART(int16_t file, std::string& part, std::string& value) override;
  void TRPUTPART(int16_t file, std::string_view part, std::string_view value) override;

 private:
  std::span<TableLayer* const> layers_;
};

// ---- A record's links by relation name (trailing blanks aside); a name that is
// no relation of the table reads 0 and writes nothing.
int32_t zfRelationRecNo(const RecordRef& record, std::string_view relation);
void zfSetRelationRecNo(const RecordRef& record, std::string_view relation, int32_t recNo);
// The donor table's label or type name the record holds for a relation that
// names its donor (kinds 3, 4 and 6), clipped; empty for any other.
std::string zfRelationFile(const RecordRef& record, std::string_view relation);

// ---- For the file system's work on whole tables and their header tables
// The declaration of a table (1 to 138) from its owner's layer; nullptr when
// its owner has not declared it.
const TableInfo* zfTableInfo(int16_t file);
// The data set a physical name lies in and the calling thread's side of it: 0
// or the store's code (2 when the name names no data file).
// The data set's host registry path (without extension) a physical name lies in.
std::optional<std::string> zfDataSetOfName(std::string_view name);
int32_t zfStoreOfName(std::string_view name, bool create, std::shared_ptr<DataSet>& dataSet, ThreadStore*& out);
// Takes the table out of use (closed on this thread) for a copy of it, and
// finds what the copy works with: the thread's connection to the table's data
// set, the declaration and the host path of the other file (a system path).
int32_t zfPrepareCopy(int16_t file, std::string_view other, Connection*& connection, const TableInfo*& table,
                      std::string& host);
// Compares the table's bytes now with Before after a restore (a change of
// more than 5 % either way, or fewer than 1,024 bytes) or a repair (a loss of
// more than 5 %), and warns: 0, -1 when it warned and that was not Accepted,
// or an error code.
enum class SizeCheck : uint8_t { Restore, Repair };
int32_t zfCheckSize(int16_t file, int64_t before, SizeCheck check, uint8_t accepted);
// Opens the registry table with the driver's own open (ZFCLOSETHIS ends it),
// under the name resolved so far, resolving it first when it has none.
bool zfOpenRegistry();
// Ends the calling thread's connection to the data set at Registry (host path),
// its tables closed, so that the data set can be replaced.
void zfLeaveDataSet(const std::string& registry);

}  // namespace corvane
