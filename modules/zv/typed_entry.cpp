// Reading and editing typed values: what the entry points do alike for every
// type before its owner's parser or editor takes over. Typed text may name a
// record by its table ("mch/12") or a value by an equivalent type ("Str/bolt"),
// and a long name's code is left out; an editor opened on a protected selection
// asks first, and is placed beside the control it came from.
#include <cstring>
#include <mutex>

#include <fmt/format.h>

#include "modules/zv/glob.h"
#include "modules/gx/gx.h"
#include "modules/zf/zf.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

constexpr std::size_t kTitleSize = 64;
constexpr std::size_t kWordSize = 16;
constexpr std::size_t kBlankReportSize = 64;
constexpr int32_t kErrorNotBlank = 33;   // the two codes whose blank text reads "cannot be blank"
constexpr int32_t kErrorBlankKey = 35;

// The focus rectangle of the last edit; one for the station.
std::mutex originLock;
FocusRect editOrigin;

// Cuts a long name's code (from the start marker to the end marker) out of Text.
void removeLongName(std::string& text) {
  if (!zvLongNamesOn()) return;
  const std::string start = GXDEQUOTE(zv_glob.zvLongNameStart.view());
  const std::size_t at = start.empty() ? std::string::npos : text.find(start);
  if (at == std::string::npos) return;
  const std::string end = GXDEQUOTE(zv_glob.zvLongNameEnd.view());
  const std::size_t clipped = clip(text).size();
  std::size_t after = clipped;
  if (!end.empty()) {
    const std::size_t found = text.find(end, at + start.size());
    if (found != std::string::npos) after = found + end.size();
  }
  const std::string rest = after < clipped ? text.substr(after, clipped - after) : std::string();
  text = at == 0 && rest.empty() ? std::string() : text.substr(0, at) + rest;
}

// The forms every keyed type of size 4 takes before its owner sees the text. A
// record of the key file named by label or file number: its number, else 0.
int32_t namedRecord(int16_t type, std::string& text) {
  const int16_t file = zvKeyFileOfType(type);
  if (file == 0 || ZVTYPESIZE(type) != 4) return 0;
  const std::string word = std::string(utf8Cut(GXWORDOF(text, 1, ",/"), kWordSize));
  const std::string_view first = clip(clipLeading(word));
  const std::string label = ZFLABEL(file);
  if ((isNumeric(first) && toNumber(first) == file) || (!clip(label).empty() && equalsFolded(first, clip(label)))) {
    const auto recNo = static_cast<int32_t>(wholeNumberBits(toNumber(GXWORDOF(text, 2, ",/"))));
    return recNo != 0 && ZFRECORDEXISTS(file, recNo) ? recNo : 0;
  }
  // "Type/text" of an equivalent type: the owner reads the text alone.
  const int16_t named = ZVTYPENUMBER(first);
  if (named != 0 && ZVTYPEEQUIVALENT(named, type)) {
    std::size_t cut = text.find('/');
    if (cut == std::string::npos) cut = text.find(',');
    if (cut != std::string::npos && !GXISEMPTY(std::string_view(text).substr(cut + 1))) text.erase(0, cut + 1);
  }
  return 0;
}

bool isKeyed(int16_t type) { return zvKeyFileOfType(type) != 0; }

// The protected-selection gate, the focus and the long name, then the editor.
template <class MakeEmpty, class Dispatch>
uint8_t edit(std::string& text, std::string_view givenTitle, uint8_t viewOnly, MakeEmpty makeEmpty,
             Dispatch dispatch) {
  std::string title(utf8Cut(givenTitle, kTitleSize));
  const auto retitle = [&](std::string_view addition) {
    title = std::string(utf8Cut(std::string(clip(title)).append(addition), kTitleSize));
  };
  if (viewOnly && !zv_glob.zvAllowDrillThrough) {
    GXMESSAGE("You are not allowed to view the detail of a protected selection.\n"
              "See your supervisor if you need to be able to do this.");
    return false;
  }
  if (viewOnly && zv_glob.zvAllowChanges) {
    switch (GXCONFIRMCANCEL("You have pressed the ellipsis on a protected selection.\n\n"
                            "Do you want to view the current selection or change it or clear it?\n\n"
                            "Press YES to view the current selection details\n"
                            "Press NO to change the selection\n"
                            "Press CANCEL to clear it then change it",
                            "View Selection Details?")) {
      case 1: break;
      case 2:
        retitle(" [Allow Changes]");
        viewOnly = false;
        break;
      default:
        retitle(" [Cleared and Allow Changes]");
        viewOnly = false;
        makeEmpty();
        text.clear();
    }
  }
  {
    const std::lock_guard hold(originLock);
    editOrigin = GXGETFOCUS();
  }
  removeLongName(text);
  return dispatch(std::string_view(title), viewOnly);
}

}  // namespace

