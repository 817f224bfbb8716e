#pragma once

#include <facetta/PolyHedronPolisherI.h>
#include <facetta/SubPolyS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class FACETTA_EXPORT PolyHedronPolisher final : public PolyHedronPolisherI {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Point3 = Numerix::PointT<double, 3>;

    PolyHedronPolisher() = default;
    ~PolyHedronPolisher() override;

    bool setTargetPolygon(const SubPolyS& region) override;
    bool setTargetPolygon(PolyHedronI* mesh) override;
    bool setFittingVertices(const std::vector<long>& vertexIds) override;
    bool setPolishMode() override;
    bool setBoundary(const std::vector<Point3>& points, const Point3& direction) override;
    bool setFittingTolerance(double tolerance) override;
    bool setGridNumber(int gridNumber) override;
    bool setRBFParameter(double parameter) override;
    bool setWeightE3(double weight) override;
    void setStrength(int strength) override;
    void setBoundaryBlending(bool blending) override;
    void setFixBoundaryVertices(bool fix) override;
    void setInsideOnly(bool insideOnly) override;
    int execute(ProgressManagerI* progress, SandBox* box) override;

    // Crossing rule with half-open edges: inside when an odd number of edges
    // (the closing one included) cross the ray from (u, v) towards +u.
    static bool isInside(const std::vector<Point2>& polygon, double u, double v);
    // Distance to the nearest polygon point or edge (closing one included);
    // 1e10 for an empty polygon.
    static double distanceToPolygon(const std::vector<Point2>& polygon, double u, double v);

    double weightE3() const { return m_dWgtE3; }
    const std::vector<Point2>& boundaryPolygon() const { return m_boundaryPolygon; }

private:
    int executePlaneMode(ProgressManagerI* progress, SandBox* box);
    int executePolishMode(ProgressManagerI* progress);

    SubPolyS m_target;
    std::vector<long> m_fittingVertices;
    bool m_subMeshTarget = false;
    bool m_fixBoundaryVertices = true;
    bool m_insideOnly = true;
    double m_fittingTolerance = 0.1;
    int m_gridNumber = 30;
    double m_rbfParameter = 0.1;
    double m_dWgtE3 = 10000.0;
    int m_nStrength = 0;
    std::vector<Point3> m_boundaryPoints;
    std::vector<Point2> m_boundaryPolygon;
    Point3 m_boundaryDirection{0.0, 0.0, 0.0};
    bool m_boundaryBlending = false;
    bool m_polishMode = false;
};

} // namespace Facetta
