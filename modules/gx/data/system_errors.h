// Names of system error codes: the calling thread's last operating-system error as text.
#pragma once

#include <string>

namespace corvane {

// The name and text of this thread's last system error ("ENOENT No such file or
// directory"); "ERROR CODE " and the number for a code without a name.
std::string GXGETAPIERROR();

}  // namespace corvane