// ---- Reading typed text

uint8_t ZVDEFORMAT(int16_t type, std::string& text, ValueRef value) {
  if (const int32_t recNo = namedRecord(type, text); recNo != 0) {
    value.setInteger(recNo);
    ZVFORMAT(type, value, text, 0);
    return true;
  }
  removeLongName(text);
  return zvLTypeDeformat(type, text, value);
}

uint8_t ZVPACKEDDEFORMAT(int16_t type, std::string& text, std::span<char> packed) {
  if (const int32_t recNo = namedRecord(type, text); recNo != 0) {
    ZVPACK(type, recNo, packed);
    ZVPACKEDFORMAT(type, packed, text, 0);
    return true;
  }
  removeLongName(text);
  return zvPackedDeformat(type, text, packed);
}

uint8_t ZVDEFORMATINCONTEXT(int16_t type, std::string& text, ValueRef value, int32_t context) {
  const int16_t size = ZVTYPESIZE(type);
  if (context != 0 && isKeyed(type)) {
    if (size == 4) {
      if (wholeNumberBits(value.real()) == 0) value.setInteger(context);
    } else if (size >= 5 && size <= 256 && value.storage().size() >= sizeof context &&
               bytesAsNumber<int32_t>(value.storage(), 0) == 0) {
      std::string bytes(value.storage());
      std::memcpy(bytes.data(), &context, sizeof context);
      value.setText(bytes);
    }
  }
  return ZVDEFORMAT(type, text, value);
}

uint8_t ZVPACKEDDEFORMATINCONTEXT(int16_t type, std::string& text, std::span<char> packed, int32_t context) {
  if (context != 0 && isKeyed(type) && ZVTYPESIZE(type) >= 4 && packed.size() >= sizeof context &&
      bytesAsNumber<int32_t>(std::string_view(packed.data(), packed.size()), 0) == 0)
    std::memcpy(packed.data(), &context, sizeof context);
  return ZVPACKEDDEFORMAT(type, text, packed);
}

void ZVDEFORMATERROR(int16_t type, std::string_view text, std::string_view reason) {
  // The window model has no sound: the beep that goes first is left out.
  if (zv_thred().silentDeformat) return;
  const std::string name = ZVTYPENAME(type);
  const std::string_view failed = clip(text);
  const std::string_view given = clip(reason);
  std::string message;
  if (isNumeric(given)) {
    const auto code = static_cast<int32_t>(toNumber(given));
    const std::string shown = (code == kErrorNotBlank || code == kErrorBlankKey) && failed.empty()
                                  ? "A " + upper(clip(name)) + " cannot be blank"
                                  : std::string(utf8Cut(failed, kBlankReportSize));
    message = fmt::format("ERROR:{} {}\n  [{}]", clip(clipLeading(given)), clip(GXERROR(code)), shown);
  } else {
    message = fmt::format("ERROR:{}\n  [{}]", given, failed);
  }
  GXMESSAGE(message, std::string(clip(name)) + " Format Error");
}

// ---- Editing

uint8_t ZVEDIT(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
               int32_t context) {
  return edit(
      text, title, viewOnly, [&] { ZVMAKEEMPTY(type, value); },
      [&](std::string_view shownTitle, uint8_t protect) {
        return zvLTypeEdit(type, value, text, shownTitle, protect, context);
      });
}

uint8_t ZVPACKEDEDIT(int16_t type, std::span<char> packed, std::string& text, std::string_view title,
                     uint8_t viewOnly, int32_t context) {
  return edit(
      text, title, viewOnly, [&] { ZVPACKEDMAKEEMPTY(type, packed); },
      [&](std::string_view shownTitle, uint8_t protect) {
        return zvLTyePackedEdit(type, packed, text, shownTitle, protect, context);
      });
}

void ZVPOSITIONEDITWINDOW() {
  if (!zv_glob.zvDockEditWindows) return;
  const Window* window = topWindow();
  if (!window || window->maximised) return;
  GXPOSITIONWINDOW(zvEditOrigin());
}

FocusRect zvEditOrigin() {
  const std::lock_guard hold(originLock);
  return editOrigin;
}

}  // namespace corvane
