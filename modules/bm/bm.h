// The Menu System module bm; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The command runner
// Runs a command line (the program, quoted when it holds blanks, then its
// arguments) as a process of its own, never through a shell, with Folder (a
// system path; blank: the system folder) as the process's current folder;
// this process's own current folder never changes. With Wait it waits under
// the monitor "Waiting for <PROGRAM>", looking once a second: a cancel stops
// the program and gives -6 without a message. A program that cannot be
// started gives -12. 0 once it has run (or, without Wait, started). The other
// options (opening a document through its type's program) are not served yet.
int32_t BMRUNCOMMAND(std::string_view command, std::string_view folder, uint8_t option1 = 0, uint8_t option2 = 0,
                     uint8_t wait = 0, std::optional<int32_t> number = std::nullopt, uint8_t option3 = 0);

}  // namespace corvane
