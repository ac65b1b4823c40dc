// The Links and Serial Numbers module ls; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"

namespace corvane {

// ---- Record numbers: site x 100,000,000 + n, n from 1 (site 21: 21,306,001)
// to 47,483,647; 538,976,288 is never issued.
// The next free record number of the table for Site (omitted: this station's),
// also put into the table's buffer; 0 (there too) when none is left. The caller
// runs it inside its transaction over the table, so the add follows unseen.
int32_t LSNEXTRECNO(int16_t file, std::optional<uint8_t> site = std::nullopt);
// Forgets the numbers this process issued (another data set is in use).
void lsForgetRecNos();

// ---- Document numbers: site x 100,000,000 + centre x 1,000,000 + serial, from
// the series of this station's site, the centre and the numbered table in lsn.
// Draws the next number (given-back ones first when the table reuses them and
// NoReuse is clear); 0 when none could be drawn.
int32_t LSNEXTSERNO(int16_t file, uint8_t centre, uint8_t noReuse = 0);
// Gives Number back to its series as Spare, or with DoNotUse as not usable.
void LSUNNEXTSERNO(int16_t file, int32_t number, uint8_t doNotUse = 0);
// Includes lsn in the transaction being prepared, so that numbers are drawn and
// given back inside it; the file numbers are not used.
void LSPREPARESERNO(int16_t f1 = 0, int16_t f2 = 0, int16_t f3 = 0, int16_t f4 = 0, int16_t f5 = 0, int16_t f6 = 0);
// The Next number of a series (1 when it has none): 0 or the code of opening lsn.
int32_t lsGetSerNo(uint8_t site, uint8_t centre, int16_t file, int32_t& serial);
// Sets the Next number of a series (made when it has none); Spare ranges below
// it become not usable. The transaction's end code, -13 for a serial below 1.
int32_t lsSetSerNo(uint8_t site, uint8_t centre, int16_t file, int32_t serial);
// Adds the range Start to End as Spare (Usable) or not usable, unless it clashes
// with the series' Next number or another range: the end code, -13 when refused.
int32_t lsSetSerNoRange(uint8_t site, uint8_t centre, int16_t file, int32_t start, int32_t end, uint8_t usable);

// ---- Upgrades: the module's member of the upgrade protocol (LSUPGRADE).
// Opcode 3 (an lsn record about to be carried over): the series takes its
// table's current label; Reply 3 when that table is gone. Opcode 6 (after all
// tables): series of relabelled tables are rewritten, those of tables that are
// gone deleted; Reply 1 when that failed or was cancelled. Other opcodes leave
// Reply as it is.
void lsUpgrade(uint8_t opCode, int16_t file, uint8_t& reply);

// ---- The link registry: the relations of any table, reached through the
// owner of the table (by the module map). The holder table is named by its
// file number, a relation by its name; each works on the calling thread's
// record buffer of the holder table. Unknown tables and names give the empty
// answers (kind 0, key 0, blank label, record number 0, false).
// Relation kinds: 1, 2, 5 a fixed donor table; 3, 4 the donor's label in the
// record; 6 a logical type in the record whose values number the donor's records.
// Relation types: 1 child, 2 peer (restricts deleting the donor), 3 clear.
int16_t LSGETRELKEYTYPE(int16_t file, std::string_view name);
// The key of the holder table led by the relation's link fields; 0 when none.
int16_t lsGetRelKey(int16_t file, std::string_view name);
// Kinds 3 and 4: the donor's label; kind 6: a type name; others: nothing.
void LSSETFKFILE(int16_t file, std::string_view name, std::string_view donorFile);
std::string LSGETFKFILE(int16_t file, std::string_view name);
void LSSETFK(int16_t file, std::string_view name, int32_t recNo);
int32_t LSGETFK(int16_t file, std::string_view name);
// Steps HolderFile (0: to the first) through the tables that may hold links to
// File's records; false and 0 after the last (for File below 1: left alone).
bool LSNEXTHOLDERFILE(int16_t file, int16_t& holderFile);
// Steps Name (blank: to the first) through the table's relations in declaration
// order, with the donor of the record in the buffer; false at the end. A donor
// label or type that names no table gives donor table 0 and record number 0.
bool LSGETNEXTFK(int16_t file, std::string& name, uint8_t& relationType, int16_t& donorFile, int32_t& donorRecNo);
bool LSGETNEXTRELNAME(int16_t file, std::string& name, uint8_t& relationType);
// Reads record RecNo of File (opening and closing the table unless FileOpen) and
// gives its donor through Name: 0, or the open's or the read's code (outputs 0).
int32_t LSGETDONOR(int16_t file, int32_t recNo, std::string_view name, int16_t& donorFile, int32_t& donorRecNo,
                   uint8_t fileOpen = 0);

// ---- Holder scans: the records of any table that hold a link to one donor
// record. A session is opened with LSSETHOLDER, walked with LSNEXTHOLDER and
// closed with LSUNSETHOLDER; sessions nest on one thread and are closed in the
// reverse order of opening. Each thread has its own sessions. Holders come one
// relation at a time: the holder tables in the donor's holder-file order, their
// relations in declaration order, the holders in relation-key order.
// Opens a session (restricted to HoldingFile unless 0) and gives its key: 0,
// -12 when the progress monitor cannot start, or the code of a failed suspend.
int32_t LSSETHOLDER(int16_t donorFile, int32_t donorRecNo, int16_t holdingFile, int32_t& sessionKey);
bool LSNEXTHOLDER(int16_t& holderFile, int32_t& holderRecNo, std::string& relationName, uint8_t& relationType,
                  int32_t sessionKey);
void LSUNSETHOLDER(int32_t sessionKey);
// True when a record holds a link to the donor through a relation whose type is
// not skipped (1 child, 2 peer, 3 clear), in HoldingFile or (0) any holder table.
bool LSISHELD(int16_t donorFile, int32_t donorRecNo, uint8_t skipChild, uint8_t skipPeer, uint8_t skipClear,
              int16_t holdingFile = 0);
// Checks each link of the record in HolderFile's buffer: 0 when all are sound,
// else -11 (missing donor), -7 (the donor's table does not list the holder's)
// or the donor's read error, with the link in the outputs. Unless Quiet the user
// is asked about each bad link and may view the holder record.
struct BadLink {
  std::string relationName;
  uint8_t relationType = 0;
  int16_t donorFile = 0;
  int32_t donorRecNo = 0;
};
int32_t lsCheckRelations(int16_t holderFile, int32_t holderRecNo, uint8_t quiet, BadLink* bad = nullptr);

}  // namespace corvane
