// The editors of the types on gx's tables: GHeader, GLine and SSClass pick a
// record from a list of the table's records; SSet and MSet tick the bits of
// their class. Each opens as a nested modal window on the caller's thread,
// placed beside the field it came from, and hands back a value only when the
// user accepts one.
#include <fmt/format.h>

#include "modules/gx/tables/gx_tables.h"
#include "modules/gx/types/bit_sets.h"
#include "modules/gx/types/table_reading.h"
#include "modules/gx/types/type_editors.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

struct Choice {
  int32_t recNo = 0;
  std::vector<std::string> columns;
};

std::vector<Choice> headers() {
  std::vector<Choice> rows;
  const GxTableReading reading(kGxhFile);
  if (!reading.ok()) return rows;
  GxTableReading::scan<gxh::Record>(
      kGxhFile, gxh::NameKey, [](const gxh::Record&) { return true; },
      [&](const gxh::Record& r) { rows.push_back({static_cast<int32_t>(r.RecNo), {std::string(r.Name.clipped())}}); });
  return rows;
}

std::vector<Choice> lines() {
  std::vector<Choice> rows;
  {
    const GxTableReading reading(kGxlFile);
    if (!reading.ok()) return rows;
    GxTableReading::scan<gxl::Record>(
        kGxlFile, gxl::HeaderLineKey, [](const gxl::Record&) { return true; }, [&](const gxl::Record& r) {
          rows.push_back({static_cast<int32_t>(r.RecNo), {std::to_string(r.Header), std::to_string(r.Line)}});
        });
  }
  // Each line shows its header's name in place of the header's number.
  for (Choice& row : rows) {
    const int32_t header = static_cast<int32_t>(toNumber(row.columns[0]));
    row.columns[0] = ZVMAKESYMBOLS(kTypeGHeader, header);
  }
  return rows;
}

std::vector<Choice> classes() {
  std::vector<Choice> rows;
  for (auto& [recNo, name] : gxClasses()) rows.push_back({recNo, {std::move(name)}});
  return rows;
}

struct PickerKind {
  std::string_view title;
  std::string_view format;
  std::vector<Choice> (*rows)();
};

PickerKind pickerOf(int16_t type) {
  if (type == kTypeGHeader) return {"Select Generic Header", "200L~Name~@s64@", headers};
  if (type == kTypeGLine) return {"Select Generic Line", "200L~Header~@s64@40R~Line~@s9@", lines};
  return {"Select Set Name", "150L~Set~@s32@", classes};
}

// The record picked from the list, or nothing when the user did not accept one.
std::optional<int32_t> pickRecord(int16_t type, int32_t current, uint8_t viewOnly) {
  const PickerKind kind = pickerOf(type);
  const std::vector<Choice> choices = kind.rows();
  ListQueue shown;
  int selected = 0;
  for (const Choice& choice : choices) {
    shown.rows.push_back(choice.columns);
    if (choice.recNo == current) selected = static_cast<int>(shown.rows.size());
  }

  Window window{std::string(kind.title)};
  const int list = window.add(ControlKind::List, "?List");
  window.control(list).from = &shown;
  window.control(list).format = kind.format;
  window.control(list).selected = selected;
  const int pick = window.add(ControlKind::Button, "?Select", "&Select");
  window.control(pick).disabled = viewOnly != 0 || choices.empty();
  const int cancel = window.add(ControlKind::Button, "?Cancel", viewOnly ? "&Close" : "&Cancel");
  window.open();
  ZVPOSITIONEDITWINDOW();
  window.select(viewOnly ? cancel : list);

  std::optional<int32_t> picked;
  while (window.accept()) {
    if (window.event().code != event::kAccepted) continue;
    if (window.field() == cancel) {
      window.breakLoop();
    } else if (window.field() == pick && !viewOnly) {
      const int row = window.control(list).selected;
      if (row < 1 || row > static_cast<int>(choices.size())) continue;
      picked = choices[static_cast<std::size_t>(row - 1)].recNo;
      window.breakLoop();
    }
  }
  window.close();
  return picked;
}

// One tick box per bit the class defines (SSet: bits 1 to 30 only).
struct Ticks {
  std::vector<GxBit> bits;
  std::vector<std::string> states;  // "1" ticked, "0" not
};

