#include "measure/PolyPointColorBlender.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>

#include <numerix/MathematicalOperator.h>

#include <cmath>

namespace Facetta {

namespace {

constexpr int kAttributeChannels = 4;

float clamped(double value) {
    if (value > 1.0) return 1.0f;
    if (value < 0.0) return 0.0f;
    return static_cast<float>(value);
}

void copy(const float* from, float* to, int count) {
    for (int k = 0; k < count; ++k) to[k] = from[k];
}

double distance2(const double* a, const double* b, int dim) {
    double sum = 0.0;
    for (int k = 0; k < dim; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
    return sum;
}

bool dimensionKnown(int dim) { return dim == 2 || dim == 3; }

} // namespace

bool PolyPointColorBlender::blend(const float* c0, const float* c1, float t, float* colour, int count) const {
    if (!modeKnown() || count < 1 || !c0 || !c1 || !colour) return false;
    switch (m_mode) {
    case 0:
        copy(t < 0.5f ? c0 : c1, colour, count);
        break;
    case 1:
        for (int k = 0; k < count; ++k) colour[k] = clamped(0.5 * c0[k] + 0.5 * c1[k]);
        break;
    default:
        for (int k = 0; k < count; ++k) colour[k] = clamped((1.0 - t) * c0[k] + double(t) * c1[k]);
        break;
    }
    return true;
}

bool PolyPointColorBlender::blend(const double* p0, const double* p1, const float* c0, const float* c1,
                                  const double* query, float* colour, int dim, int count) const {
    if (!modeKnown() || !dimensionKnown(dim) || count < 1) return false;
    if (!p0 || !p1 || !c0 || !c1 || !query || !colour) return false;
    switch (m_mode) {
    case 0:
        copy(distance2(query, p1, dim) < distance2(query, p0, dim) ? c1 : c0, colour, count);
        return true;
    case 1:
        for (int k = 0; k < count; ++k) colour[k] = clamped((double(c0[k]) + c1[k]) * 0.5);
        return true;
    default: {
        const double to0 = std::sqrt(distance2(query, p0, dim));
        const double sum = to0 + std::sqrt(distance2(query, p1, dim));
        // Both ends on the query point: its own colour is the first.
        const double t = sum > 0.0 ? to0 / sum : 0.0;
        for (int k = 0; k < count; ++k) colour[k] = clamped((1.0 - t) * c0[k] + t * c1[k]);
        return true;
    }
    }
}

bool PolyPointColorBlender::blend(const double* p0, const double* p1, const double* p2, const float* c0,
                                  const float* c1, const float* c2, const double* query, float* colour, int dim,
                                  int count) const {
    if (!modeKnown() || !dimensionKnown(dim) || count < 1) return false;
    if (!p0 || !p1 || !p2 || !c0 || !c1 || !c2 || !query || !colour) return false;
    switch (m_mode) {
    case 0: {
        const double d0 = distance2(query, p0, dim), d1 = distance2(query, p1, dim), d2 = distance2(query, p2, dim);
        const float* nearest = c0;
        if (d2 < d0 && d2 < d1)
            nearest = c2;
        else if (d0 > d1)
            nearest = c1;
        copy(nearest, colour, count);
        return true;
    }
    case 1:
        for (int k = 0; k < count; ++k) colour[k] = clamped((double(c0[k]) + c1[k] + c2[k]) / 3.0);
        return true;
    default: {
        double w[3];
        if (Numerix::MathematicalOperator::getBaryCentricCoordinate(dim, p0, p1, p2, query, w) < 0) {
            for (int k = 0; k < count; ++k) colour[k] = clamped((double(c0[k]) + c1[k] + c2[k]) / 3.0);
            return true;
        }
        for (int k = 0; k < count; ++k) colour[k] = clamped(w[0] * c0[k] + w[1] * c1[k] + w[2] * c2[k]);
        return true;
    }
    }
}

int PolyPointColorBlender::blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a,
                                          std::int32_t b, const double* query, float* colour, bool check) const {
    int index = -1;
    if (!cloud || !cloud->isEnabledAttribute(attributeId, &index)) return ePolyBadArgument;
    double pa[3] = {0, 0, 0}, pb[3] = {0, 0, 0};
    int status = cloud->getCoordinatesOfPoint(a, pa, check);
    if (status < 0) return status;
    if ((status = cloud->getCoordinatesOfPoint(b, pb, check)) < 0) return status;
    PointAttributeU ca{}, cb{};
    if ((status = cloud->getAttributeByIndex(a, index, ca, check)) < 0) return status;
    if ((status = cloud->getAttributeByIndex(b, index, cb, check)) < 0) return status;
    if (!blend(pa, pb, ca.fValue, cb.fValue, query, colour, cloud->getDimension(), kAttributeChannels))
        return ePolyStepFailed;
    return status;
}

int PolyPointColorBlender::blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a,
                                          std::int32_t b, std::int32_t c, const double* query, float* colour,
                                          bool check) const {
    int index = -1;
    if (!cloud || !cloud->isEnabledAttribute(attributeId, &index)) return ePolyBadArgument;
    double pa[3] = {0, 0, 0}, pb[3] = {0, 0, 0}, pc[3] = {0, 0, 0};
    int status = cloud->getCoordinatesOfPoint(a, pa, check);
    if (status < 0) return status;
    if ((status = cloud->getCoordinatesOfPoint(b, pb, check)) < 0) return status;
    if ((status = cloud->getCoordinatesOfPoint(c, pc, check)) < 0) return status;
    PointAttributeU ca{}, cb{}, cc{};
    if ((status = cloud->getAttributeByIndex(a, index, ca, check)) < 0) return status;
    if ((status = cloud->getAttributeByIndex(b, index, cb, check)) < 0) return status;
    if ((status = cloud->getAttributeByIndex(c, index, cc, check)) < 0) return status;
    if (!blend(pa, pb, pc, ca.fValue, cb.fValue, cc.fValue, query, colour, cloud->getDimension(),
               kAttributeChannels))
        return ePolyStepFailed;
    return status;
}

int PolyPointColorBlender::blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a,
                                          std::int32_t b, double t, float* colour, bool check) const {
    int index = -1;
    if (!cloud || !cloud->isEnabledAttribute(attributeId, &index)) return ePolyBadArgument;
    PointAttributeU ca{}, cb{};
    int status = cloud->getAttributeByIndex(a, index, ca, check);
    if (status < 0) return status;
    if ((status = cloud->getAttributeByIndex(b, index, cb, check)) < 0) return status;
    if (!blend(ca.fValue, cb.fValue, static_cast<float>(t), colour, kAttributeChannels)) return ePolyStepFailed;
    return status;
}

} // namespace Facetta
