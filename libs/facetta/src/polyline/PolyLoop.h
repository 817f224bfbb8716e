#pragma once

#include <facetta/PolyLoopI.h>

#include <vector>

namespace Facetta {

class PolyLoop final : public PolyLoopI {
public:
    PolyLoop(PolyHedronI* mesh, int count, const std::int32_t* ids);
    PolyLoop(PolyHedronI* mesh, const std::vector<std::int32_t>& ids);
    ~PolyLoop() override = default;

    int getNumberOfVertices() const override;
    bool getVertexId(int index, std::int32_t& vertexId) const override;
    bool getCoordinatesOfVertex(int index, Numerix::PointT<double, 3>& point) const override;
    bool getVertexIds(std::vector<std::int32_t>& vertexIds) const override;
    bool getNearestVertexToLine(const Numerix::PointT<double, 3>& point, const Numerix::PointT<double, 3>& direction,
                                ResultPointI* result) const override;
    bool getNearestVertex(const Numerix::PointT<double, 3>& point, ResultPointI* result) const override;
    bool getLengthBetween(int indexA, int indexB, bool forward, double& length) const override;
    bool getLength(double& length) const override;
    PolyHedronI* getPolyHedronI() const override;
    bool getCoordinatesOfVertices(std::vector<Numerix::PointT<double, 3>>& points) const override;
    bool leastSquarePlane(Numerix::PointT<double, 3>& normal, Numerix::PointT<double, 3>* centre) const override;
    bool getArea(double& area) const override;
    bool isZeroArea() const override;
    int classifyVertices(std::vector<std::int32_t>& innerVertices,
                         std::vector<std::int32_t>& outerVertices) const override;
    bool findVertex(std::int32_t vertexId, int* index) const override;
    bool findEdge(const std::int32_t* idPair, int* indexPair) const override;
    void setPolyHedronI(PolyHedronI* mesh) override;

private:
    template <typename Measure>
    bool nearest(Measure measure, ResultPointI* result) const;

    std::vector<std::int32_t> m_ids;
    PolyHedronI* m_mesh;
};

} // namespace Facetta
