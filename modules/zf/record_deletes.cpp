// Deleting records: the relation walk collects, before the transaction begins,
// the holders to delete with the record (children), the links to blank
// (clearable references) and the holders that forbid the delete, and includes
// every table the work touches; the deletion stage carries the work out inside
// the transaction. Delete, un-reserve, purge and the prepare operations stand
// on the two.
#include <fmt/format.h>

#include <deque>
#include <map>
#include <set>
#include <utility>

#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/ls/ls.h"
#include "modules/tr/tr.h"
#include "modules/zd/glob.h"
#include "modules/zd/zd.h"
#include "modules/zf/zf.h"
#include "modules/zv/entry_points.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr uint8_t kReservedSite = 255;  // the writer of a reserved placeholder

using RecordId = std::pair<int16_t, int32_t>;  // file, record number (0: the whole table)

struct Stopper {
  bool deleted = false;  // the stopper is itself among the records being deleted
  int16_t donorFile = 0;
  int32_t donorRecNo = 0;
};

struct Prepared {
  bool needPut = false;
  bool needDelete = false;
  uint8_t openType = 1;
};

// One thread's walk: the records walked, the holders that forbid the delete and
// the tables to include, kept from the outermost walk's start to its finish.
struct RelationWalk {
  int32_t nesting = 0;
  std::set<RecordId> visited;
  std::map<RecordId, Stopper> stoppers;
  std::map<int16_t, Prepared> prepared;
  void clear() {
    visited.clear();
    stoppers.clear();
    prepared.clear();
  }
};
RelationWalk& walk() { return threadBlock<RelationWalk>(); }

void notePrepared(int16_t file, bool put, uint8_t openType) {
  auto [at, added] = walk().prepared.try_emplace(file);
  bool& flag = put ? at->second.needPut : at->second.needDelete;
  if (added || !flag) {
    flag = true;
    at->second.openType = openType;
  }
}

// The outermost walk's finish: a remaining stopper aborts the transaction,
// else every table the work touches is included and told of it.
int32_t finishOutermost(int16_t file, int32_t recNo, int32_t result, uint8_t unreserve, uint8_t noTriggers) {
  RelationWalk& state = walk();
  if (result == 0 && !state.stoppers.empty()) {
    std::erase_if(state.stoppers, [](const auto& entry) { return entry.second.deleted; });
    if (!state.stoppers.empty()) {
      const auto& [first, stopper] = *state.stoppers.begin();
      TRABORT(file,
              fmt::format("Cannot delete {}.\nDonor {} key is held by at least {} non-child records.\nFirst is {}",
                          ZFDESCRIBE(std::to_string(file), recNo, 0),
                          ZFDESCRIBE(std::to_string(stopper.donorFile), stopper.donorRecNo, 0),
                          state.stoppers.size(), ZFDESCRIBE(std::to_string(first.first), first.second, 0)),
              kErrorRelationsExist, 0);
      result = TRABORTED();
    }
  }
  if (result == 0) {
    for (const auto& [table, prepared] : state.prepared) {
      if (prepared.needPut) {
        if (noTriggers == 0) zfWhenDispatch(table, kStagePreparePut);
        TRINCLUDE(table);
      }
      if (prepared.needDelete) {
        if (noTriggers == 0) zfWhenDispatch(table, unreserve ? kStagePrepareUnreserve : kStagePrepareDelete);
        TRINCLUDE(table, prepared.openType);
      }
    }
  }
  state.clear();
  return result;
}

int32_t walkRecords(int16_t file, int32_t recNo, const DeleteWalk& how, DeleteList& list, int32_t depth);

// The walk's body once the record is marked as walked.
int32_t walkHolders(int16_t file, int32_t recNo, const DeleteWalk& how, DeleteList& list, int32_t depth) {
  RelationWalk& state = walk();
  if (const int32_t code = zfUnsuspend(file); code != 0) return code;
  const DeleteWalk inner{.openType = 1, .cascade = how.cascade, .unreserve = how.unreserve,
                         .noTriggers = how.noTriggers};
  if (recNo == 0) {
    int16_t holder = 0;
    while (LSNEXTHOLDERFILE(file, holder)) {
      if (state.visited.contains({holder, 0})) continue;
      if (const int32_t code = walkRecords(holder, 0, inner, list, depth + 1); code != 0) return code;
    }
  } else {
    int32_t key = 0;
    if (const int32_t code = LSSETHOLDER(file, recNo, 0, key); code != 0) return code;
    int16_t h = 0;
    int32_t holderRecNo = 0;
    std::string relation;
    uint8_t type = 0;
    int32_t result = 0;
    while (result == 0 && LSNEXTHOLDER(h, holderRecNo, relation, type, key)) {
      if ((result = TRABORTED()) != 0) break;
      if (GXMONITORSTEP() != 0) {
        result = kErrorUserInterrupt;
        break;
      }
      if (type == 1 || (how.cascade && type != 3)) {
        if (!state.visited.contains({h, holderRecNo})) result = walkRecords(h, holderRecNo, inner, list, depth + 1);
      } else if (type == 3) {
        notePrepared(h, true, how.openType);
        list.push_back({h, holderRecNo, file, recNo});
      } else {
        state.stoppers.try_emplace({h, holderRecNo}, Stopper{false, file, recNo});
      }
    }
    LSUNSETHOLDER(key);
    if (result != 0) return result;
  }
  notePrepared(file, false, how.openType);
  if (recNo != 0) {
    if (auto stopper = state.stoppers.find({file, recNo}); stopper != state.stoppers.end())
      stopper->second.deleted = true;
    list.push_back({file, recNo, 0, 0});
  }
  return TRABORTED();
}

