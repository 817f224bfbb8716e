#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplPolyLineApproximatorI.h>
#include <numerix/PointT.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/EGeometricType.h>

#include "topology/TplObjectT.h"
#include "topology/TplStoredBox.h"

namespace Arbex {

// What the edges over a curve part (plain, bundled, chained) share: the
// function side forwarded to the curve, the sense, the typed point and
// tangent forms over a ratio core, the stored box, the cached polyline and
// the annotations. Base is the edge interface; the concrete class supplies
// evalRatio (the double* ratio forms, see evalOnArea) and the parameter area.
// NoCurve is what the function side gives without a curve.
template <class Base, ETplReturn NoCurve = eTplOtherFailure>
class TplEdgeSharedT : public TplObjectT<Base> {
public:
    using TplObjectT<Base>::TplObjectT;
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    using Vectora::GeoCurveFunctionI::evalPoint;

    TplCurveI* getCurve() const override { return dynamic_cast<TplCurveI*>(this->resolve(m_curveId)); }
    TplCurveI* getCurve() override { return static_cast<const TplEdgeSharedT*>(this)->getCurve(); }
    int getCurveId() const override { return m_curveId; }

    // Function side: the curve's, at its raw parameter.
    int getGeometricType() const override {
        const TplCurveI* c = getCurve();
        return c ? c->getGeometricType() : Vectora::eGeoGeneral;
    }
    int getDimension() const override {
        const TplCurveI* c = getCurve();
        return c ? c->getDimension() : -1;
    }
    int getMaxDerivativeOrder() const override {
        const TplCurveI* c = getCurve();
        return c ? c->getMaxDerivativeOrder() : -1;
    }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& ranges, double tolerance) const override {
        const TplCurveI* c = getCurve();
        return c && c->getDegenerateRanges(ranges, tolerance);
    }
    bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const override {
        const TplCurveI* c = getCurve();
        return c && c->getPeriodicity(kind, period);
    }
    int evalPoint(double t, double* point) const override {
        const TplCurveI* c = getCurve();
        return c ? c->evalPoint(t, point) : NoCurve;
    }
    int evalDeriv1(double t, double* d1, int side) const override {
        const TplCurveI* c = getCurve();
        return c ? c->evalDeriv1(t, d1, side) : NoCurve;
    }
    int evalDeriv2(double t, double* d2, int side) const override {
        const TplCurveI* c = getCurve();
        return c ? c->evalDeriv2(t, d2, side) : NoCurve;
    }
    int evalDeriv3(double t, double* d3, int side) const override {
        const TplCurveI* c = getCurve();
        return c ? c->evalDeriv3(t, d3, side) : NoCurve;
    }
    int evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const override {
        const TplCurveI* c = getCurve();
        return c ? c->evalDerivatives(rows, t, order, side) : NoCurve;
    }

    bool getDirection(Numerix::EDirection& direction) const override {
        direction = m_sense;
        return true;
    }
    bool setDirection(Numerix::EDirection direction, bool noNotify) override {
        if (!noNotify && this->notifyUpdate() < 0) return false;
        m_sense = direction;
        return true;
    }

    ETplReturn setVertexReference(bool end, int id, bool removeOld, bool noNotify) override {
        return end ? this->setEndVertexReference(id, removeOld, noNotify)
                   : this->setStartVertexReference(id, removeOld, noNotify);
    }

    ETplReturn getTangentOfPoint(int end, Numerix::PointT<double, 2>& tangent) const override {
        if (end != 0 && end != 1) return eTplOutOfRange;
        return evalTyped<2>(end, tangent, true);
    }
    ETplReturn getTangentOfPoint(int end, Numerix::PointT<double, 3>& tangent) const override {
        if (end != 0 && end != 1) return eTplOutOfRange;
        return evalTyped<3>(end, tangent, true);
    }
    ETplReturn getTangentOfPoint(double t, Numerix::PointT<double, 2>& tangent) const override {
        return evalTyped<2>(t, tangent, true);
    }
    ETplReturn getTangentOfPoint(double t, Numerix::PointT<double, 3>& tangent) const override {
        return evalTyped<3>(t, tangent, true);
    }
    ETplReturn getTangentOfPoint(double t, double* tangent) const override { return evalRatio(t, tangent, true); }
    ETplReturn getCoordinatesOfPoint(int end, Numerix::PointT<double, 2>& point) const override {
        if (end != 0 && end != 1) return eTplOutOfRange;
        return evalTyped<2>(end, point, false);
    }
    ETplReturn getCoordinatesOfPoint(int end, Numerix::PointT<double, 3>& point) const override {
        if (end != 0 && end != 1) return eTplOutOfRange;
        return evalTyped<3>(end, point, false);
    }
    ETplReturn getCoordinatesOfPoint(double t, Numerix::PointT<double, 2>& point) const override {
        return evalTyped<2>(t, point, false);
    }
    ETplReturn getCoordinatesOfPoint(double t, Numerix::PointT<double, 3>& point) const override {
        return evalTyped<3>(t, point, false);
    }
    ETplReturn getCoordinatesOfPoint(double t, double* point) const override { return evalRatio(t, point, false); }

