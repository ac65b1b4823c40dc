// The sounds-like key: a 32-character phonetic key that is the same for names
// that sound alike or differ only in word order, spelling of common sounds,
// punctuation or filler words.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

std::string GXSOUNDSLIKE(std::string_view text);

}  // namespace corvane
