// Cross sections for trimming: a mesh cut by another mesh
// (PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual) or by cutter
// polylines swept along a direction (getCrsSectionPolyLinesForTrimProjective).
#include <facetta/PolyHedronOperator.h>

#include "check/TrimSectionBuilder.h"

#include <facetta/BVHDivisionTactics.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHTabCylTracerI.h>
#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Facetta {

namespace {

using Sections = std::vector<std::vector<PointOnFaceS>>;

// The corners of a triangle; false for a face that cannot be read or is not
// a triangle, which these sections do not support.
bool triangleCorners(const PolyHedronI& mesh, std::int32_t faceId, const double* (&corners)[3]) {
    std::int32_t ids[4];
    int count = 0;
    if (mesh.getVerticesOfFace(faceId, count, ids, true) != 0 || count != 3) return false;
    for (int k = 0; k < 3; ++k)
        if (!(corners[k] = mesh.getPointerOfPoint(ids[k]))) return false;
    return true;
}

bool usableTolerance(const double* tolerance) {
    return tolerance && std::isfinite(tolerance[0]) && tolerance[0] > 0.0;
}

Intersect crossingRecord(std::int32_t faceId, std::int32_t otherId, const double* start, const double* end) {
    Intersect record;
    record.faceId = faceId;
    record.otherId = otherId;
    for (int k = 0; k < 3; ++k) {
        record.start[k] = start[k];
        record.end[k] = end[k];
    }
    return record;
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double distance2(const double* a, const double* b) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// Two axes across the direction d (unit), for the projected boxes that spare
// the exact test for faces far from a segment's wall.
void crossAxes(const double* d, double* x, double* y) {
    const double a[3] = {std::abs(d[0]) < 0.6 ? 1.0 : 0.0, std::abs(d[0]) < 0.6 ? 0.0 : 1.0, 0.0};
    x[0] = a[1] * d[2] - a[2] * d[1];
    x[1] = a[2] * d[0] - a[0] * d[2];
    x[2] = a[0] * d[1] - a[1] * d[0];
    const double l = std::sqrt(dot3(x, x));
    for (int k = 0; k < 3; ++k) x[k] /= l;
    y[0] = d[1] * x[2] - d[2] * x[1];
    y[1] = d[2] * x[0] - d[0] * x[2];
    y[2] = d[0] * x[1] - d[1] * x[0];
}

struct Box2 {
    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    void add(const double* p, const double* x, const double* y) {
        const double u[2] = {dot3(p, x), dot3(p, y)};
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], u[k]);
            hi[k] = std::max(hi[k], u[k]);
        }
    }
    bool meets(const Box2& o, double margin) const {
        for (int k = 0; k < 2; ++k)
            if (o.lo[k] > hi[k] + margin || lo[k] > o.hi[k] + margin) return false;
        return true;
    }
};

// One piece from the crossings of a face with the two triangles of a wall
// quadrangle, which share the diagonal: each alone, or both joined where
// they meet (their far ends kept). false when nothing remains.
bool combineWallPieces(bool hit0, const double* p0, const double* q0, bool hit1, const double* p1, const double* q1,
                       const double*& start, const double*& end, int& half) {
    half = 0;
    if (hit0 && !hit1) {
        start = p0, end = q0;
        return true;
    }
    if (hit1 && !hit0) {
        start = p1, end = q1, half = 1;
        return true;
    }
    if (!hit0) return false;
    const double a = distance2(p0, q1), b = distance2(q0, p1), c = distance2(q0, q1), e = distance2(p0, p1);
    constexpr double far = 1e10;
    const double m = std::min({b, far, c});
    if (a < std::min(e, m)) start = q0, end = p1;
    else if (e < m) start = q0, end = q1;
    else if (c < std::min(b, far)) start = p0, end = p1;
    else if (b < far) start = p0, end = q1;
    else return false;
    return true;
}

} // namespace

int PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual(const PolyHedronI* first, const PolyHedronI* second,
                                                            const double* tolerance, Sections& firstSections,
                                                            Sections& secondSections,
                                                            std::vector<Intersect>* crossings) {
    if (!first || !second || !usableTolerance(tolerance)) return ePolyBadArgument;
    std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> groups;
    const int status = checkFaceFaceIntersectionForTrim(*first, *second, groups);
    if (status != 0) return status;

    // Crossings are gathered aside so that a face that is not a triangle
    // leaves every output as it was.
    TrimSectionBuilder builder(tolerance[0]);
    std::vector<Intersect> raw;
    std::vector<std::array<const double*, 3>> cornersA, cornersB;
    auto readAll = [](const PolyHedronI& mesh, const std::vector<std::int32_t>& ids,
                      std::vector<std::array<const double*, 3>>& out) {
        out.resize(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const double* c[3];
            if (!triangleCorners(mesh, ids[i], c)) return false;
            out[i] = {c[0], c[1], c[2]};
        }
        return true;
    };
    double start[3], end[3];
    for (const auto& [facesA, facesB] : groups) {
        if (!readAll(*first, facesA, cornersA) || !readAll(*second, facesB, cornersB)) return ePolyBadArgument;
        for (std::size_t i = 0; i < facesA.size(); ++i) {
            const double* const a[3] = {cornersA[i][0], cornersA[i][1], cornersA[i][2]};
            for (std::size_t j = 0; j < facesB.size(); ++j) {
                const double* const b[3] = {cornersB[j][0], cornersB[j][1], cornersB[j][2]};
                if (!builder.cross(a, b, start, end)) continue;
                if (crossings) raw.push_back(crossingRecord(facesA[i], facesB[j], start, end));
                builder.add(facesA[i], facesB[j], start, end);
            }
        }
    }
    if (crossings) crossings->swap(raw);
    if (builder.size() == 0) return 1;

    Sections joined = builder.join();
    Sections kept = builder.filter(*first, joined);
    secondSections = std::move(joined);
    if (kept.empty()) return 2;
    firstSections = std::move(kept);
    return 0;
}

