// A published screen for the protocol's tests and its fuzz target: one window
// with a control of each kind that messages aim at, and a window that waits
// behind the dialog it opened.
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/ui.h"

namespace corvane::web {

inline ControlState control(int number, std::string kind, int parent = 0) {
  ControlState state;
  state.number = number;
  state.kind = std::move(kind);
  state.parent = parent;
  return state;
}

// Window 5 on thread 3 with one control of each kind the messages aim at;
// window 6 on thread 4 waits behind window 7, the dialog it opened.
inline std::vector<WindowState> publishedWindows() {
  WindowState form;
  form.id = 5;
  form.thread = 3;
  form.controls = {control(1, "entry"), control(2, "check"), control(3, "option"), control(4, "radio", 3),
                   control(5, "list"),  control(6, "button"), control(7, "sheet"), control(8, "tab", 7),
                   control(9, "tab", 7), control(10, "entry"), control(11, "button"), control(12, "prompt")};
  form.controls[3].value = "S";
  form.controls[4].rowCount = 40;
  form.controls[9].readOnly = true;
  form.controls[10].disabled = true;
  WindowState behind;
  behind.id = 6;
  behind.thread = 4;
  behind.controls = {control(1, "button")};
  WindowState dialog = behind;
  dialog.id = 7;
  return {form, behind, dialog};
}

}  // namespace corvane::web
