#include "text/CLocale.h"

namespace Ioxen {

locale_t cLocale() {
    // Made once and kept for the life of the process.
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace Ioxen
