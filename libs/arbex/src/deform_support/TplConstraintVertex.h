#pragma once

#include <arbex/TplConstraintVertexI.h>
#include <vectora/EOffsetDirectionType.h>
#include <vectora/OffsetInfoU.h>

#include "deform_support/ConstraintObjectT.h"
#include "topology/TplAttributeListT.h"

namespace Arbex {

class TplBVHObjectI;

// What both constraint vertices share: no point entity, fixed coordinates,
// vertex attribute records.
class TplConstraintVertexCommon : public ConstraintObjectT<TplObjectT<TplConstraintVertexI>, eTplNoEnd> {
public:
    using Vectora::GeoPointI::getPoint;
    using Vectora::GeoPointI::setPoint;

    ECellType getCellType() const override { return eCellConstraintVertex; }
    TplPointI* getPoint() const override { return nullptr; }
    TplPointI* getPoint() override { return nullptr; }
    int getPointId() const override { return -1; }
    ETplReturn setPoint(int, bool, bool) override { return eTplInvalid; }
    ETplReturn setPoint(TplPointI&, bool, bool) override { return eTplInvalid; }

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override;
    ETplReturn removeAttribute(int key, bool noNotify) override;
    ETplReturn clearAttributes(bool noNotify) override;

    int getGeometricType() const override { return 0; }
    int getDimension() const override { return 3; }
    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double*) override { return false; }
    bool setPoint(const Numerix::PointT<double, 3>&) override { return false; }

protected:
    TplConstraintVertexCommon(TopologicalManagerI& manager, const Numerix::PointT<double, 3>& point);

    Numerix::PointT<double, 3> m_point;

private:
    TplAttributeListT<16> m_attributes;
};

// Moves a source point to a target point (or holds one point in place).
class TplConstraintVertex final : public TplConstraintVertexCommon {
public:
    TplConstraintVertex(TopologicalManagerI& manager, const Numerix::PointT<double, 3>& source,
                        const Numerix::PointT<double, 3>& target, const TplBVHObjectI* sourceBVH,
                        const TplBVHObjectI* targetBVH);

    void log(LoggerI& logger, ELogLevel level) const override;
    ETplReturn getDerivativeConstraint(Numerix::EContinuity continuity, double searchRadius, double tracerTolerance,
                                       Numerix::EContinuity& achieved, ConstraintDerivativesS& source,
                                       ConstraintDerivativesS& target) const override;

private:
    Numerix::PointT<double, 3> m_target;
    const TplBVHObjectI* m_sourceBVH;
    const TplBVHObjectI* m_targetBVH;
};

// Moves a point by a fixed vector (type 0) or by a distance along the
// normal of the face it lies on (any other type; needs a search tree).
class TplOffsetConstraintVertex final : public TplConstraintVertexCommon {
public:
    TplOffsetConstraintVertex(TopologicalManagerI& manager, const Numerix::PointT<double, 3>& point,
                              Vectora::EOffsetDirectionType type, const Vectora::OffsetInfoU& offset,
                              const TplBVHObjectI* bvh);

    void log(LoggerI& logger, ELogLevel level) const override;
    ETplReturn getDerivativeConstraint(Numerix::EContinuity continuity, double searchRadius, double tracerTolerance,
                                       Numerix::EContinuity& achieved, ConstraintDerivativesS& source,
                                       ConstraintDerivativesS& target) const override;

private:
    int m_type;
    double m_offset[3] = {0.0, 0.0, 0.0};
    const TplBVHObjectI* m_bvh;
};

} // namespace Arbex
