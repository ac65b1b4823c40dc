// Message templates: texts with "@" placeholders filled with typed values. A
// placeholder is "@", a type letter, an optional type name or picture, and a
// closing "@" ("@lDate@", "@u@", "@d5b@"); the k-th placeholder takes the k-th value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/core/fixed_text.h"
#include "runtime/core/queue.h"
#include "runtime/core/value_ref.h"

namespace corvane {

// An entry of a list of packed typed values.
struct GxPackedLType {
  FixedBytes<64> packed;
  int16_t type = 0;
};
using GXPACKEDLTYPEQTYPE = Queue<GxPackedLType>;

// The template with its placeholders filled from Values (at most ten; a value
// not given, or a reference to no variable, is left out). At most 2048 characters.
std::string GXFORMAT(std::string_view templateText, std::span<const ValueRef> values);
template <class... Values>
std::string GXFORMAT(std::string_view templateText, const Values&... values) {
  const ValueRef list[] = {ValueRef(values)..., ValueRef()};
  return GXFORMAT(templateText, std::span<const ValueRef>(list, sizeof...(values)));
}

// Output (its whole length) receives Text with each "@" replaced by the next
// packed value of Values; "..." marks where it had to be cut.
void GXFORMATTYPES(std::string_view text, const GXPACKEDLTYPEQTYPE& values, std::span<char> output, bool shortForm);

}  // namespace corvane
