// Holder scans, the held test and the record relation check: finding the
// records that hold a link to a donor record by positioning on each relation's
// key, and checking that a record's own links name existing donors.
#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/messages.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/ls/ls.h"
#include "modules/common/module.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "modules/zx/zx.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int32_t kWrongSession = kErrorInternal;

struct Session {
  int32_t key = 0;        // filled when the session is suspended
  size_t scanIndex = 0;   // 1-based position in the batch of the next holder; 0: none left
  int16_t donorFile = 0;
  int32_t donorRecNo = 0;
  int16_t holdingFile = 0;  // 0: every holder table
};

struct Holder {
  int32_t sessionKey = 0;
  int16_t file = 0;
  int32_t recNo = 0;
  std::string relationName;
  uint8_t relationType = 0;
};

// One thread's sessions: the active one, the suspended ones (innermost first)
// and the batches of all of them, outer sessions' batches first.
struct HolderScans {
  int32_t currentKey = 0;
  Session active;
  std::deque<Session> suspended;
  std::vector<Holder> batches;
};
HolderScans& scans() { return threadBlock<HolderScans>(); }

// Calls Found for each record of holder table H that holds a link to record N
// of donor table D through relation R, positioned on the relation's key; Found
// answers false to stop. False when the search was stopped.
bool searchRelation(int16_t h, const std::string& r, int16_t d, int32_t n, const std::function<bool()>& beforeRead,
                    const std::function<bool()>& found) {
  const int16_t kind = LSGETRELKEYTYPE(h, r);
  const std::string label = ZFLABEL(d);
  if ((kind == 1 || kind == 2 || kind == 5) && clip(LSGETFKFILE(h, r)) != label) return true;
  const int16_t key = lsGetRelKey(h, r);
  if (key == 0 || ZFOPEN(h) != 0) return true;
  // Positions at the donor's holders and reads while the link names the donor.
  auto scan = [&](std::string_view fkFile) {
    ZFCLEARKEY(h, key, -1, 0);
    if (!fkFile.empty()) LSSETFKFILE(h, r, fkFile);
    LSSETFK(h, r, n);
    ZFSET(h, key, 0, 0, 0, 0);
    while (true) {
      if (!beforeRead()) return false;
      ZFNOMEMO(h);
      if (ZFNEXT(h, 0) == 0) return true;
      if (LSGETFK(h, r) != n) return true;
      if (kind == 3 || kind == 4 || kind == 6)
        if (clip(LSGETFKFILE(h, r)) != label) return true;
      if (!found()) return false;
    }
  };
  bool went = true;
  if (kind == 3 || kind == 4) {
    went = scan(label);
  } else if (kind == 6) {
    for (int16_t type = ZVKEYFILENEXTTYPE(d, 0); type != 0 && went; type = ZVKEYFILENEXTTYPE(d, type))
      went = scan(ZVTYPENAME(type));
  } else {
    went = scan({});
  }
  ZFCLOSE(h);
  return went;
}

bool hasEntriesOf(const HolderScans& state, int32_t key) {
  return std::any_of(state.batches.begin(), state.batches.end(), [&](const Holder& h) { return h.sessionKey == key; });
}

