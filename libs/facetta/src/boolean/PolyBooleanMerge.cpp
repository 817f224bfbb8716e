// Appending the operand part to the base part of a boolean and welding the
// seam, after the seam vertices of both sides have agreed on a colour.
#include "boolean/PolyBoolean.h"
#include "mesh/TraceScope.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/EPolyReturn.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/SubCloudS.h>
#include <facetta/VolumeResultS.h>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace Facetta {

namespace {

constexpr std::int32_t kVertexColor = 10001;
using SeamPoint = Numerix::PointT<double, 3>;

// End points of the edges, ascending and without repeats.
std::vector<std::int32_t> endPointsOf(const std::set<PolyEdgeS>& edges) {
    std::vector<std::int32_t> ids;
    ids.reserve(edges.size() * 2);
    for (const PolyEdgeS& e : edges) {
        ids.push_back(e[0]);
        ids.push_back(e[1]);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool initialValueOf(const PointCloudI& cloud, std::int32_t attributeId, PointAttributeU& value) {
    std::vector<std::int32_t> ids;
    std::vector<PointAttributeU> initials;
    cloud.getAttributeList(ids, &initials);
    for (std::size_t k = 0; k < ids.size() && k < initials.size(); ++k)
        if (ids[k] == attributeId) {
            value = initials[k];
            return true;
        }
    return false;
}

// Weighted brightness of the first three channels, in single precision and
// capped at 1.
float luminance(const PointAttributeU& c) {
    const float y = 0.298912f * c.fValue[0] + 0.586611f * c.fValue[1] + 0.114478f * c.fValue[2];
    return std::min(1.0f, y);
}

// Whether the operand colour replaces the base colour: the darker wins; of
// two equally bright ones the smaller by red, then green, then blue.
bool operandColourWins(const PointAttributeU& base, const PointAttributeU& operand) {
    const float lb = luminance(base), lo = luminance(operand);
    if (lo < lb) return true;
    if (lo != lb) return false;
    for (int c = 0; c < 3; ++c) {
        if (operand.fValue[c] < base.fValue[c]) return true;
        if (operand.fValue[c] > base.fValue[c]) return false;
    }
    return true;
}

// Copies the attribute onto a cloud that lacks it, with the other cloud's
// initial value.
int enableLike(const PointCloudI& from, PointCloudI& to) {
    PointAttributeU initial{};
    if (!initialValueOf(from, kVertexColor, initial)) return ePolyStepFailed;
    return to.enableAttribute(kVertexColor, &initial) < 0 ? ePolyStepFailed : ePolySuccess;
}

// For each operand seam vertex the nearest base seam vertex within the
// distance (first on equal distance), or -1. 0, -9 or -10.
int nearestBaseSeamVertices(PolyHedronI& base, const std::vector<std::int32_t>& baseSeam, const PolyHedronI& operand,
                            const std::vector<std::int32_t>& operandSeam, double distance,
                            std::vector<std::int32_t>& nearestIds) {
    nearestIds.assign(operandSeam.size(), -1);
    if (baseSeam.empty() || operandSeam.empty()) return ePolySuccess;
    SubCloudS seamCloud;
    seamCloud.mCloudP = base.getPointCloudI();
    seamCloud.mPointIds = baseSeam;
    std::unique_ptr<BVHPointI> tree;
    std::unique_ptr<BVHSphereTracerI> sphere;
    try {
        tree.reset(BVHFactory::createBVHPoint(seamCloud));
        sphere.reset(BVHFactory::createBVHSphereTracer());
    } catch (const std::bad_alloc&) {
        return ePolyAllocationFailed;
    }
    if (!tree || !sphere) return ePolyAllocationFailed;
    if (tree->create(10, 2147483647, 1) < 0) return ePolyStepFailed;
    std::vector<VolumeResultS> hits;
    sphere->setRadius(distance);
    sphere->setResultContainer(&hits);
    for (std::size_t k = 0; k < operandSeam.size(); ++k) {
        SeamPoint at;
        if (operand.getCoordinatesOfPoint(operandSeam[k], at) != 0) continue;
        hits.clear();
        sphere->setCenter(at);
        if (tree->search(sphere.get()) < 0) return ePolyStepFailed;
        double best = 0.0;
        for (const VolumeResultS& hit : hits) {
            SeamPoint p;
            if (base.getCoordinatesOfPoint(hit.id, p) != 0) continue;
            const double d = (p - at).dot(p - at);
            if (nearestIds[k] < 0 || d < best) {
                nearestIds[k] = hit.id;
                best = d;
            }
        }
    }
    return ePolySuccess;
}

} // namespace

int PolyBoolean::MergePolygon(PolyHedronI* base, PolyHedronI* operand) {
    if (!base || !operand || !base->getPointCloudI() || !operand->getPointCloudI()) return ePolyBadArgument;
    const double tol = m_booleanTolerance;
    PointCloudI& baseCloud = *base->getPointCloudI();
    PointCloudI& operandCloud = *operand->getPointCloudI();

    // 1. Seam vertices of both sides.
    const std::vector<std::int32_t> baseSeam = endPointsOf(m_sectionEdges[0]);
    const std::vector<std::int32_t> operandSeam = endPointsOf(m_sectionEdges[1]);

    // 2. Both sides carry vertex colours when one does.
    const bool baseColoured = baseCloud.isEnabledAttribute(kVertexColor);
    const bool operandColoured = operandCloud.isEnabledAttribute(kVertexColor);
    bool recolour = true;
    if (baseColoured && !operandColoured) {
        if (enableLike(baseCloud, operandCloud) != 0) {
            logAlways(eLogLevelError, L"PolyBoolean::MergePolygon->enableAttribute. status= %d", ePolyStepFailed);
            return ePolyStepFailed;
        }
    } else if (operandColoured && !baseColoured) {
        if (enableLike(operandCloud, baseCloud) != 0) {
            logAlways(eLogLevelError, L"PolyBoolean::MergePolygon->enableAttribute. status= %d", ePolyStepFailed);
            return ePolyStepFailed;
        }
        recolour = false; // the base seam has only the initial colour
    }

    // 3. Each base seam vertex takes the darker of its own colour and that of
    // the nearest operand seam vertex it will be welded with.
    if (recolour) {
        SubCloudS seamCloud;
        seamCloud.mCloudP = &baseCloud;
        seamCloud.mPointIds = baseSeam;
        std::unique_ptr<BVHPointI> tree;
        std::unique_ptr<BVHSphereTracerI> sphere;
        try {
            tree.reset(BVHFactory::createBVHPoint(seamCloud));
            if (tree) {
                const int status = tree->create(10, 2147483647, 1);
                if (status < 0) {
                    logAlways(eLogLevelError, L"PolyBoolean::MergePolygon->BVHPoint::create. status= %d", status);
                    return ePolyStepFailed;
                }
            }
            sphere.reset(BVHFactory::createBVHSphereTracer());
        } catch (const std::bad_alloc&) {
            return ePolyAllocationFailed;
        }
        if (!tree || !sphere) return ePolyAllocationFailed;
        std::vector<VolumeResultS> hits;
        sphere->setRadius(tol * 0.5);
        sphere->setResultContainer(&hits);

        for (std::int32_t o : operandSeam) {
            Point3 at;
            if (operand->getCoordinatesOfPoint(o, at) != 0) continue;
            hits.clear();
            sphere->setCenter(at);
            const int status = tree->search(sphere.get());
            if (status < 0) {
                logAlways(eLogLevelError, L"PolyBoolean::MergePolygon->BVHPoint::search. status= %d", status);
                return ePolyStepFailed;
            }
            std::int32_t nearest = -1;
            double best = 0.0;
            for (const VolumeResultS& hit : hits) {
                Point3 p;
                if (base->getCoordinatesOfPoint(hit.id, p) != 0) continue;
                const double d = (p - at).dot(p - at);
                if (nearest < 0 || d < best) {
                    nearest = hit.id;
                    best = d;
                }
            }
            if (nearest < 0) continue;
            PointAttributeU baseColour{}, operandColour{};
            if (baseCloud.getAttribute(nearest, kVertexColor, baseColour, true) != 0 ||
                operandCloud.getAttribute(o, kVertexColor, operandColour, true) != 0)
                continue;
            // The whole value moves, so the fourth channel comes along.
            if (operandColourWins(baseColour, operandColour))
                baseCloud.setAttribute(nearest, kVertexColor, operandColour, true);
        }
    }

    // 4. Append the operand and weld its seam onto the base seam. Only seam
    // vertices of the operand are welded: an operand vertex off the seam that
    // happens to lie near a base seam vertex keeps its place, or the weld
    // would fold the operand's faces there.
    std::vector<std::int32_t> weldTo;
    if (const int status = nearestBaseSeamVertices(*base, baseSeam, *operand, operandSeam, tol * 0.5, weldTo);
        status != 0) {
        logAlways(eLogLevelError, L"PolyBoolean::MergePolygon->mergePolyHedron. status= %d", status);
        return status == ePolyAllocationFailed ? ePolyAllocationFailed : ePolyStepFailed;
    }
    IdMap vertexMap;
    int status = base->mergePolyHedron(static_cast<const PolyHedronI*>(operand), false, nullptr, 0.0, nullptr,
                                       &vertexMap);
    for (std::size_t k = 0; k < operandSeam.size() && status == 0; ++k) {
        const auto it = vertexMap.find(operandSeam[k]);
        if (weldTo[k] < 0 || it == vertexMap.end()) continue;
        const std::int32_t appended = it->second;
        std::vector<std::int32_t> faces;
        if (base->getAdjacentFacesOfVertex(appended, faces) != 0) continue;
        for (std::int32_t f : faces)
            if ((status = base->replaceVertexOfFace(f, appended, weldTo[k])) != 0) break;
        if (status == 0) status = baseCloud.deletePoint(appended, true);
    }
    if (status != 0) {
        logAlways(eLogLevelError, L"PolyBoolean::MergePolygon->mergePolyHedron. status= %d", status);
        return ePolyStepFailed;
    }
    return ePolySuccess;
}

} // namespace Facetta
