// Cross sections for trimming: a mesh cut by another mesh
// (PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual) or by cutter
// polylines swept along a direction (getCrsSectionPolyLinesForTrimProjective).
#include <facetta/PolyHedronOperator.h>

#include "check/TrimSectionBuilder.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>

#include <array>
#include <cmath>
#include <cstdint>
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

} // namespace Facetta
