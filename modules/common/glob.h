// The settings part of the modules' global blocks, expanded from the settings
// catalogue: a module's block declares CORVANE_SETTING_FIELDS(xx), one field per
// setting, named like the setting and holding its packed value, in setting order.
#pragma once

#include <cstdint>

#include "modules/vd/settings/settings.def"
#include "runtime/core/fixed.h"

namespace corvane::setting_types {
#define CORVANE_SETTING_TYPE_ALIAS(name, number, type) using name = type;
CORVANE_SETTING_TYPES(CORVANE_SETTING_TYPE_ALIAS)
#undef CORVANE_SETTING_TYPE_ALIAS
}  // namespace corvane::setting_types

// Numbers start at 0, texts as blanks, byte values as zero bytes.
#define CORVANE_SETTING_FIELD(module, name, type, code, initial, fill) ::corvane::setting_types::type name{};
#define CORVANE_SETTING_FIELDS(xx) CORVANE_SETTINGS_##xx(CORVANE_SETTING_FIELD)