int PolyHedronOperator::getCrsSectionPolyLinesForTrimProjective(
    const PolyHedronI* mesh, const std::vector<std::vector<Numerix::PointT<double, 3>>>& cutters,
    const double* direction, const double* tolerance, Sections& sections, std::vector<Intersect>* crossings) {
    if (!mesh || !direction || !usableTolerance(tolerance)) return ePolyBadArgument;
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedronOperator::getCrsSectionPolyLinesForTrimProjective");
    if (trace)
        logger.printLine(4, L"enter getCrsSectionPolyLinesForTrimProjective. %d cutter points, prj(%g %g %g) tol %g/%g",
                         cutters.empty() ? 0 : static_cast<int>(cutters.front().size()), direction[0], direction[1],
                         direction[2], tolerance[0], tolerance[0]);
    auto leave = [&](int status) {
        if (trace)
            logger.printLine(4, L"exit getCrsSectionPolyLinesForTrimProjective. %d section(s), status= %d",
                             static_cast<int>(sections.size()), status);
        return status;
    };

    // The walls are built with a unit direction; a longer or shorter one
    // would tilt them off the cutter. A vanishing one is refused below by
    // the tracer.
    const Numerix::PointT<double, 3> given(direction[0], direction[1], direction[2]);
    double d[3] = {direction[0], direction[1], direction[2]};
    const double length = std::sqrt(dot3(d, d));
    if (!(length >= 2.220446049250313e-16) || !std::isfinite(length)) return leave(-9);
    for (double& v : d) v /= length;

    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(const_cast<PolyHedronI*>(mesh)));
    if (!tree) return leave(ePolyAllocationFailed);
    if (const int built = tree->create(10, 2147483647, SAH_MEAN); built != 0) return leave(built);

    // Crossings are gathered aside so that a refused cutter or a face that
    // is not a triangle leaves every output as it was.
    TrimSectionBuilder builder(tolerance[0]);
    std::vector<Intersect> raw;
    double axisX[3], axisY[3];
    crossAxes(d, axisX, axisY);
    const double margin = tolerance[0];
    std::vector<VolumeResultS> hits;
    std::vector<std::array<const double*, 3>> corners;
    std::vector<Box2> faceBoxes;
    std::int32_t segment = 0;
    for (const auto& cutter : cutters) {
        std::unique_ptr<BVHTabCylTracerI> tracer(BVHFactory::createBVHTabCylTracer());
        if (!tracer) return leave(ePolyAllocationFailed);
        if (!tracer->setPolyLine(cutter, given)) return leave(-9);
        hits.clear();
        tracer->setResultContainer(&hits);
        if (const int searched = tree->search(tracer.get(), nullptr); searched != 0) return leave(searched);
        tracer.reset();

        corners.resize(hits.size());
        faceBoxes.assign(hits.size(), Box2{});
        for (std::size_t h = 0; h < hits.size(); ++h) {
            const double* c[3];
            if (!triangleCorners(*mesh, hits[h].id, c)) return leave(ePolyBadArgument);
            corners[h] = {c[0], c[1], c[2]};
            for (const double* v : c) faceBoxes[h].add(v, axisX, axisY);
        }
        for (std::size_t i = 0; i + 1 < cutter.size(); ++i, ++segment) {
            const double p[3] = {cutter[i][0], cutter[i][1], cutter[i][2]};
            const double* q = &cutter[i + 1][0];
            const double rise = d[0] * (q[0] - p[0]) + d[1] * (q[1] - p[1]) + d[2] * (q[2] - p[2]);
            const double qLevel[3] = {q[0] - rise * d[0], q[1] - rise * d[1], q[2] - rise * d[2]};
            Box2 wallBox;
            wallBox.add(p, axisX, axisY);
            wallBox.add(qLevel, axisX, axisY);
            for (std::size_t h = 0; h < hits.size(); ++h) {
                if (!wallBox.meets(faceBoxes[h], margin)) continue;
                const double* const v[3] = {corners[h][0], corners[h][1], corners[h][2]};
                double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
                for (const double* c : v) {
                    const double height = d[0] * (c[0] - p[0]) + d[1] * (c[1] - p[1]) + d[2] * (c[2] - p[2]);
                    lo = std::min(lo, height);
                    hi = std::max(hi, height);
                }
                lo -= 2.5;
                hi += 2.5;
                double wall[4][3];
                for (int k = 0; k < 3; ++k) {
                    wall[0][k] = p[k] + lo * d[k];
                    wall[1][k] = p[k] + hi * d[k];
                    wall[2][k] = qLevel[k] + lo * d[k];
                    wall[3][k] = qLevel[k] + hi * d[k];
                }
                const double* const t0[3] = {wall[0], wall[1], wall[2]};
                const double* const t1[3] = {wall[2], wall[1], wall[3]};
                double p0[3], q0[3], p1[3], q1[3];
                const bool hit0 = builder.cross(v, t0, p0, q0);
                const bool hit1 = builder.cross(v, t1, p1, q1);
                const std::int32_t face = hits[h].id;
                if (crossings) {
                    if (hit0) raw.push_back(crossingRecord(face, 2 * segment, p0, q0));
                    if (hit1) raw.push_back(crossingRecord(face, 2 * segment + 1, p1, q1));
                }
                const double *start = nullptr, *end = nullptr;
                int half = 0;
                if (combineWallPieces(hit0, p0, q0, hit1, p1, q1, start, end, half))
                    builder.add(face, 2 * segment + half, start, end);
            }
        }
    }
    if (trace) logger.printLine(4, L"wHshSegMap has %d elements", static_cast<int>(builder.size()));
    if (crossings) crossings->swap(raw);
    if (builder.size() == 0) return leave(1);
    Sections kept = builder.filter(*mesh, builder.join());
    if (kept.empty()) return leave(2);
    sections = std::move(kept);
    return leave(0);
}

} // namespace Facetta