int32_t walkRecords(int16_t file, int32_t recNo, const DeleteWalk& how, DeleteList& list, int32_t depth) {
  if (const int32_t aborted = TRABORTED(); aborted != 0) return aborted;
  if (depth == 0) {
    if (!GXMONITORSTART("Can delete?")) return kErrorUnspecified;
  } else if (depth >= 2 && GXMONITORSTEP(std::to_string(depth)) != 0) {
    return kErrorUserInterrupt;
  }
  RelationWalk& state = walk();
  int32_t result = 0;
  if (++state.nesting == 1) state.clear();
  if (state.nesting == 1 || !state.visited.contains({file, recNo})) {
    state.visited.insert({file, recNo});
    result = walkHolders(file, recNo, how, list, depth);
  }
  if (--state.nesting == 0) result = finishOutermost(file, recNo, result, how.unreserve, how.noTriggers);
  if (depth == 0) GXMONITORSTOP();
  return result;
}

// Blanks, in the holder record, every link to the donor and writes it back.
// False ends the stage.
bool clearLinks(const DeleteEntry& entry, uint8_t noTriggers) {
  ZFPUTRECNO(entry.file, entry.recNo);
  if (ZFGET(entry.file, 1, 1, 0) != 0) return true;
  std::string relation;
  uint8_t type = 0;
  int16_t donor = 0;
  int32_t donorRecNo = 0;
  bool cleared = false;
  while (LSGETNEXTFK(entry.file, relation, type, donor, donorRecNo)) {
    if (donor != entry.donorFile || donorRecNo != entry.donorRecNo) continue;
    LSSETFKFILE(entry.file, relation, "");
    LSSETFK(entry.file, relation, 0);
    cleared = true;
  }
  if (!cleared) {
    TRABORT(entry.file, "Expected clear relation missing!", kErrorRecordMissing, 0);
    return false;
  }
  return ZFPUT(entry.file, entry.recNo, std::nullopt, noTriggers, 0) == 0;
}

// Deletes one record; Last is the record the caller named, whose buffer
// survives the read.
void deleteRecord(const DeleteEntry& entry, bool last, uint8_t site, uint8_t noTriggers, uint8_t unreserve) {
  const int16_t file = entry.file;
  ZFPUTRECNO(file, entry.recNo);
  zfCacheDrop(file);
  if (last) ZFPUSH(file, 0);
  ZFNOMEMOTHIS(file);
  ZFGETTHIS(file, 1);
  const int32_t read = errorCode();
  if (last) ZFPOP(file, 1);
  // A record another station deleted meanwhile: its event is still logged, but
  // its owner hears nothing of a delete it did not see.
  const bool gone = read == kRecordNotFound;
  if (!gone) {
    if (read != 0) {
      setErrorCode(read);
      TRCHECK(file, "Get");
    }
    if (TRABORTED() == 0 && noTriggers == 0)
      zfWhenDispatch(file, unreserve ? kStageBeforeUnreserveDelete : kStageBeforeDelete);
    if (TRABORTED() == 0) {
      zfDeleteThis(file);
      if (errorCode() != 0) {
        TRCHECK(file, "Delete");
      } else if (file > 0) {
        ZfThredEntry& thred = zfThred(file);
        thred.NOMEMOACTIVE = 0;
        thred.WATCHACTIVE = 0;
        ++zfStats(file).RECORDDELETES;
      }
    }
  }
  if (TRABORTED() == 0) TREVENT(file, entry.recNo, kEventDelete, site);
  if (!gone && TRABORTED() == 0 && noTriggers == 0)
    zfWhenDispatch(file, unreserve ? kStageAfterUnreserveDelete : kStageAfterDelete);
}

