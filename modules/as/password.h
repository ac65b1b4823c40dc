// The stored form of a password: a salted, slow one-way hash (Argon2id) that
// log-in checks a typed password against; the clear password is never kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// The longest stored form; asu:Password holds this many characters.
inline constexpr std::size_t kPasswordStoredSize = 128;

// The stored form of a password, taken without trailing blanks; a fresh salt
// each time, so two calls give two different texts. Empty when the hash could
// not be made (no memory for it).
std::string ASPASSWORDENCODE(std::string_view password);
// True when the password (taken without trailing blanks) is the one whose
// stored form is given; false for a stored form that is blank or malformed.
bool ASPASSWORDVERIFY(std::string_view password, std::string_view stored);

}  // namespace corvane
