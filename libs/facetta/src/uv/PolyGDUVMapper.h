#pragma once

#include <facetta/PolyGDUVMapperI.h>

#include <vectora/GeoPlaneI.h>

#include <memory>

namespace Facetta {

class PolyGDUVMapper final : public PolyGDUVMapperI {
public:
    PolyGDUVMapper() = default;
    ~PolyGDUVMapper() override = default;

    void setPolyHedron(const SubPolyS& region) override;
    void setPolyHedron(PolyHedronI& mesh) override;
    bool setTolerance(double tolerance) override;
    bool setMaxIteration(int count) override;
    bool setPlane(const Vectora::GeoPlaneI& plane) override;
    ResultUVMappingI* execute() override;

    // Solves of the last run (0 when no Laplacian was needed); for tests.
    int lastSolveCount() const { return m_lastSolves; }

private:
    SubPolyS m_target;
    bool m_isRegion = false;
    std::unique_ptr<Vectora::GeoPlaneI> m_plane;
    double m_tolerance = 0.01;
    int m_maxIteration = 30;
    int m_lastSolves = 0;
};

} // namespace Facetta
