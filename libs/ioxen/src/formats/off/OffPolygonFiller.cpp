#include "formats/off/OffPolygonFiller.h"

#include <memory>

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <ioxen/EIoxenReturn.h>

namespace Ioxen {

int fillOffPolygon(Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& ids) {
    std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(&mesh, ids));
    if (!loop) return eIoxenNotCreated;
    return Facetta::PolyHedronOperator::fillHole(&mesh, loop.get(), true, false, false, nullptr, 1.0);
}

} // namespace Ioxen