bool isTicked(int16_t type, std::string_view bytes, int32_t bit) {
  return type == kTypeSSet ? GXBITINMASK(bit, GXSSETBITS(bytes)) : GXBITINBIGMASK(bit, GXMSETBITS(bytes));
}

// The set with the ticks applied; the bits the editor did not offer stay as they were.
std::string withTicks(int16_t type, std::string_view bytes, int32_t classNo, const Ticks& ticks) {
  int32_t mask = GXSSETBITS(bytes);
  std::string big = GXMSETBITS(bytes);
  for (std::size_t i = 0; i < ticks.bits.size(); ++i) {
    const int32_t bit = ticks.bits[i].bit;
    const bool on = ticks.states[i] == "1";
    mask = on ? GXSETBITINMASK(bit, mask) : GXCLEARBITINMASK(bit, mask);
    big = on ? GXSETBITINBIGMASK(bit, big) : GXCLEARBITINBIGMASK(bit, big);
  }
  return type == kTypeSSet ? GXMAKESSET(classNo, mask) : GXMAKEMSET(classNo, big);
}

// The tick editor of a set whose class is ClassNo; the new set when accepted.
std::optional<std::string> tickSet(int16_t type, std::string_view bytes, int32_t classNo, std::string_view title,
                                   uint8_t viewOnly) {
  const std::string className = gxClassName(classNo).value_or(std::string());
  Ticks ticks;
  const int32_t offered = type == kTypeSSet ? 30 : kBigMaskBits;
  for (GxBit& bit : gxClassBits(className).value_or(std::vector<GxBit>{}))
    if (bit.bit <= offered) ticks.bits.push_back(std::move(bit));
  ticks.states.reserve(ticks.bits.size());
  for (const GxBit& bit : ticks.bits) ticks.states.emplace_back(isTicked(type, bytes, bit.bit) ? "1" : "0");

  const std::string name(clip(ZVTYPENAME(type)));
  Window window("Edit " + name);
  window.add(ControlKind::Prompt, "?Prompt", std::string(clip(title.empty() ? name : title)) + ":");
  window.add(ControlKind::String, "?Class", className);
  for (std::size_t i = 0; i < ticks.bits.size(); ++i) {
    const int check = window.bind(ControlKind::Check, fmt::format("?Bit{}", ticks.bits[i].bit), ticks.states[i],
                                  ticks.bits[i].name);
    window.control(check).readOnly = viewOnly != 0;
  }
  const int ok = window.add(ControlKind::Button, "?OK", "&OK");
  window.control(ok).disabled = viewOnly != 0;
  const int cancel = window.add(ControlKind::Button, "?Cancel", viewOnly ? "&Close" : "&Cancel");
  window.open();
  ZVPOSITIONEDITWINDOW();
  window.select(viewOnly ? cancel : ok);

  std::optional<std::string> accepted;
  while (window.accept()) {
    if (window.event().code != event::kAccepted) continue;
    if (window.field() == cancel) {
      window.breakLoop();
    } else if (window.field() == ok && !viewOnly) {
      accepted = withTicks(type, bytes, classNo, ticks);
      window.breakLoop();
    }
  }
  window.close();
  return accepted;
}

}  // namespace

uint8_t gxTableTypeEdit(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly) {
  if (type == kTypeGHeader || type == kTypeGLine || type == kTypeSSClass) {
    const std::optional<int32_t> picked = pickRecord(type, static_cast<int32_t>(value.real()), viewOnly);
    if (!picked) return false;
    value.setInteger(*picked);
  } else {
    const std::string bytes(value.storage());
    int32_t classNo = GXSSETCLASS(bytes);
    // A set without a class gets one from the class picker first.
    if (bytes.find_first_not_of('\0') == std::string::npos || classNo == 0) {
      if (viewOnly) return false;
      const std::optional<int32_t> picked = pickRecord(kTypeSSClass, 0, 0);
      if (!picked) return false;
      classNo = *picked;
    }
    const std::optional<std::string> set = tickSet(type, bytes, classNo, title, viewOnly);
    if (!set) return false;
    value.setText(*set);
  }
  ZVFORMAT(type, value, text, 0);
  return true;
}

}  // namespace corvane
