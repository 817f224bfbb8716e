#pragma once

// The rigid iterative-closest-point loops, shared by the public statics and
// the registrator, which differ only in their search, their trace name and
// (point-to-plane) how a step is estimated.

#include <facetta/EPolyReturn.h>
#include <facetta/RegistrationOperator.h>
#include <facetta/RegistrationRecords.h>

#include "mesh/TraceScope.h"

#include <numerix/MathematicalOperator.h>
#include <numerix/Matrix4.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Facetta::Registration {

using IcpPoint = Numerix::PointT<double, 3>;

// Mean and largest squared pair distance over the valid pairs (0 for none).
inline void squaredErrors(const std::vector<CorrespondS>& pairs, double& mean, double& maximum) {
    double sum = 0.0;
    std::size_t n = 0;
    maximum = 0.0;
    for (const CorrespondS& c : pairs) {
        if (!c.isValid || !c.sourcePoint) continue;
        const IcpPoint& s = *c.sourcePoint;
        const double dx = s[0] - c.targetPoint[0], dy = s[1] - c.targetPoint[1], dz = s[2] - c.targetPoint[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        sum += d2;
        maximum = std::max(maximum, d2);
        ++n;
    }
    mean = n ? sum / static_cast<double>(n) : 0.0;
}

// Mean absolute plane distance and the largest signed one, from 0, over the
// valid pairs: d = (source - target) . normal.
inline void planeErrors(const std::vector<CorrespondS>& pairs, double& mean, double& maximum) {
    double sum = 0.0;
    std::size_t n = 0;
    maximum = 0.0;
    for (const CorrespondS& c : pairs) {
        if (!c.isValid || !c.sourcePoint) continue;
        const IcpPoint& s = *c.sourcePoint;
        const double d = (s[0] - c.targetPoint[0]) * c.targetNormal[0] + (s[1] - c.targetPoint[1]) * c.targetNormal[1] +
                         (s[2] - c.targetPoint[2]) * c.targetNormal[2];
        sum += std::fabs(d);
        maximum = std::max(maximum, d);
        ++n;
    }
    mean = n ? sum / static_cast<double>(n) : 0.0;
}

// The valid pairs as constraint XML between the given snapout lines.
inline void dumpPairs(const TraceScope& trace, const std::vector<CorrespondS>& pairs, const wchar_t* label) {
    if (!trace.on()) return;
    trace.info(L"--- begin snapout %s ---", label);
    trace.info(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    trace.info(L"<constraint_body>");
    for (const CorrespondS& c : pairs) {
        if (!c.isValid || !c.sourcePoint) continue;
        const IcpPoint& s = *c.sourcePoint;
        trace.info(L"\t<constraint type=\"displace\" weight=\"1.0000\">");
        trace.info(L"\t\t<before>");
        trace.info(L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", s[0], s[1], s[2]);
        trace.info(L"\t\t</before>");
        trace.info(L"\t\t<after>");
        trace.info(L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", c.targetPoint[0], c.targetPoint[1],
                   c.targetPoint[2]);
        trace.info(L"\t\t</after>");
        trace.info(L"\t</constraint>");
    }
    trace.info(L"</constraint_body>");
    trace.info(L"--- end snapout %s ---", label);
}

inline void movePoints(std::vector<IcpPoint>& points, const Numerix::Matrix4& motion) {
    for (IcpPoint& p : points) {
        IcpPoint moved;
        Numerix::MathematicalOperator::movePoint(moved, motion, p);
        p = moved;
    }
}

// Line numbers written by a loop's failure messages.
struct IcpLines {
    int search;
    int estimate;
};

// Point-to-point loop. search(pairs) runs one search at the current radius.
template <class Search>
int pointToPointLoop(const TraceScope& trace, IcpLines lines, int maxIteration, std::vector<IcpPoint>& points,
                     double& radius, double minRadius, double tolerance, std::vector<CorrespondS>& pairs,
                     Numerix::Matrix4& transform, Search search) {
    if (maxIteration < 1) return 0;
    trace.info(L"x_dRad = %.6f", radius);
    trace.info(L"x_stSrcPntA.size = %d", static_cast<int>(points.size()));
    for (int k = 0; k < maxIteration; ++k) {
        const int status = search(pairs);
        if (status != 0) {
            trace.failure(L"[line:%d] getNearestCorrespondences() was failed. niStat = %d", lines.search, status);
            return status;
        }
        dumpPairs(trace, pairs, L"fitting correspondence");
        double pre = 0.0, preMax = 0.0;
        squaredErrors(pairs, pre, preMax);
        Numerix::Matrix4 motion;
        if (RegistrationOperator::estimateTransformationMatrix(pairs, motion) != 0) {
            trace.failure(L"[line:%d] estimateTransformationMatrix() was failed.", lines.estimate);
            return ePolyDegenerate;
        }
        movePoints(points, motion);
        double post = 0.0, postMax = 0.0;
        squaredErrors(pairs, post, postMax);
        const double diff = std::fabs(pre - post);
        trace.info(L"dPreErrSq = %.4f, dPstErrSq = %.4f, dDifErrSq = %.4f, dPreMaxErrSq = %.4f, dPstMaxErrSq = %.4f",
                   pre, post, diff, preMax, postMax);
        radius = std::max(3.0 * std::sqrt(postMax), minRadius);
        transform = motion * transform;
        if (tolerance * tolerance > diff) {
            trace.info(L"caluculation converged. niItrCnt = %d", k);
            return 0;
        }
    }
    return 0;
}

// Point-to-plane loop. search(pairs) runs one search; prepare(pairs) may add
// pairs after it (a non-zero status ends the loop); estimate(pairs, motion)
// gives the step (a non-zero status ends the loop); moved(motion) sees every
// step after the points moved.
template <class Search, class Prepare, class Estimate, class Moved>
int pointToPlaneLoop(const TraceScope& trace, IcpLines lines, int maxIteration, std::vector<IcpPoint>& points,
                     double& radius, double minRadius, double tolerance, std::vector<CorrespondS>& pairs,
                     Numerix::Matrix4& transform, Search search, Prepare prepare, Estimate estimate, Moved moved) {
    for (int k = 0; k < maxIteration; ++k) {
        trace.info(L"iteration %d started.", k);
        trace.failure(L"x_dRad = %.4f", radius);
        int status = search(pairs);
        if (status != 0) {
            trace.failure(L"[line:%d] getCorrespondences() was failed. niStat = %d", lines.search, status);
            return status;
        }
        dumpPairs(trace, pairs, L"fitting correspondence");
        status = prepare(pairs);
        if (status != 0) return status;
        double pre = 0.0, preMax = 0.0;
        planeErrors(pairs, pre, preMax);
        Numerix::Matrix4 motion;
        status = estimate(pairs, motion);
        if (status != 0) return status;
        movePoints(points, motion);
        moved(motion);
        double post = 0.0, postMax = 0.0;
        planeErrors(pairs, post, postMax);
        const double diff = std::fabs(pre - post);
        trace.info(L"dPreErr = %.4f, dPstErr = %.4f, dDifErr = %.4f, dPreMaxErr = %.4f, dPstMaxErr = %.4f", pre, post,
                   diff, preMax, postMax);
        radius = std::max(2.0 * postMax, minRadius);
        transform = motion * transform;
        if (trace.on()) {
            trace.info(L"--- begin snapout accumulated matrix ---");
            transform.log(trace.logger(), eLogLevelInfo);
            trace.info(L"--- end snapout accumulated matrix ---");
        }
        if (tolerance > diff) {
            trace.info(L"caluculation converged. niItrCnt = %d", k);
            return 0;
        }
    }
    return 0;
}

// The plain point-to-plane step of the statics.
inline int estimateWithNormals(const TraceScope& trace, int line, const std::vector<CorrespondS>& pairs,
                               Numerix::Matrix4& motion) {
    if (RegistrationOperator::estimateTransformationMatrixWithNormals(pairs, motion) != 0) {
        trace.failure(L"[line:%d] estimateTransformationMatrixWithNormals() was failed.", line);
        return ePolyDegenerate;
    }
    return 0;
}

} // namespace Facetta::Registration
