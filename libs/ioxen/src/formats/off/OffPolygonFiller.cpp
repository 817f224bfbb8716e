#include "formats/off/OffPolygonFiller.h"

#include <ioxen/EIoxenReturn.h>

namespace Ioxen {

// The mesh core's hole filler is not available yet: a polygon of five or
// more corners cannot be filled, and the reader reports that instead of
// dropping the polygon.
int fillOffPolygon(Facetta::PolyHedronI& /*mesh*/, const std::vector<std::int32_t>& /*ids*/) {
    return eIoxenStepFailed;
}

} // namespace Ioxen
