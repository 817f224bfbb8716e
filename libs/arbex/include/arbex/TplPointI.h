#pragma once

#include <memory>

#include <arbex/TplCellI.h>
#include <vectora/GeoPointI.h>

namespace Arbex {

// A point entity: owns one point geometry. Its point side forwards to the
// geometry (kind 26 and dimension -1 without one) and sends no notice.
class ARBEX_EXPORT TplPointI : public TplCellI, public Vectora::GeoPointI {
public:
    ~TplPointI() override;
    // One dump for both sides.
    void log(LoggerI& logger, ELogLevel level) const override = 0;

    virtual const Vectora::GeoPointI* getGeometry() const = 0;
    virtual Vectora::GeoPointI* getGeometry() = 0;
    // Unless noNotify, the update notice first (a non-zero result is returned
    // and nothing changes); then takes the geometry out of the caller's
    // pointer, leaving it empty, and deletes the previous one.
    virtual ETplReturn setGeometry(std::unique_ptr<Vectora::GeoPointI>& geometry, bool noNotify) = 0;
    virtual ETplReturn setGeometry(std::unique_ptr<Vectora::GeoPointI>&& geometry, bool noNotify) = 0;
};

} // namespace Arbex
