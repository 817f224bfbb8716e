#pragma once

#include <memory>

#include <arbex/TplCellI.h>

namespace Facetta {
class ParameterizedPolyLineI;
}

namespace Arbex {

// A tessellated curve (cell type 16): a polyline with a parameter per point,
// standing beside the exact curves. It owns its polyline.
class ARBEX_EXPORT TplTCurveI : public TplCellI {
public:
    ~TplTCurveI() override;

    // The owned polyline or null; the curve keeps ownership.
    virtual const Facetta::ParameterizedPolyLineI* getPolyLine() const = 0;
    virtual Facetta::ParameterizedPolyLineI* getPolyLine() = 0;
    // After the update notice (unless noNotify; a failure is returned and
    // nothing changes) deletes the held polyline and the one passed in (the
    // caller's pointer is emptied): the curve is left without polyline.
    virtual ETplReturn removePolyLine(std::unique_ptr<Facetta::ParameterizedPolyLineI>& polyLine,
                                      bool noNotify) = 0;
    // After the update notice (as above) takes the polyline over (the
    // caller's pointer is emptied) and deletes the one held before.
    virtual ETplReturn setPolyLine(std::unique_ptr<Facetta::ParameterizedPolyLineI>& polyLine, bool noNotify) = 0;
    // The polyline's dimension (2 or 3), -1 without polyline.
    virtual int getDimension() const = 0;
};

} // namespace Arbex
