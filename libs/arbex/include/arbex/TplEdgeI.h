#pragma once

#include <memory>
#include <string>
#include <vector>

#include <arbex/TplAttributeS.h>
#include <arbex/TplCellI.h>
#include <numerix/AABBT.h>
#include <numerix/EAnnotationID.h>
#include <numerix/EDirection.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/GeoCurveFunctionI.h>

namespace PAnnotation {
class ProcessAnnotationMapI;
}
namespace Vectora {
class GeoTessellatedCurve;
}

namespace Arbex {

class TplCurveI;
class TplVertexI;

// An edge runs along a curve entity between a start and an end vertex, over
// a range [a, b] of the curve's parameter, forward (0) or backward against
// the curve. A ratio t in 0..1 is a position along the edge in its own
// direction: a + t|b - a| forward, b - t|b - a| otherwise. An end is 0 for
// the start and 1 for the end. The function side evaluates the curve at the
// raw curve parameter. Bundled, chained and constraint edges build on it.
class ARBEX_EXPORT TplEdgeI : public TplCellI, public Vectora::GeoCurveFunctionI {
public:
    using Payload = TplEdgeAttributeS::Payload;

    ~TplEdgeI() override;
    void log(LoggerI& logger, ELogLevel level) const override = 0;

    // Tangents: the curve's first derivative at the mapped parameter, not
    // scaled by the range, negated when the direction is exactly 1. -3 for an
    // end other than 0, 1 or a ratio outside 0..1; the double* form gives
    // -103 without curve and -1 when the evaluation fails; the typed forms
    // -100 without curve, 2D forms -3 on a 3D curve, 3D forms accept 2D
    // curves with the third coordinate 0.
    virtual ETplReturn getTangentOfPoint(int end, Numerix::PointT<double, 2>& tangent) const = 0;
    virtual ETplReturn getTangentOfPoint(int end, Numerix::PointT<double, 3>& tangent) const = 0;
    virtual ETplReturn getTangentOfPoint(double t, Numerix::PointT<double, 2>& tangent) const = 0;
    virtual ETplReturn getTangentOfPoint(double t, Numerix::PointT<double, 3>& tangent) const = 0;
    virtual ETplReturn getTangentOfPoint(double t, double* tangent) const = 0;
    // Always true.
    virtual bool getDirection(Numerix::EDirection& direction) const = 0;
    // Points, with the checks of the tangents.
    virtual ETplReturn getCoordinatesOfPoint(int end, Numerix::PointT<double, 2>& point) const = 0;
    virtual ETplReturn getCoordinatesOfPoint(int end, Numerix::PointT<double, 3>& point) const = 0;
    virtual ETplReturn getCoordinatesOfPoint(double t, Numerix::PointT<double, 2>& point) const = 0;
    virtual ETplReturn getCoordinatesOfPoint(double t, Numerix::PointT<double, 3>& point) const = 0;
    virtual ETplReturn getCoordinatesOfPoint(double t, double* point) const = 0;
    // Unless noNotify, the update notice first (failure: false, no change).
    virtual bool setDirection(Numerix::EDirection direction, bool noNotify) = 0;
    // Flips the direction (0 becomes 1, anything else 0) and swaps the ends.
    virtual bool reverse(bool noNotify) = 0;
    // Always true.
    virtual bool getParameterArea(Numerix::RangeT<double>& range) const = 0;
    // False for a range whose minimum exceeds its maximum or a failed notice;
    // drops the cached polyline.
    virtual bool setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) = 0;

    // Parts, resolved through the manager on every call (null when none).
    virtual TplCurveI* getCurve() const = 0;
    virtual TplVertexI* getVertex(bool end) const = 0;
    virtual TplVertexI* getStartVertex() const = 0;
    virtual TplVertexI* getEndVertex() const = 0;
    virtual TplCurveI* getCurve() = 0;
    // The cached polyline for the tolerance (a finer one serves; 0 or less
    // takes the cached one, else the manager's coarse tolerance); empty when
    // none can be built.
    virtual std::weak_ptr<Vectora::GeoTessellatedCurve> referTessellatedCurve(double tolerance) = 0;
    virtual TplVertexI* getStartVertex() = 0;
    virtual TplVertexI* getEndVertex() = 0;

    virtual int getVertexId(bool end) const = 0;
    virtual int getStartVertexId() const = 0;
    virtual int getEndVertexId() const = 0;
    virtual int getCurveId() const = 0;

    // Part setters: drop the old reference, notice (unless noNotify), the old
    // part's removal with removeOld, store, record the new reference. The id
    // forms accept any id (a negative one clears the part and reports -1);
    // the object forms refuse an object without id with -1.
    virtual ETplReturn setCurveReference(int id, Numerix::EDirection direction, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setCurveReference(TplCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                         bool noNotify) = 0;
    virtual ETplReturn setStartVertexReference(int id, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setEndVertexReference(int id, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setVertexReference(bool end, int id, bool removeOld, bool noNotify) = 0;

    // A box the caller stored (never computed by the edge).
    virtual bool getBoundaryBox(Numerix::AABBT<double, 3>& box) const = 0;
    virtual ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) = 0;

    // Attribute records with a 24-byte payload.
    virtual bool hasAttribute(int key) const = 0;
    virtual ETplReturn getAttribute(int key, Payload& payload) const = 0;
    virtual ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) = 0;
    virtual ETplReturn removeAttribute(int key, bool noNotify) = 0;
    // Every record in order, free ones (key -1) included.
    virtual ETplReturn getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const = 0;
    virtual ETplReturn clearAttributes(bool noNotify) = 0;

    // Diagnostic annotations: the edge's polyline (in its own direction) and
    // a text at its middle parameter; false when the category is off.
    virtual bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                        double tolerance, int colour, int style) const = 0;
    virtual bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                    const std::wstring& text) const = 0;
};

} // namespace Arbex
