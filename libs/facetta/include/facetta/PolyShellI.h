#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLineI;
class PolyLoopI;
struct SubPolyS;

// A view of one connected set of faces of a mesh that it does not own. The
// order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyShellI {
public:
    virtual ~PolyShellI() = default;
    virtual int getNumberOfFaces() const = 0;
    // false when the index is negative or not below the face count.
    virtual bool getFace(int index, std::int32_t& faceId) const = 0;
    virtual bool getAllFace(std::vector<std::int32_t>& faceIds) const = 0;
    virtual PolyHedronI* referPolyHedron() const = 0;
    virtual SubPolyS& getSubPoly() = 0;
    // Boundary loops and open boundaries of the faces, cached; the loops and
    // polylines stay owned by the shell and valid while it lives. -9 without mesh.
    virtual int getOutLoops(std::vector<PolyLoopI*>& loops, int* openBoundaryCount = nullptr,
                            std::vector<PolyLineI*>* openBoundaries = nullptr, bool PriorSameFace = false) = 0;
    virtual bool getAllVertex(std::unordered_set<std::int32_t>& vertexIds) const = 0;
    // Sorted, without duplicates; false when the shell has no face.
    virtual bool getAllVertices(std::vector<std::int32_t>& vertexIds) const = 0;
    // Signed volume about the mean of the vertices; positive for a closed shell
    // whose faces run counter-clockwise seen from outside.
    virtual double getVolume(Numerix::PointT<double, 3>* centre = nullptr) const = 0;
    virtual double getArea() const = 0;
    virtual void setPolyHedron(PolyHedronI* mesh) = 0;
    virtual bool isClosed() const = 0;

    // New shells owned by the caller; null when an allocation fails.
    static PolyShellI* createPolyShell(PolyHedronI* mesh, int count, const std::int32_t* faceIds, bool closed);
    static PolyShellI* createPolyShell(PolyHedronI* mesh, const std::vector<std::int32_t>& faceIds, bool closed);
    // A copy sharing the mesh, with an empty loop cache and no sub-cloud.
    static PolyShellI* createPolyShell(const PolyShellI& shell);
};

} // namespace Facetta
