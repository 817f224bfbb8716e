#pragma once

// Working state of one face triangulation of PolyFaceDivider: the work-mesh
// helpers shared by the relaxation and the triangulation, and a point
// locator that walks the work mesh instead of scanning all of it.

#include <cstdint>
#include <memory>
#include <vector>

#include <facetta/PolyFaceDivider.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyHedronI.h>

namespace Facetta {

namespace divider {

// Edge queries on the work mesh straight from its incidence lists, in the
// order getAdjacentFacesOfEdge lists the faces (the faces of p that q's list
// holds too; deleted faces are in no list), without a result vector.
class EdgeFaces {
public:
    explicit EdgeFaces(const PolyHedronI& mesh) : m_mesh(mesh), m_fast(dynamic_cast<const PolyHedron*>(&mesh)) {}

    // Calls fn(face) for every face on the edge p-q.
    template <typename Fn> void each(std::int32_t p, std::int32_t q, Fn fn) {
        if (m_fast) {
            // A face is in q's list exactly when its record holds q.
            for (std::int32_t f : m_fast->facesOfVertex(p)) {
                const PolygonFaceS& r = m_fast->faceRecord(f);
                if (r[0] == q || r[1] == q || r[2] == q || r[3] == q) fn(f);
            }
            return;
        }
        m_mesh.getAdjacentFacesOfEdge(p, q, m_scratch);
        for (std::int32_t f : m_scratch) fn(f);
    }
    // Number of faces on the edge; the first two of them in first, second.
    int get(std::int32_t p, std::int32_t q, std::int32_t& first, std::int32_t& second) {
        int count = 0;
        first = second = -1;
        each(p, q, [&](std::int32_t f) {
            if (count == 0) first = f;
            else if (count == 1) second = f;
            ++count;
        });
        return count;
    }
    int count(std::int32_t p, std::int32_t q) {
        std::int32_t a, b;
        return get(p, q, a, b);
    }
    const PolyHedron* fast() const { return m_fast; }

private:
    const PolyHedronI& m_mesh;
    const PolyHedron* m_fast;
    std::vector<std::int32_t> m_scratch;
};

} // namespace divider

class PolyFaceDivider::Work {
    // Buffers kept per thread between faces, so that dividing many small
    // faces does not allocate them again for each one.
    struct Buffers {
        std::vector<std::int32_t> near, corners, modified, created, faces, cell;
        std::vector<Numerix::PointT<double, 3>> points;
        std::vector<PolyEdgeS> stack, candidates;
        std::vector<std::uint32_t> mark; // visit stamps per face slot
        std::uint32_t stamp = 0;
        bool inUse = false;
    };
    // The thread's buffers, or fresh ones when they are taken.
    static Buffers& takeBuffers(std::unique_ptr<Buffers>& own);

public:
    // Every work vertex exists before the state is made: their coordinates
    // are copied once for the walks and scans.
    explicit Work(PolyFaceDivider& divider);
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    // Relaxation of Lawson type from a stack of edges (see relax).
    static void relaxEdges(PolyFaceDivider& d, const std::vector<PolyEdgeS>& stack,
                           const std::vector<PolyEdgeS>& constraints);
    // The first face on the edge with its vertices and the position of the
    // edge in it; false (logged) when the edge has no face.
    static bool faceOfEdge(const PolyFaceDivider& d, const PolyEdgeS& edge, std::int32_t& face,
                           std::vector<std::int32_t>& faceVertices, int& edgePosition);
    // 2D inside test of a work face's first three vertices.
    static bool containsPoint(const PolyFaceDivider& d, std::int32_t face, const Numerix::PointT<double, 3>& p);
    static void traceLocation(const PolyFaceDivider& d, const Numerix::PointT<double, 3>& p, bool found,
                              std::int32_t face, const std::vector<std::int32_t>& faceVertices, int edgePosition);

    // The same answer as the work-mesh pointInTria, found from the faces
    // near p: a walk to a face containing p, then the faces around it that
    // come within t/128 of p. Falls back to the full scan when the walk
    // cannot finish (p outside the work mesh, a degenerate face on the way).
    bool locate(const Numerix::PointT<double, 3>& p, std::int32_t& face, std::vector<std::int32_t>& faceVertices,
                int& edgePosition);
    // The interior edges without a as an end nor b that cross the segment
    // a-b properly, ascending; the same set as a scan of all interior edges.
    void crossingEdges(std::int32_t a, std::int32_t b, std::vector<PolyEdgeS>& edges);
    // A face to start walks from.
    void setHint(std::int32_t face) { m_hint = face; }
    // Inserts the work vertex of a mesh vertex into the face or onto the
    // edge that receives it and relaxes around it. located tells whether a
    // face was found. 0, -9 (edge split failed) or -10 (face not made).
    int insertVertex(std::int32_t meshId, std::int32_t workId, bool constraintVertex,
                     const std::vector<PolyEdgeS>& constraints, bool& located);

    // A coarse grid over the plane box of the corners remembering the last
    // vertex inserted per cell; walks start next to it.
    void initGrid(const Numerix::PointT<double, 3>* corners, int cornerCount, std::size_t vertexCount);
    void noteVertex(std::int32_t workId, const Numerix::PointT<double, 3>& p);

    bool trace = false;          // tracing of constrainedDelaunay
    std::int32_t inputFace = -1; // the face being divided, for messages

private:
    bool walk(const Numerix::PointT<double, 3>& p, std::int32_t& face);
    void facesNear(std::int32_t start, const Numerix::PointT<double, 3>& p, double reach,
                   std::vector<std::int32_t>& faces);

    PolyFaceDivider& m_d;
    divider::EdgeFaces m_edges;
    std::unique_ptr<Buffers> m_own;
    Buffers& m_b;
    std::vector<std::int32_t>& m_near; // scratch of locate
    std::vector<Numerix::PointT<double, 3>>& m_points;
    std::vector<std::int32_t>&m_corners, &m_modified, &m_created; // scratch of insertVertex
    std::vector<PolyEdgeS>&m_stack, &m_candidates;
    std::vector<std::int32_t>& m_faces;

    const double* pt(std::int32_t v) const { return m_points[static_cast<std::size_t>(v)].data(); }
    const PolygonFaceS& rec(std::int32_t f) const {
        return m_edges.fast() ? m_edges.fast()->faceRecord(f) : *m_d.m_workMesh->getPointerOfFace(f);
    }
    std::int32_t m_hint = -1;
    std::uint32_t m_turn = 0;
    std::vector<std::uint32_t>& m_mark; // visit stamps per face slot
    std::uint32_t& m_stamp;
    std::vector<std::int32_t>& m_cell; // last vertex per grid cell, -1 none
    int m_resolution = 0;
    double m_lo[2] = {0.0, 0.0};
    double m_scale[2] = {0.0, 0.0};

    int cellOf(const Numerix::PointT<double, 3>& p) const;
};

} // namespace Facetta
