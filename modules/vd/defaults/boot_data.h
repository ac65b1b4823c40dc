// Inside the default system: reading records from the boot data set and writing
// them into the live one, shared by the reset of a default and the start-up
// repair of the system values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The image of one record of some table: its fixed part and its memos.
struct VdRecordImage {
  int16_t file = 0;
  std::vector<std::byte> record;
  std::vector<std::byte> memos;
};
// Copies the buffer of the table into Image, or Image into the buffer.
void vdTakeImage(int16_t file, VdRecordImage& image);
void vdPutImage(const VdRecordImage& image);

// Reads the boot data set's vds record of the setting into Image: 0 or the
// error code, reported with the texts of Caller ("vdResetToBoot").
int32_t vdReadBootDefault(std::string_view name, VdRecordImage& image, std::string_view caller);
// A record a default's value names, when the live data set lacks it: read from
// the boot data set (0 with Found false when the value names no record or the
// live record exists).
int32_t vdReadBootReference(const VdRecordImage& defaultImage, VdRecordImage& reference, bool& found);
// Inside a transaction that includes the record's table and vds: adds the boot
// record under its own number, or, when it would duplicate a live record in a
// unique key, points the setting's vds record at that live record. Answers 0 or
// the error code; Repointed is set when the setting's value changed.
int32_t vdPlaceBootReference(const VdRecordImage& reference, std::string_view name, bool& repointed,
                             std::string_view caller);
// The next record number of a table: one above the highest in use.
int32_t vdNextRecNo(int16_t file);
// The value of the vds record in the buffer stored into the setting's field.
void vdStoreRecordValue();

}  // namespace corvane
