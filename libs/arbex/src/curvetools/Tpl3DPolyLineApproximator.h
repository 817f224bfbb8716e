#pragma once

#include <arbex/Tpl3DPolyLineApproximatorI.h>

namespace Arbex {

class Tpl3DPolyLineApproximator final : public Tpl3DPolyLineApproximatorI {
public:
    bool setMaximumPasses(std::uint64_t passes) override;
    bool setTolerance(double tolerance) override;

    int approximateUVSegment(const Numerix::PointT<double, 2>& start, const Numerix::PointT<double, 2>& end,
                             const Vectora::GeoSurfaceFunctionI& surface,
                             std::vector<Numerix::PointT<double, 3>>& points,
                             std::vector<Numerix::PointT<double, 3>>* uvPoints) const override;
    int approximateBoundary(const TplBoundaryI& boundary, const TplFaceI& face,
                            std::vector<Numerix::PointT<double, 3>>& points,
                            std::vector<Numerix::PointT<double, 3>>* uvPoints, bool followSense) const override;
    int approximateEdge(const TplEdgeI& edge, const Vectora::GeoSurfaceFunctionI& surface,
                        std::vector<Numerix::PointT<double, 3>>& points,
                        std::vector<Numerix::PointT<double, 3>>* uvPoints, bool followSense) const override;
    int approximateEdge(const TplEdgeI& edge, const Vectora::GeoSurfaceFunctionI& surface,
                        Facetta::PolyLineI& polyline, Facetta::PolyLineI* uvPolyline, bool followSense) const override;
    int approximatePolyLine(const Facetta::PolyLineI& uvInput, const Vectora::GeoSurfaceFunctionI& surface,
                            std::vector<Numerix::PointT<double, 3>>& points,
                            std::vector<Numerix::PointT<double, 3>>* uvPoints) const override;
    int approximatePolyLine(const Facetta::PolyLineI& uvInput, const Vectora::GeoSurfaceFunctionI& surface,
                            Facetta::PolyLineI& polyline, Facetta::PolyLineI* uvPolyline) const override;

private:
    std::uint64_t m_maxPasses = 100;
    double m_tolerance = 0.01;
};

} // namespace Arbex
