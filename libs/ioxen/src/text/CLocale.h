#pragma once

#include <locale.h>

namespace Ioxen {

// The "C" locale, for reading and writing numbers whatever the process locale.
locale_t cLocale();

} // namespace Ioxen
