// Password hashing through libsodium's Argon2id string form.
#include "modules/as/password.h"

#include <sodium.h>

#include <array>


namespace corvane {
namespace {

static_assert(crypto_pwhash_STRBYTES <= kPasswordStoredSize, "the stored form fits asu:Password");

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace

std::string ASPASSWORDENCODE(std::string_view password) {
  if (!sodiumReady()) return {};
  const std::string_view text = withoutTrailingBlanks(password);
  std::array<char, crypto_pwhash_STRBYTES> stored{};
  if (crypto_pwhash_str(stored.data(), text.data(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return std::string(stored.data());
}

bool ASPASSWORDVERIFY(std::string_view password, std::string_view stored) {
  if (!sodiumReady()) return false;
  // The stored form comes from a fixed-width field: blanks pad it, and the
  // verifier needs it NUL-terminated.
  const std::string hash(withoutTrailingBlanks(stored.substr(0, stored.find('\0'))));
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  const std::string_view text = withoutTrailingBlanks(password);
  return crypto_pwhash_str_verify(hash.c_str(), text.data(), text.size()) == 0;
}

}  // namespace corvane