// A walk that failed without aborting the transaction (its monitor did not
// start) must not let the operation end as if it had deleted.
void abortOnWalkFailure(int16_t file, int32_t walked, std::string_view procedure) {
  if (walked != 0 && TRABORTED() == 0) TRABORT(file, fmt::format("{}: relation walk failed", procedure), walked, 0);
}

bool noFileId(int16_t file) { return file == 0 || file == kAnonymousFile; }

}  // namespace

int32_t zfCanDelete(int16_t file, int32_t recNo, const DeleteWalk& how, DeleteList& list, int32_t depth) {
  return walkRecords(file, recNo, how, list, depth);
}

int32_t zfDoDelete(uint8_t site, uint8_t noTriggers, uint8_t unreserve, DeleteList& list) {
  if (!GXMONITORSTART("Doing delete")) return kErrorUnspecified;
  while (!list.empty() && TRABORTED() == 0) {
    if (GXMONITORSTEP() != 0) break;
    const DeleteEntry entry = list.front();
    list.pop_front();
    if (entry.donorFile != 0) {
      if (!clearLinks(entry, noTriggers)) break;
    } else {
      deleteRecord(entry, list.empty(), site, noTriggers, unreserve);
    }
  }
  GXMONITORSTOP();
  return TRABORTED();
}

namespace {

// Delete and un-reserve: the walk and the deletion stage in the caller's
// transaction or in one of their own.
int32_t deleteFrame(int16_t file, int32_t recNo, uint8_t site, uint8_t noTriggers, uint8_t unreserve) {
  const std::string title = "Delete from " + ZFLABEL(file);
  if (!GXMONITORSTART(title)) return kErrorUnspecified;
  const bool joined = TRINCLUDED(file, 2);
  if (!joined) TRPREPARE(unreserve ? std::string_view(title) : std::string_view("Delete"));
  DeleteList list;
  const int32_t walked = zfCanDelete(file, recNo, {.openType = 2, .cascade = 0, .unreserve = unreserve,
                                                   .noTriggers = noTriggers}, list, 0);
  abortOnWalkFailure(file, walked, unreserve ? "zfUnReserve" : "zfDelete");
  if (!joined) TRBEGIN(0);
  if (TRABORTED() == 0) zfDoDelete(site, noTriggers, unreserve, list);
  const int32_t result = joined ? TRABORTED() : TREND(0, 0);
  GXMONITORSTOP();
  return result;
}

}  // namespace

int32_t ZFDELETE(int16_t file, int32_t recNo, std::optional<uint8_t> site, uint8_t noTriggers) {
  if (const int32_t aborted = TRABORTED(); aborted != 0) return aborted;
  if (noFileId(file)) return GXDISPLAYERROR(0, "zfDelete: No FileId", kUnknownFileId);
  if (const int32_t code = zfUnsuspend(file); code != 0) return code;
  if (recNo != ZFGETRECNO(file)) return GXDISPLAYERROR(file, "zfDelete", kErrorBadRecNo);
  const int32_t result = deleteFrame(file, recNo, site.value_or(TRSITE()), noTriggers, 0);
  zfDropDescriptions(file, recNo);
  ZVUNFORMAT(file, recNo);
  return result;
}

int32_t ZFUNRESERVE(int16_t file, int32_t recNo, uint8_t noTriggers) {
  if (const int32_t aborted = TRABORTED(); aborted != 0) return aborted;
  if (noFileId(file)) return GXDISPLAYERROR(0, "zfUnReserve: No FileId", kUnknownFileId);
  if (const int32_t code = zfUnsuspend(file); code != 0) return code;
  if (recNo == 0 || recNo != ZFGETRECNO(file)) return GXDISPLAYERROR(file, "zfUnReserve", kErrorBadRecNo);
  return deleteFrame(file, recNo, TRSITE(), noTriggers, 1);
}

