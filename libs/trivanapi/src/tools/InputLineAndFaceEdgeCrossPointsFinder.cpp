#include <trivanapi/InputLineAndFaceEdgeCrossPointsFinderI.h>

#include "tools/CrossPointSearch.h"

#include <new>

namespace TrivanApi {

namespace {

class InputLineAndFaceEdgeCrossPointsFinder final : public InputLineAndFaceEdgeCrossPointsFinderI {
public:
    TvApiReturn find(const std::vector<std::int32_t>& faceIds,
                     const std::vector<Numerix::PointT<double, 3>>& linePoints,
                     const Numerix::PointT<double, 3>& direction, double tolerance,
                     std::vector<CrossPoint>& crossPoints, const Vectora::GeometricI* plane) override
    {
        if (m_mesh == nullptr)
            return -94;
        return searchCrossPoints(*m_mesh, faceIds, linePoints, direction, tolerance, crossPoints, plane);
    }

    void setPolyHedron(Facetta::PolyHedronI* mesh) override { m_mesh = mesh; }

private:
    Facetta::PolyHedronI* m_mesh = nullptr;
};

} // namespace

InputLineAndFaceEdgeCrossPointsFinderI* InputLineAndFaceEdgeCrossPointsFinderI::createCrossPointsFinder()
{
    return new (std::nothrow) InputLineAndFaceEdgeCrossPointsFinder();
}

} // namespace TrivanApi
