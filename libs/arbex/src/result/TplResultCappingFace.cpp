#include "result/TplResultCappingFace.h"

namespace Arbex {

TplResultCappingFaceI::~TplResultCappingFaceI() = default;
TplResultCappingFace::~TplResultCappingFace() = default;

bool TplResultCappingFace::getDeviation(std::size_t index, Numerix::PointT<double, 3>& position, int& kind,
                                        void*& untyped, int* id, std::pair<double, double>* values) const {
    if (index >= m_deviations.size()) return false;
    const TplCappingDeviationS& d = m_deviations[index];
    position = d.position;
    kind = d.kind;
    untyped = d.untyped;
    if (id) *id = d.id;
    if (values) *values = d.values;
    return true;
}

} // namespace Arbex