    bool getBoundaryBox(Numerix::AABBT<double, 3>& box) const override { return m_box.get(box); }
    ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) override {
        return m_box.set(box, noNotify, [this] { return this->notifyUpdate(); });
    }

    std::weak_ptr<Vectora::GeoTessellatedCurve> referTessellatedCurve(double tolerance) override {
        if (m_cache && (tolerance <= 0.0 || tolerance >= m_cacheTolerance)) return m_cache;
        if (m_cacheTolerance > tolerance) dropCache();
        if (m_cache) return m_cache;
        if (tolerance <= 0.0) tolerance = this->getManager().getCoarseTolerance();

        std::unique_ptr<TplPolyLineApproximatorI> approximator(
            TplPolyLineApproximatorI::createTplPolyLineApproximator());
        if (!approximator) return {};
        approximator->setMode(2);
        if (!approximator->setTolerance(tolerance)) return {};
        std::vector<Numerix::PointT<double, 3>> points;
        std::vector<double> parameters;
        if (approximator->approximate(*this, points, &parameters, nullptr, false) < 0) return {};
        try {
            m_cache = std::make_shared<Vectora::GeoTessellatedCurve>(this->getDimension(), std::move(points),
                                                                     std::move(parameters));
        } catch (...) {
            dropCache();
            return {};
        }
        m_cacheTolerance = tolerance;
        return m_cache;
    }

    bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                double tolerance, int colour, int style) const override {
        if (!map.isEnabled(id)) return false;
        std::unique_ptr<TplPolyLineApproximatorI> approximator(
            TplPolyLineApproximatorI::createTplPolyLineApproximator());
        if (!approximator) return false;
        approximator->setMode(2);
        if (!approximator->setTolerance(tolerance)) return false;
        std::vector<Numerix::PointT<double, 3>> points;
        if (approximator->approximate(*this, points, nullptr, true) < 0 || points.size() < 2) return false;
        return map.addPolyLineAnnotation(id, points, colour, style);
    }

    // The text sits at the middle of the edge's own parameter range,
    // evaluated through the function side.
    bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                            const std::wstring& text) const override {
        if (!map.isEnabled(id)) return false;
        const int dimension = this->getDimension();
        if (dimension != 2 && dimension != 3) return false;
        Numerix::RangeT<double> range;
        if (!this->getParameterArea(range)) return false;
        double p[3] = {0.0, 0.0, 0.0};
        if (this->evalPoint((range.getLower() + range.getUpper()) * 0.5, p) != 0) return false;
        return map.addTextAnnotation(id, text, Numerix::PointT<double, 3>(p[0], p[1], p[2]));
    }

protected:
    // The double* ratio core: point or tangent at ratio t.
    virtual ETplReturn evalRatio(double t, double* out, bool tangent) const = 0;

    // The ratio core over the parameter area: ratio x in 0..1 runs along
    // the area in the sense; noArea is the status when there is no area.
    // Only the sense reverses tangents; the area's length does not scale them.
    ETplReturn evalOnArea(double x, double* out, bool tangent, ETplReturn noArea) const {
        if (!out || !(x >= 0.0 && x <= 1.0)) return eTplOutOfRange;
        const TplCurveI* curve = getCurve();
        if (!curve) return eTplMissingPart;
        Numerix::RangeT<double> range;
        if (!this->getParameterArea(range)) return noArea;
        const double lo = range.getLower(), hi = range.getUpper();
        const double span = std::abs(hi - lo);
        const double t = m_sense == Numerix::eForward ? lo + span * x : hi - span * x;
        if (!tangent) return curve->evalPoint(t, out) != 0 ? eTplInvalid : eTplSuccess;
        if (curve->evalDeriv1(t, out, -1) != 0) return eTplInvalid;
        if (m_sense == Numerix::eBackward) {
            const int dimension = curve->getDimension();
            for (int k = 0; k < dimension && k < 3; ++k) out[k] = -out[k];
        }
        return eTplSuccess;
    }

    // Turns the sense after the update notice (unless no-notify); false
    // when the notice fails.
    bool flipSense(bool noNotify) {
        if (!noNotify && this->notifyUpdate() < 0) return false;
        m_sense = m_sense == Numerix::eForward ? Numerix::eBackward : Numerix::eForward;
        return true;
    }

    void dropCache() {
        // Weak references handed out expire with it.
        m_cache.reset();
        m_cacheTolerance = std::numeric_limits<double>::max();
    }

    int m_curveId = -1;
    Numerix::EDirection m_sense = Numerix::eForward;

private:
    template <int D>
    ETplReturn evalTyped(double t, Numerix::PointT<double, D>& out, bool tangent) const {
        const int dimension = this->getDimension();
        if (D == 2) {
            if (dimension == 3) return eTplOutOfRange;
            if (dimension != 2) return eTplWrongDimension;
        } else if (dimension != 2 && dimension != 3) {
            return eTplWrongDimension;
        }
        double buffer[3] = {0.0, 0.0, 0.0};
        const ETplReturn st = evalRatio(t, buffer, tangent);
        if (st != eTplSuccess) return st;
        for (int k = 0; k < D; ++k) out[k] = k < dimension ? buffer[k] : 0.0;
        return eTplSuccess;
    }

    TplStoredBox m_box;
    std::shared_ptr<Vectora::GeoTessellatedCurve> m_cache;
    double m_cacheTolerance = std::numeric_limits<double>::max();
};

} // namespace Arbex