int32_t ZFPURGE(int16_t file, int32_t recNo, std::optional<uint8_t> site, uint8_t noTriggers) {
  const bool logging = zd_glob.ZDLOGENABLE != 0;
  if (logging) ZDLOGENTRY("zfPurge", file, recNo);
  if (noFileId(file)) return GXDISPLAYERROR(0, "zfPurge: No FileId", kUnknownFileId);
  if (recNo != ZFGETRECNO(file)) {
    const int32_t code = GXDISPLAYERROR(file, "zfPurge", kErrorBadRecNo);
    if (logging) ZDLOGEXIT("zfPurge", code);
    return code;
  }
  const std::string title = "Purge from " + ZFLABEL(file);
  if (!GXMONITORSTART(title)) return kErrorUnspecified;
  TRPREPARE(title);
  if (recNo == 0) {
    TRINCLUDE(file, 2);
    TRBEGIN(0);
    if (TRABORTED() == 0) {
      zfDeleteThis(file);
      if (errorCode() != 0) {
        TRCHECK(file, "Delete");
      } else if (file > 0) {
        zfThred(file).WATCHACTIVE = 0;
        zfThred(file).NOMEMOACTIVE = 0;
      }
    }
  } else {
    DeleteList list;
    const int32_t walked = zfCanDelete(file, recNo, {.openType = 2, .cascade = 1, .unreserve = 0,
                                                     .noTriggers = noTriggers}, list, 0);
    abortOnWalkFailure(file, walked, "zfPurge");
    TRBEGIN(0);
    if (TRABORTED() == 0) zfDoDelete(site.value_or(TRSITE()), noTriggers, 0, list);
  }
  const int32_t result = TREND(0, 0);
  GXMONITORSTOP();
  if (logging) ZDLOGEXIT("zfPurge", result);
  return result;
}

namespace {
void prepareDelete(int16_t file, int32_t recNo, uint8_t unreserve) {
  if (noFileId(file)) return;
  DeleteList list;
  const int32_t walked = zfCanDelete(file, recNo, {.openType = 1, .cascade = 1, .unreserve = unreserve,
                                                   .noTriggers = 0}, list, 0);
  abortOnWalkFailure(file, walked, unreserve ? "zfPrepareUnReserve" : "zfPrepareDelete");
}
}  // namespace

void ZFPREPAREDELETE(int16_t file, int32_t recNo) { prepareDelete(file, recNo, 0); }
void ZFPREPAREUNRESERVE(int16_t file, int32_t recNo) { prepareDelete(file, recNo, 1); }

int32_t ZFDELETERECNO(int16_t file, int32_t recNo, uint8_t noTriggers) {
  if (file == 0 || recNo == 0) return 0;
  if (const int32_t code = ZFOPEN(file); code != 0) return code;
  ZFPUTRECNO(file, recNo);
  int32_t result = ZFGET(file, 1, 1, 0);
  if (result == kRecordNotFound) result = 0;
  else if (result == 0) result = ZFDELETE(file, recNo, std::nullopt, noTriggers);
  ZFCLOSE(file);
  return result;
}

// ---- Whole tables
int32_t ZFPURGEFILE(int16_t file) {
  if (const int32_t code = ZFOPEN(file, 0, 0, 0, 1); code != 0) return code;
  if (!GXMONITORSTART("Purging " + ZFLABEL(file))) {
    ZFCLOSE(file);
    return kErrorUnspecified;
  }
  TRFASTTRANSACTIONS();
  const int32_t total = ZFRECORDS(file, 0);
  int32_t purged = 0;
  int32_t result = 0;
  while (true) {
    ZFSETPHYSICAL(file);
    ZFNOMEMO(file);
    if (ZFNEXT(file, 0) == 0) break;
    if ((result = ZFPURGE(file, ZFGETRECNO(file), std::nullopt, 0)) != 0) break;
    ++purged;
    if ((result = GXMONITORSTEP(fmt::format("{} of {}", purged, total))) != 0) break;
  }
  TRSAFETRANSACTIONS();
  GXMONITORSTOP();
  ZFCLOSE(file);
  return result;
}

int32_t ZFCLEANFILE(int16_t file) {
  if (!GXMONITORSTART("Cleaning " + ZFLABEL(file))) return kErrorUnspecified;
  TRPREPARE("Clean file");
  TRINCLUDE(file);
  // Each delete's walk includes the tables holding links to the table's
  // records; they must be in before the transaction begins.
  ZFPREPAREDELETE(file, 0);
  TRBEGIN(0);
  const int32_t total = ZFRECORDS(file, 0);
  int32_t checked = 0;
  int32_t cleaned = 0;
  ZFSETPHYSICAL(file);
  while (TRABORTED() == 0) {
    ZFNOMEMO(file);
    if (ZFNEXT(file, 1) == 0) break;
    int32_t date = 0, clock = 0, serial = 0;
    uint8_t site = 0;
    ZFGETWRITEMARK(file, date, clock, serial, site);
    if (site == kReservedSite) {
      if (ZFDELETE(file, ZFGETRECNO(file), std::nullopt, 0) != 0) break;
      ++cleaned;
      ZFSETPHYSICAL(file);
      checked = 0;
    }
    ++checked;
    if (GXMONITORSTEP(fmt::format("[{}]Checked {} of {}; cleaned {}", ZFGETRECNO(file), checked, total, cleaned)) != 0)
      break;
  }
  const int32_t result = TREND(0, 0);
  GXMONITORSTOP();
  return result;
}

}  // namespace corvane
