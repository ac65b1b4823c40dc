// The editor of every plain type of gx: "Edit <type name>", a typed entry with
// OK and Cancel, opened as a nested modal window on the caller's thread and
// placed beside the field it came from. Path and folder names add a folder list
// in place of a host file dialog.
#include <memory>

#include "modules/gx/gx.h"
#include "modules/gx/types/type_editors.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

constexpr std::string_view kFolderFormat = "160L~Name~@s64@50L~Kind~@s8@";
constexpr int kFolderRows = 8;

bool isPathType(int16_t type) { return type == kTypePathNam || type == kTypeDirNam; }

// The folder controls of a path editor and what they do.
class FolderPicker {
 public:
  FolderPicker(Window& window, int16_t type, std::string_view start) : folders_(type == kTypePathNam, start) {
    where_ = window.add(ControlKind::String, "?Where", folders_.where());
    list_ = window.add(ControlKind::List, "?Folder");
    window.control(list_).from = &shown_;
    window.control(list_).format = kFolderFormat;
    window.control(list_).visibleRows = kFolderRows;
    up_ = window.add(ControlKind::Button, "?Up", "&Up");
    refresh(window);
  }
  // Takes the list's and the Up button's events; true when it took the event.
  bool take(Window& window, std::string& typed, int16_t type) {
    const Event& e = window.event();
    if (e.code == event::kNewSelection && e.control == list_) {
      // A folder name takes the folder entered, a path name the file picked.
      const std::optional<std::string> picked = folders_.pick(window.control(list_).selected);
      if (picked && (folders_.where() == *picked) == (type == kTypeDirNam)) typed = *picked;
    } else if (e.code == event::kAccepted && e.control == up_) {
      folders_.up();
    } else {
      return false;
    }
    refresh(window);
    return true;
  }

 private:
  void refresh(Window& window) {
    shown_ = folders_.rows();
    window.control(list_).selected = 0;
    window.control(list_).firstRow = 1;
    window.control(where_).text = folders_.where();
  }

  FolderList folders_;
  ListQueue shown_;
  int where_ = 0, list_ = 0, up_ = 0;
};

// Reads Typed as the type reads it into a value of the kind Value holds, and
// hands it to Value only when valid; a refused text is reported and Value kept.
bool readInto(int16_t type, std::string typed, ValueRef value) {
  if (value.isNumber()) {
    double read = 0;
    if (!gxPlainDeformat(type, typed, read)) return false;
    value.setReal(read);
  } else {
    std::string read;
    if (!gxPlainDeformat(type, typed, read)) return false;
    value.setText(read);
  }
  return true;
}

}  // namespace

uint8_t gxPlainEdit(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly) {
  const std::string name(clip(ZVTYPENAME(type)));
  std::string typed;
  gxPlainGetInfo(type, value, &typed, nullptr);

  Window window("Edit " + name);
  window.add(ControlKind::Prompt, "?Prompt", std::string(clip(title.empty() ? name : title)) + ":");
  const int entry = window.bind(ControlKind::Entry, "?Value", typed);
  window.control(entry).readOnly = viewOnly != 0;
  std::unique_ptr<FolderPicker> folders;
  if (isPathType(type) && !viewOnly) folders = std::make_unique<FolderPicker>(window, type, typed);
  const int ok = window.add(ControlKind::Button, "?OK", "&OK");
  window.control(ok).disabled = viewOnly != 0;
  const int cancel = window.add(ControlKind::Button, "?Cancel", viewOnly ? "&Close" : "&Cancel");
  window.open();
  ZVPOSITIONEDITWINDOW();
  window.select(viewOnly ? cancel : entry);

  uint8_t accepted = false;
  while (window.accept()) {
    if (folders && folders->take(window, typed, type)) continue;
    if (window.event().code != event::kAccepted) continue;
    if (window.field() == cancel) {
      window.breakLoop();
    } else if (window.field() == ok && !viewOnly) {
      // A path editor hands back only what lies inside the folders it may show.
      if (folders && !GXISEMPTY(typed) && !gxConfinedPath(typed, gxEditorRoots())) {
        ZVDEFORMATERROR(type, typed, "Not inside the installation folder or the station folder");
        window.select(entry);
        continue;
      }
      if (!readInto(type, typed, value)) {
        window.select(entry);
        continue;
      }
      ZVFORMAT(type, value, text, 0);
      accepted = true;
      window.breakLoop();
    }
  }
  window.close();
  return accepted;
}

}  // namespace corvane