// The collector: the next batch of the active session, the holders of the
// first relation after RelationName of HolderFile (0 and blank: from the start)
// that has any; none when the search is exhausted or the user interrupted it.
void lsSetNextSequence(int16_t holderFile, std::string relationName) {
  HolderScans& state = scans();
  const int32_t key = state.currentKey;
  std::erase_if(state.batches, [&](const Holder& h) { return h.sessionKey == key; });
  state.active.scanIndex = 0;
  const int16_t donor = state.active.donorFile;
  const int32_t donorRecNo = state.active.donorRecNo;
  if (holderFile == 0) {
    relationName.clear();
    if (!LSNEXTHOLDERFILE(donor, holderFile)) return;
  }
  auto stepped = [] { return GXMONITORSTEP() == 0; };
  while (true) {
    if (!stepped()) return;
    uint8_t type = 0;
    if (!LSGETNEXTRELNAME(holderFile, relationName, type)) {
      if (state.active.holdingFile != 0 || !LSNEXTHOLDERFILE(donor, holderFile)) return;
      relationName.clear();
      continue;
    }
    const int16_t h = holderFile;
    const bool went = searchRelation(h, relationName, donor, donorRecNo, stepped, [&] {
      state.batches.push_back({key, h, ZFGETRECNO(h), relationName.substr(0, 8), type});
      return true;
    });
    if (!went) {
      std::erase_if(state.batches, [&](const Holder& entry) { return entry.sessionKey == key; });
      return;
    }
    if (hasEntriesOf(state, key)) {
      const auto first = std::find_if(state.batches.begin(), state.batches.end(),
                                      [&](const Holder& entry) { return entry.sessionKey == key; });
      state.active.scanIndex = static_cast<size_t>(first - state.batches.begin()) + 1;
      GXMONITORSTEP("Done " + ZFLABEL(holderFile) + ":" + relationName);
      return;
    }
  }
}

std::string wrongKey(std::string_view procedure, int32_t expected, int32_t given) {
  return fmt::format("{}: Called with wrong session key!\nExpected: {}, Given: {}", procedure, expected, given);
}

}  // namespace

int32_t LSSETHOLDER(int16_t donorFile, int32_t donorRecNo, int16_t holdingFile, int32_t& sessionKey) {
  if (!GXMONITORSTART("Getting relations")) return kErrorUnspecified;
  HolderScans& state = scans();
  if (state.currentKey > 0) {
    state.active.key = state.currentKey;
    state.suspended.push_front(state.active);
  }
  sessionKey = ++state.currentKey;
  state.active = {.key = sessionKey, .scanIndex = 0, .donorFile = donorFile, .donorRecNo = donorRecNo,
                  .holdingFile = holdingFile};
  if (donorRecNo != 0) lsSetNextSequence(holdingFile, {});
  return 0;
}

bool LSNEXTHOLDER(int16_t& holderFile, int32_t& holderRecNo, std::string& relationName, uint8_t& relationType,
                  int32_t sessionKey) {
  HolderScans& state = scans();
  if (sessionKey != state.currentKey) {
    GXDISPLAYERROR(0, wrongKey("lsNextHolder", state.currentKey, sessionKey), kWrongSession);
    return false;
  }
  const size_t index = state.active.scanIndex;
  if (index == 0) return false;
  if (index > state.batches.size()) {
    GXDISPLAYERROR(0, "lsNextHolder: Get(FKQ,SessionQ:ScanIndex)", kErrorInternal);
    return false;
  }
  const Holder holder = state.batches[index - 1];
  holderFile = holder.file;
  holderRecNo = holder.recNo;
  relationName = holder.relationName;
  relationType = holder.relationType;
  state.active.scanIndex = index + 1;
  if (index >= state.batches.size() || state.batches[index].sessionKey != sessionKey)
    lsSetNextSequence(holder.file, holder.relationName);
  return true;
}

void LSUNSETHOLDER(int32_t sessionKey) {
  HolderScans& state = scans();
  if (sessionKey != state.currentKey || sessionKey == 0) {
    if (sessionKey != state.currentKey)
      GXDISPLAYERROR(0, wrongKey("lsUnsetHolder", state.currentKey, sessionKey), kWrongSession);
    return;
  }
  std::erase_if(state.batches, [&](const Holder& h) { return h.sessionKey == sessionKey; });
  state.active = {};
  --state.currentKey;
  if (state.currentKey > 0) {
    if (state.suspended.empty()) {
      GXDISPLAYERROR(0, fmt::format("lsUnsetHolder: Nested session {} missing!", state.currentKey), kWrongSession);
    } else {
      state.active = state.suspended.front();
      state.suspended.pop_front();
      if (state.active.key != state.currentKey)
        GXDISPLAYERROR(0,
                       fmt::format("lsUnsetHolder: Session stack mis-ordered!\nExpected session {}, Found {}",
                                   state.currentKey, state.active.key),
                       kWrongSession);
      else if (state.active.scanIndex > state.batches.size())
        GXDISPLAYERROR(0,
                       fmt::format("lsUnsetHolder: Session stack truncated!\nScan index {}, Records {}",
                                   state.active.scanIndex, state.batches.size()),
                       kWrongSession);
    }
  }
  GXMONITORSTOP();
}

