#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

class ResultPointI;

namespace Facetta {

class PolyHedronI;

// A closed ring of vertex ids of one mesh (the first id is not repeated). The
// loop reads coordinates and adjacency from the mesh, which it does not own.
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyLoopI {
public:
    virtual ~PolyLoopI() = default;
    virtual int getNumberOfVertices() const = 0;
    virtual bool getVertexId(int index, std::int32_t& vertexId) const = 0;
    virtual bool getCoordinatesOfVertex(int index, Numerix::PointT<double, 3>& point) const = 0;
    virtual bool getVertexIds(std::vector<std::int32_t>& vertexIds) const = 0;
    virtual bool getNearestVertexToLine(const Numerix::PointT<double, 3>& point,
                                        const Numerix::PointT<double, 3>& direction, ResultPointI* result) const = 0;
    virtual bool getNearestVertex(const Numerix::PointT<double, 3>& point, ResultPointI* result) const = 0;
    virtual bool getLengthBetween(int indexA, int indexB, bool forward, double& length) const = 0;
    virtual bool getLength(double& length) const = 0;
    virtual PolyHedronI* getPolyHedronI() const = 0;
    virtual bool getCoordinatesOfVertices(std::vector<Numerix::PointT<double, 3>>& points) const = 0;
    virtual bool leastSquarePlane(Numerix::PointT<double, 3>& normal, Numerix::PointT<double, 3>* centre) const = 0;
    virtual bool getArea(double& area) const = 0;
    virtual bool isZeroArea() const = 0;
    // Vertices touching an inner ring edge, and the others.
    virtual int classifyVertices(std::vector<std::int32_t>& innerVertices,
                                 std::vector<std::int32_t>& outerVertices) const = 0;
    virtual bool findVertex(std::int32_t vertexId, int* index) const = 0;
    // Positions, in loop order, of the ring edge joining the two ids.
    virtual bool findEdge(const std::int32_t* idPair, int* indexPair) const = 0;
    virtual void setPolyHedronI(PolyHedronI* mesh) = 0;
};

} // namespace Facetta
