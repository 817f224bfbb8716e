#pragma once

#include <cmath>
#include <cstddef>

#include <numerix/PointT.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoSurfaceEvaluatorI.h>

namespace Vectora::detail {

// The steps that the surface evaluators share when they choose the direction
// in which to split a failing cell [us, ue] x [vs, ve] of an approximation.
struct SurfaceCellSplit {
    double us;
    double ue;
    double vs;
    double ve;

    // Mean length of the cell's two u edges and of its two v edges, from the
    // approximation's corner points; the status of a failing corner.
    int edgeLengths(const GeoBSplineSurfaceI& approximation, double& lu, double& lv) const {
        const double corners[4][2] = {{us, vs}, {ue, vs}, {ue, ve}, {us, ve}};
        Numerix::PointT<double, 3> c[4];
        for (int k = 0; k < 4; ++k) {
            const int status = approximation.evalPoint(corners[k][0], corners[k][1], c[k]);
            if (status != 0) return status;
        }
        lu = std::sqrt(0.5 * ((c[0] - c[1]).squaredLength() + (c[2] - c[3]).squaredLength()));
        lv = std::sqrt(0.5 * ((c[0] - c[3]).squaredLength() + (c[1] - c[2]).squaredLength()));
        return eGeoSuccess;
    }

    // The direction the shape alone decides: none (eGeoDegenerate) when both
    // edges are below the limit; the other direction when one is; the longer
    // one when it is more than `ratio` times the other. False when the shape
    // leaves it open.
    static bool byShape(double lu, double lv, double limit, double ratio, int& status, int& direction) {
        status = eGeoSuccess;
        if (lu < limit && lv < limit) {
            status = eGeoDegenerate;
            return true;
        }
        if (lu < limit || lv < limit) {
            direction = lu < limit ? 1 : 0;
            return true;
        }
        const double r = lu / lv;
        if (r > ratio || r < 1.0 / ratio) {
            direction = r > ratio ? 0 : 1;
            return true;
        }
        return false;
    }

    // Sizes the record's four flag lists to the span counts; new flags clear.
    static void sizeRecord(SurfaceEvaluationResultS& result, std::size_t uSpans, std::size_t vSpans) {
        result.checkedUSpans.resize(uSpans, false);
        result.uSpansToSplit.resize(uSpans, false);
        result.checkedVSpans.resize(vSpans, false);
        result.vSpansToSplit.resize(vSpans, false);
    }

    // A sample beyond the tolerance: the record keeps the worst one.
    static void recordFailingSample(SurfaceEvaluationResultS& result, double squaredDistance,
                                    const Numerix::PointT<double, 3>& point) {
        result.isWithinTolerance = false;
        if (squaredDistance > result.maxSquaredDistance) {
            result.maxSquaredDistance = squaredDistance;
            result.worstPoint = point;
        }
    }

    // Marks the failing cell (iu, iv) and the span to split in the direction
    // decided (0 u, 1 v). A cell found degenerate is left unmarked (0); a
    // failed decision returns its status.
    static int markFailingCell(SurfaceEvaluationResultS& result, std::size_t iu, std::size_t iv, int decision,
                               int direction) {
        if (decision == eGeoDegenerate) return eGeoSuccess;
        if (decision != 0) return decision;
        result.checkedUSpans[iu] = true;
        result.checkedVSpans[iv] = true;
        if (direction == 0)
            result.uSpansToSplit[iu] = true;
        else
            result.vSpansToSplit[iv] = true;
        return eGeoSuccess;
    }

    // sample(u, v, alongU) at the three quarter points of each u edge (lower
    // v first), then of each v edge (lower u first); stops at the first
    // non-zero status and returns it.
    template <typename Sample>
    int forEachEdgeQuarterPoint(Sample sample) const {
        for (int k = 1; k <= 3; ++k) {
            const double u = us + k * std::fabs(ue - us) * 0.25;
            for (const double v : {vs, ve})
                if (const int status = sample(u, v, true); status != 0) return status;
        }
        for (int k = 1; k <= 3; ++k) {
            const double v = vs + k * std::fabs(ve - vs) * 0.25;
            for (const double u : {us, ue})
                if (const int status = sample(u, v, false); status != 0) return status;
        }
        return eGeoSuccess;
    }
};

} // namespace Vectora::detail