bool LSISHELD(int16_t donorFile, int32_t donorRecNo, uint8_t skipChild, uint8_t skipPeer, uint8_t skipClear,
              int16_t holdingFile) {
  int16_t holder = holdingFile;
  if (holder == 0 && !LSNEXTHOLDERFILE(donorFile, holder)) return false;
  std::string relation;
  while (true) {
    uint8_t type = 0;
    if (!LSGETNEXTRELNAME(holder, relation, type)) {
      if (holdingFile != 0 || !LSNEXTHOLDERFILE(donorFile, holder)) return false;
      relation.clear();
      continue;
    }
    if ((type == 1 && skipChild) || (type == 2 && skipPeer) || (type == 3 && skipClear)) continue;
    // Only the first record after each positioning is looked at.
    bool held = false;
    int reads = 0;
    searchRelation(
        holder, relation, donorFile, donorRecNo, [&] { return reads++ == 0; },
        [&] {
          held = true;
          return false;
        });
    if (held) return true;
  }
}

int32_t lsCheckRelations(int16_t holderFile, int32_t holderRecNo, uint8_t quiet, BadLink* bad) {
  std::string relation;
  uint8_t type = 0;
  int16_t donor = 0;
  int32_t donorRecNo = 0;
  while (LSGETNEXTFK(holderFile, relation, type, donor, donorRecNo)) {
    if (donorRecNo == 0 || ZFOPEN(donor) != 0) continue;
    ZFPUTRECNO(donor, donorRecNo);
    ZFNOMEMOTHIS(donor);
    ZFGETTHIS(donor, 1);
    const int32_t readError = errorCode();
    ZFCLOSE(donor);
    int32_t code = 0;
    std::string problem;
    if (readError == kRecordNotFound) {
      code = kErrorRecordMissing;
      problem = "Donor record does not exist";
    } else if (readError != 0) {
      code = readError;
      problem = "Cannot read donor";
    } else {
      int16_t listed = 0;
      bool legal = false;
      while (!legal && LSNEXTHOLDERFILE(donor, listed)) legal = listed == holderFile;
      if (legal) continue;
      code = kUnknownFileId;
      problem = "Illegal donor file for relation";
    }
    auto report = [&] {
      if (bad) *bad = {relation, type, donor, donorRecNo};
      return code;
    };
    if (quiet) return report();
    const std::string text = fmt::format(
        "Holder: {}\nDonor: {}\nRelated via: {}\n\n{}\n\nPress YES to view/edit the holder record\n"
        "Press NO to continue checking this file\nPress CANCEL to skip the rest of the file",
        ZFDESCRIBE(std::to_string(holderFile), holderRecNo, 0), ZFDESCRIBE(std::to_string(donor), donorRecNo, 0),
        ZFKEYNAME(holderFile, lsGetRelKey(holderFile, relation)), problem);
    const uint8_t answer =
        GXCONFIRMCANCEL(text, fmt::format("View Missing/Invalid Relation [{}]", ZFLABEL(holderFile)));
    if (answer == 2) continue;
    if (answer != 1) return report();
    ZXCALLVIEWER(holderFile, holderRecNo, 1);
    if (ZFRECORDEXISTS(holderFile, holderRecNo) == 0) return 0;
    ZFLOAD(holderFile, holderRecNo, 0, 0);
    relation.clear();
  }
  return 0;
}

}  // namespace corvane
