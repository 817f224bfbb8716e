#include <facetta/PointColorBlenderI.h>

#include "measure/PolyPointColorBlender.h"

#include <new>

namespace Facetta {

PointColorBlenderI* PointColorBlenderI::createPointColorBlender() {
    return new (std::nothrow) PolyPointColorBlender();
}

} // namespace Facetta
