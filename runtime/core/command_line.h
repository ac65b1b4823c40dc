// The program's command line, kept for the subsystems that read its switches.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Keeps the arguments the program was started with (without the program name).
void setCommandLine(std::span<const std::string> args);
const std::vector<std::string>& commandLine();
// The main program's own path as it was started (word 0 of its command line);
// empty in a process that did not record one.
void setProgramPath(std::string_view path);
std::string programPath();

// The value of a switch as the system writes them: "/fast" answers "1" when given,
// "name=" answers the text after "="; names compare without regard to case.
// An absent switch answers an empty text.
std::string commandSwitch(std::string_view name);

}  // namespace corvane
