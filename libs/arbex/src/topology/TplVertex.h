#pragma once

#include <arbex/TplVertexI.h>

#include "topology/TplAttributeListT.h"
#include "topology/TplObjectT.h"

namespace Arbex {

class TplVertex final : public TplObjectT<TplVertexI> {
public:
    // Types 0 and 4 only; registered in the manager. Throws on refusal.
    TplVertex(TopologicalManagerI& manager, ECellType type);
    // Carries id without registering.
    TplVertex(TopologicalManagerI& manager, int id, ECellType type);

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return static_cast<ECellType>(type()); }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    int getGeometricType() const override;
    int getDimension() const override;
    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double* coordinates) override;
    bool setPoint(const Numerix::PointT<double, 3>& point) override;

    TplPointI* getPoint() const override;
    TplPointI* getPoint() override;
    int getPointId() const override { return m_pointId; }
    ETplReturn setPoint(int id, bool removeOld, bool noNotify) override;
    ETplReturn setPoint(TplPointI& point, bool removeOld, bool noNotify) override;

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override;
    ETplReturn removeAttribute(int key, bool noNotify) override;
    ETplReturn clearAttributes(bool noNotify) override;

private:
    static int checkedType(ECellType type);

    int m_pointId = -1;
    TplAttributeListT<16> m_attributes;
};

} // namespace Arbex
