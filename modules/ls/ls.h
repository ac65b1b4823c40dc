// The Links and Serial Numbers module ls; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace corvane
