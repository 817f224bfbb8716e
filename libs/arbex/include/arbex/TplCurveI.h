#pragma once

#include <memory>

#include <arbex/TplCellI.h>
#include <vectora/GeoCurveFunctionI.h>

namespace Vectora {
class GeoCurveI;
}

namespace Arbex {

// A curve entity: puts a curve geometry into the manager so that edges can
// share it by id. Its function side forwards to the geometry.
class ARBEX_EXPORT TplCurveI : public TplCellI, public Vectora::GeoCurveFunctionI {
public:
    ~TplCurveI() override;
    void log(LoggerI& logger, ELogLevel level) const override = 0;

    virtual const Vectora::GeoCurveI* getGeometry() const = 0;
    virtual Vectora::GeoCurveI* getGeometry() = 0;
    // Unless noNotify, the update notice first (a failure is returned and
    // nothing changes); then takes the geometry out of the caller's pointer,
    // leaving it empty, and deletes the previous one.
    virtual ETplReturn setGeometry(std::unique_ptr<Vectora::GeoCurveI>& geometry, bool noNotify) = 0;
    virtual ETplReturn setGeometry(std::unique_ptr<Vectora::GeoCurveI>&& geometry, bool noNotify) = 0;
};

} // namespace Arbex
