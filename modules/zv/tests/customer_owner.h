// A stand-in owner of the customer types for the entry points' tests: module cs
// replaced, for a test's lifetime, by an object that knows a few customers by
// record number (a name and a code), counts the display texts it is asked for,
// reads customers back by name, and edits a customer in a window of its own.
#pragma once

#include <fmt/format.h>

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane::testing {

class CustomerOwner : public Module {
 public:
  CustomerOwner() : Module("cs"), substitute_(moduleIndex("cs"), *this) {}

  struct Customer {
    std::string name;
    std::string code;
  };
  std::map<int32_t, Customer> customers{{12, {"Acme Engineering", "ACME01"}}, {13, {"Brixton Tools", "BT"}}};
  std::atomic<int> infoCalls{0};
  // What each deformat received: the text and the value it started from.
  std::vector<std::pair<std::string, double>> parsed;
  // The editor: what it was opened with, and the thread it ran on.
  std::string editTitle;
  uint8_t editViewOnly = 0;
  int32_t editContext = 0;
  std::string editValue;  // the value the editor received, as text
  std::size_t editValueSize = 0;
  int editThread = 0;

  uint8_t GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) override {
    if (type != kTypeCustomer) return Module::GETINFO(type, value, text, info);
    ++infoCalls;
    const auto recNo = static_cast<int32_t>(value.real());
    const auto found = customers.find(recNo);
    if (found == customers.end()) {
      if (text) *text = fmt::format("?[{}]?", recNo);
      return false;
    }
    if (text) *text = found->second.name;
    if (info) *info = found->second.code;
    return true;
  }

  uint8_t DEFORMAT(int16_t type, std::string& text, ValueRef value) override {
    if (type != kTypeCustomer) return Module::DEFORMAT(type, text, value);
    parsed.emplace_back(text, value.real());
    for (const auto& [recNo, customer] : customers) {
      if (equalsFolded(clip(text), customer.name)) {
        value.setInteger(recNo);
        return true;
      }
    }
    ZVDEFORMATERROR(type, text, "Unknown customer");
    value.setInteger(0);
    return false;
  }

  // A window with an entry for the record number: OK accepts it, Cancel not.
  uint8_t EDIT(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly,
               int32_t context) override {
    if (type != kTypeCustomer) return Module::EDIT(type, value, text, title, viewOnly, context);
    editTitle = title;
    editViewOnly = viewOnly;
    editContext = context;
    editValue = value.text();
    editValueSize = value.size();
    editThread = threadNumber();
    std::string typed = value.text();
    Window window("Select Customer");
    window.bind(ControlKind::Entry, "?Pick", typed);
    window.add(ControlKind::Button, "?OK", "OK");
    window.add(ControlKind::Button, "?Cancel", "Cancel");
    window.open();
    ZVPOSITIONEDITWINDOW();
    uint8_t accepted = false;
    while (window.accept()) {
      if (window.event().code != event::kAccepted) continue;
      if (window.field() == window.number("?OK") && !viewOnly) {
        value.setInteger(static_cast<int64_t>(toNumber(typed)));
        ZVFORMAT(type, value, text, 0);
        accepted = true;
        window.breakLoop();
      } else if (window.field() == window.number("?Cancel")) {
        window.breakLoop();
      }
    }
    window.close();
    return accepted;
  }

 private:
  ModuleSubstitute substitute_;
};

}  // namespace corvane::testing
