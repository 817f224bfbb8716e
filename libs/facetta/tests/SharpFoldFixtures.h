#pragma once

// Small folded meshes for the feature recogniser and sharp-fold remover
// tests, a mesh that refuses edge collapses, a progress sink that can ask to
// stop and a window onto the remover's private steps.

#include "PolyHedronTestSupport.h"

#include "repair/PolySharpFoldRemover.h"

#include <facetta/PolyHedron.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyProgressManagerI.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace Facetta {

// Calls the remover's private steps.
struct SharpFoldRemoverProbe {
    using Ridge = PolySharpFoldRemover::Ridge;
    static std::vector<Ridge> alignRidges(const PolySharpFoldRemover& r) { return r.alignRidges(); }
    // Replaces the ridge lines by lines over the cloud with the given ids.
    static void setLines(PolySharpFoldRemover& r, PointCloudI* cloud, const std::vector<Ridge>& convex,
                         const std::vector<Ridge>& concave) {
        r.clearLines();
        const double tolerance[2] = {1e-5, 1e-4};
        for (const Ridge& ids : convex)
            r.m_convexLines.push_back(PolyLineFactory::createPointCloudReferencePolyLine(tolerance, cloud, ids));
        for (const Ridge& ids : concave)
            r.m_concaveLines.push_back(PolyLineFactory::createPointCloudReferencePolyLine(tolerance, cloud, ids));
    }
    static int unfoldPolyline(PolySharpFoldRemover& r, PolyHedronI& work, Ridge& ridge, int& count) {
        r.m_workMesh = &work;
        return r.unfoldPolyline(ridge, count);
    }
    static int unfoldMore(PolySharpFoldRemover& r, PolyHedronI& work, Ridge& ridge, int& count) {
        r.m_workMesh = &work;
        return r.unfoldMore(ridge, count);
    }
    // Whether u lies in the wing of v along the ridge edge v-other.
    static bool isInWing(PolySharpFoldRemover& r, PolyHedronI& work, std::int32_t u, std::int32_t v,
                         std::int32_t other) {
        r.m_workMesh = &work;
        std::vector<std::int32_t> faces;
        work.getAdjacentFacesOfEdge(v, other, faces);
        return r.isInTetrahedron(u, r.makeWing(v, other, faces));
    }
    static void evaluate(PolySharpFoldRemover& r, PolyHedronI& work, std::int32_t prev, std::int32_t v,
                         std::int32_t next, std::map<double, std::int32_t>& inner,
                         std::vector<std::int32_t>& outskirts) {
        r.m_workMesh = &work;
        std::vector<std::int32_t> prevFaces, nextFaces;
        if (prev >= 0) work.getAdjacentFacesOfEdge(prev, v, prevFaces);
        if (next >= 0) work.getAdjacentFacesOfEdge(v, next, nextFaces);
        r.evaluate(prev, prevFaces, v, next, nextFaces, inner, outskirts);
    }
};

} // namespace Facetta

