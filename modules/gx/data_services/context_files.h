// Context files: the INI-form settings files of the station ("corvane.set"), of
// the data set ("system.set") and a few private ones, read and written through
// one cache of four files. Values are looked up by section and key, both
// without regard to case.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// ---- Reading and writing values
// The value of Key in Section of File, without surrounding blanks: the default
// (without trailing blanks) when the key is missing, an empty text when the key
// has an empty value or the file cannot be read.
std::string GXGETINI(std::string_view section, std::string_view key, std::string_view defaultValue,
                     std::string_view file);
// Sets Key in Section of File to Value, adding the section and the key where
// missing; no value removes the key. The whole read-modify-write runs under the
// file's lock file, so stations that change one file in turn keep each other's
// keys, and the file is replaced whole, so a crash leaves the old or the new file.
// Failures are reported on the INI error report, not returned.
void GXPUTINI(std::string_view section, std::string_view key, std::optional<std::string_view> value,
              std::string_view file);

// ---- The INI error report and the busy question
// Until the window model arrives, the INI error window writes its title and text
// to the station's log; the reports are kept here for tests.
struct IniErrorReport {
  std::string title;  // "<command>: INI Error"
  std::string text;   // "<procedure>: <message>\n\nError: <code or error text>"
};
std::optional<IniErrorReport> lastIniError();
void clearIniErrors();

// Asked after ten seconds of waiting for a file that another station is
// writing; true goes on waiting. With no screen to ask on, nobody can answer
// and the wait gives up (the open answers 5, access denied).
using IniBusyQuestion = std::function<bool(std::string_view fileName)>;
void setIniBusyQuestion(IniBusyQuestion question);

// Reports a failure of the cache or of the registry values: Procedure, Message
// and the code (with SystemError, the system's text for the errno Code).
// Answers the code, or 1 for code 0.
int32_t gxINIError(int32_t code, std::string_view procedure, std::string_view message, bool systemError = false);

// ---- Internal procedures of the cache, open to the module's tests
// The full name the cache uses for Name: names that begin with a letter or "."
// are taken from the start directory (the current directory at first use).
std::string gxINIFullName(std::string_view name);
// Forgets every cached file (the module's load state).
void gxINIResetCache();
// Loads of the file's bytes that the cache made; for tests of the cache rules.
int64_t gxINIReadCount();

}  // namespace corvane
