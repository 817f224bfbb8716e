#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TplPolyLineApproximatorI.h>
#include <numerix/PointT.h>
#include <numerix/ProcessAnnotationMapI.h>

#include "topology/TplObjectT.h"

namespace Arbex {

// What the composite edges (bundled, chained) share with plain edges: the
// typed point and tangent forms over a ratio core, the stored box, the cached
// polyline and the annotations. Base is the edge interface; the concrete
// class supplies evalRatio (the double* ratio forms) and the function side.
template <class Base>
class TplEdgeSharedT : public TplObjectT<Base> {
public:
    using TplObjectT<Base>::TplObjectT;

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

    bool getBoundaryBox(Numerix::AABBT<double, 3>& box) const override {
        if (!m_hasBox) return false;
        box = m_box;
        return true;
    }
    ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) override {
        if (!noNotify) {
            const ETplReturn st = this->notifyUpdate();
            if (st < 0) return st;
        }
        m_box = box;
        m_hasBox = true;
        return eTplSuccess;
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

    void dropCache() {
        // Weak references handed out expire with it.
        m_cache.reset();
        m_cacheTolerance = std::numeric_limits<double>::max();
    }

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

    bool m_hasBox = false;
    Numerix::AABBT<double, 3> m_box;
    std::shared_ptr<Vectora::GeoTessellatedCurve> m_cache;
    double m_cacheTolerance = std::numeric_limits<double>::max();
};

} // namespace Arbex
