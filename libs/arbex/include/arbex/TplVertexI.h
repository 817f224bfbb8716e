#pragma once

#include <arbex/TplAttributeS.h>
#include <arbex/TplCellI.h>
#include <vectora/GeoPointI.h>

namespace Arbex {

class TplPointI;

// A vertex: the topological end of edges. It holds no coordinates but the id
// of a point entity of the same manager, so vertices can share a position.
// Its point side resolves the point entity on every call; moving the vertex
// sends the vertex's update notice.
class ARBEX_EXPORT TplVertexI : public TplCellI, public Vectora::GeoPointI {
public:
    using Payload = TplVertexAttributeS::Payload;
    using Vectora::GeoPointI::getPoint;
    using Vectora::GeoPointI::setPoint;

    ~TplVertexI() override;
    void log(LoggerI& logger, ELogLevel level) const override = 0;

    // The point entity, null when the id is negative or does not resolve.
    virtual TplPointI* getPoint() const = 0;
    virtual TplPointI* getPoint() = 0;
    virtual int getPointId() const = 0;
    // -1 for a negative id (or a point without id) and nothing changes;
    // otherwise drops the old reference, sends the own update notice and,
    // with removeOld, the old point's removal notice (both unless noNotify),
    // stores the id and records the reference.
    virtual ETplReturn setPoint(int id, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setPoint(TplPointI& point, bool removeOld, bool noNotify) = 0;

    // Attribute records with a 16-byte payload.
    virtual bool hasAttribute(int key) const = 0;
    virtual ETplReturn getAttribute(int key, Payload& payload) const = 0;
    virtual ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) = 0;
    virtual ETplReturn removeAttribute(int key, bool noNotify) = 0;
    virtual ETplReturn clearAttributes(bool noNotify) = 0;
};

} // namespace Arbex