namespace foldtest {

using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Ids = std::vector<std::int32_t>;

struct Soup {
    std::vector<Point3> points;
    std::vector<Ids> faces;
    MeshPtr mesh() const { return FacettaMeshTest::makeMesh(points, faces); }
};

inline double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Two triangles on the edge 0-1 along x: triangle 0 = (0, 1, 2) in the plane
// z = 0 (normal +z), triangle 1 = (1, 0, 3) turned about the edge so that the
// wedge between them is `wedge` degrees. Above (lift > 0) the wedge lies on
// the normal side of triangle 0, a valley; below it is a crest.
inline Soup foldedPair(double wedge, bool above) {
    const double phi = radians(wedge) * (above ? 1.0 : -1.0);
    return {{Point3(0, 0, 0), Point3(1, 0, 0), Point3(0.5, 1, 0), Point3(0.5, std::cos(phi), std::sin(phi))},
            {{0, 1, 2}, {1, 0, 3}}};
}

// A pleat running along y: the profile goes out along x on the floor, folds
// back over itself by a narrow flap and goes on along x again, so that two
// straight ridges (a crest and a valley) of `rows` vertices cross the strip.
// Profile lines: 0 floor start, 1 crest, 2 valley, 3 far end.
inline Soup pleat(int rows, double dy = 0.5) {
    const double xs[4] = {0.0, 1.0, 0.7, 2.0};
    const double zs[4] = {0.0, 0.0, 0.1, 0.1};
    Soup s;
    for (int line = 0; line < 4; ++line)
        for (int j = 0; j < rows; ++j) s.points.emplace_back(xs[line], j * dy, zs[line]);
    auto at = [&](int line, int j) { return static_cast<std::int32_t>(line * rows + j); };
    for (int line = 0; line < 3; ++line)
        for (int j = 0; j + 1 < rows; ++j) {
            const std::int32_t a = at(line, j), b = at(line + 1, j), c = at(line + 1, j + 1), d = at(line, j + 1);
            s.faces.push_back({a, b, c});
            s.faces.push_back({a, c, d});
        }
    return s;
}

// The index of profile line `line`, row j of a pleat.
inline std::int32_t pleatVertex(int rows, int line, int j) { return static_cast<std::int32_t>(line * rows + j); }

// A mesh whose edge collapses are refused from the given call on (counting
// from 0; 0 refuses all), counting every call.
class RefusingMesh : public Facetta::PolyHedron {
public:
    explicit RefusingMesh(int refuseFrom = 0, int refuseUntil = 1 << 30)
        : Facetta::PolyHedron(3, 16), m_refuseFrom(refuseFrom), m_refuseUntil(refuseUntil) {}

    int collapseTriangleEdge(std::int32_t keptVertex, std::int32_t removedVertex, std::vector<std::int32_t>& modified,
                             std::vector<std::int32_t>& removed, bool checkTopology, bool checkGeometry,
                             double minimumArea) override {
        const int call = calls++;
        if (call >= m_refuseFrom && call < m_refuseUntil) {
            modified.clear();
            removed.clear();
            return -9;
        }
        return Facetta::PolyHedron::collapseTriangleEdge(keptVertex, removedVertex, modified, removed, checkTopology,
                                                         checkGeometry, minimumArea);
    }

    void fill(const Soup& soup) {
        for (const Point3& p : soup.points) {
            std::int32_t id = -1;
            EXPECT_EQ(createVertex(p, id, -1), 0);
        }
        for (const Ids& f : soup.faces) {
            std::int32_t id = -1;
            EXPECT_EQ(createFace(f, id, -1), 0);
        }
    }

    int calls = 0;

private:
    int m_refuseFrom;
    int m_refuseUntil;
};

// Records the reported percentages; asks to stop from the given
// checkStopRequest call on (counting from 0; -1 never).
class StopSink final : public Facetta::PolyProgressManagerI {
public:
    explicit StopSink(int stopFrom = -1) : m_stopFrom(stopFrom) {}
    void updateProgress(int percent) override { percents.push_back(percent); }
    bool checkStopRequest() override {
        const int call = asked++;
        return m_stopFrom >= 0 && call >= m_stopFrom;
    }
    bool checkCancel(bool) override { return false; }
    void updateModel(const Facetta::PolyHedronI*, bool) override {}
    bool isUpdateTime() override { return false; }

    std::vector<int> percents;
    int asked = 0;

private:
    int m_stopFrom;
};

// Installs a sink for the life of the object.
class SinkScope {
public:
    explicit SinkScope(Facetta::PolyProgressManagerI* sink) { Facetta::setPolyProgressManager(sink); }
    ~SinkScope() { Facetta::setPolyProgressManager(nullptr); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

inline Ids idsOf(const Facetta::PolyLineI* line) {
    Ids ids;
    line->getIdsOfPoints(ids);
    return ids;
}

} // namespace foldtest
