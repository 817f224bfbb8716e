#include "TplBoundaryIntersectionDetector.h"

#include "../operators/TplOperatorTrace.h"

#include <arbex/ETplReturn.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/TplBVHSphereTracer_NearestPointT.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Arbex {

using Point3 = Numerix::PointT<double, 3>;

bool interpolateSegmentParameter(const Vectora::GeoTessellatedBoundary& boundary, int segment, const Point3& x,
                                 double& t) {
    const auto& segments = boundary.getSegments();
    const auto& points = boundary.getPoints();
    const auto& parameters = boundary.getParameters();
    if (segment < 0 || static_cast<std::size_t>(segment) >= segments.size()) return false;
    const Numerix::SegmentIndexPair& s = segments[static_cast<std::size_t>(segment)];
    const auto valid = [&](std::int32_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < points.size() && static_cast<std::size_t>(i) < parameters.size();
    };
    if (!valid(s.first) || !valid(s.second)) return false;
    const Point3& a = points[static_cast<std::size_t>(s.first)];
    const Point3& b = points[static_cast<std::size_t>(s.second)];
    const double p0 = parameters[static_cast<std::size_t>(s.first)];
    const double p1 = parameters[static_cast<std::size_t>(s.second)];
    const Point3 ab = b - a;
    if (std::abs(ab[0]) + std::abs(ab[1]) + std::abs(ab[2]) < 1e-14) {
        t = 0.5 * (p0 + p1);
        return true;
    }
    const double f = std::clamp((x - a).dot(ab) / ab.dot(ab), 0.0, 1.0);
    t = p0 + f * (p1 - p0);
    return true;
}

int traceTessellatedBoundary(const Vectora::GeoTessellatedBoundary& boundary,
                             Numerix::BVHSegmentTracerIT<double, 3>& tracer) {
    if (boundary.getPoints().empty()) return -3;
    return boundary.getTree().trace(tracer);
}

// ---- Segment sets ---------------------------------------------------------

bool TplBoundaryIntersectionDetector::SegmentSet::isValid() const {
    return curves.size() == ranges.size() && points.size() == uvPoints.size() &&
           points.size() == parameters.size() && segments.size() == owners.size() && polylineTolerance >= 0.0;
}

void TplBoundaryIntersectionDetector::SegmentSet::clear() {
    curves.clear();
    ranges.clear();
    points.clear();
    uvPoints.clear();
    parameters.clear();
    segments.clear();
    owners.clear();
    polylineTolerance = 0.0;
}

TplBoundaryIntersectionDetector::TplBoundaryIntersectionDetector() = default;
TplBoundaryIntersectionDetector::~TplBoundaryIntersectionDetector() = default;

void TplBoundaryIntersectionDetector::unbind() {
    m_bound = false;
    m_face = nullptr;
    m_surface = nullptr;
    m_boundary.reset();
    m_edges.clear();
    m_segmentEdges.clear();
    m_edgeCurves.clear();
    m_edgeRanges.clear();
}

int TplBoundaryIntersectionDetector::setFace(TplFaceI& face) {
    unbind();
    m_face = &face;
    TplSurfaceI* surface = face.getSurface();
    const Vectora::GeoSurfaceFunctionI* function = surface ? surface->getGeometry() : nullptr;
    if (!function) return eTplMissingPart;
    std::vector<int> segmentEdges;
    std::vector<TplEdgeI*> uvEdges;
    std::shared_ptr<Vectora::GeoTessellatedBoundary> boundary =
        face.referTessellatedBoundary(&segmentEdges, nullptr, &uvEdges, nullptr, nullptr, nullptr).lock();
    if (!boundary || segmentEdges.size() != boundary->getSegments().size()) return eTplMissingPart;
    std::vector<const Vectora::GeoCurveFunctionI*> curves(uvEdges.size(), nullptr);
    std::vector<Numerix::RangeT<double>> ranges(uvEdges.size());
    for (std::size_t i = 0; i < uvEdges.size(); ++i) {
        TplCurveI* curve = uvEdges[i] ? uvEdges[i]->getCurve() : nullptr;
        curves[i] = curve ? curve->getGeometry() : nullptr;
        if (!curves[i] || !uvEdges[i]->getParameterArea(ranges[i])) return eTplMissingPart;
    }
    for (int e : segmentEdges)
        if (e < 0 || static_cast<std::size_t>(e) >= uvEdges.size()) return eTplMissingPart;
    m_surface = function;
    m_boundary = std::move(boundary);
    m_edges = std::move(uvEdges);
    m_segmentEdges = std::move(segmentEdges);
    m_edgeCurves = std::move(curves);
    m_edgeRanges = std::move(ranges);
    m_bound = true;
    return eTplSuccess;
}

bool TplBoundaryIntersectionDetector::setDistanceTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_distance = tolerance;
    m_squaredDistance = tolerance * tolerance;
    return true;
}

bool TplBoundaryIntersectionDetector::setPrecision(double precision) {
    if (!(precision > 0.0)) return false;
    m_precision = precision;
    return true;
}

int TplBoundaryIntersectionDetector::setMaskRange(bool useMasker, int low, int high) {
    if (low <= high) m_maskerB.setRange(low, high);
    m_useMaskerB = useMasker;
    return eTplSuccess;
}

// ---- Sampling ---------------------------------------------------------------

int TplBoundaryIntersectionDetector::sampleCurve(const Vectora::GeoCurveFunctionI& curve,
                                                 const Numerix::RangeT<double>& range, int owner, SegmentSet& set,
                                                 bool append) {
    if (!append) set.clear();
    const std::size_t start = set.points.size();
    const int status = Vectora::GeometricOperator::getPointsByMidpointSubdivision(
        curve, range, Numerix::eForward, *m_surface, m_boundary->getDistanceTolerance(),
        m_boundary->getParameterTolerance(), set.points, set.uvPoints, set.parameters, append || start > 0, nullptr,
        16, 1000000);
    if (status < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(status));
    set.curves.push_back(&curve);
    set.ranges.push_back(range);
    for (std::size_t k = start; k + 1 < set.points.size(); ++k) {
        set.segments.emplace_back(static_cast<std::int32_t>(k), static_cast<std::int32_t>(k + 1));
        set.owners.push_back(owner);
    }
    return eTplSuccess;
}

// ---- Dual-tree walk ---------------------------------------------------------

bool TplBoundaryIntersectionDetector::boxesOverlap(const Numerix::AABBT<double, 3>& a,
                                                   const Numerix::AABBT<double, 3>& b) const {
    const double margin = 2.0 * m_radius;
    for (int k = 0; k < 3; ++k)
        if (a.getMin()[k] - margin > b.getMax()[k] || b.getMin()[k] - margin > a.getMax()[k]) return false;
    return true;
}

bool TplBoundaryIntersectionDetector::firstBoxLarger(const Numerix::AABBT<double, 3>& a,
                                                     const Numerix::AABBT<double, 3>& b) const {
    const auto half = [](const Numerix::AABBT<double, 3>& box) {
        const Point3 d = box.getMax() - box.getMin();
        return d[0] * d[1] + d[1] * d[2] + d[0] * d[2];
    };
    return half(a) > half(b);
}

int TplBoundaryIntersectionDetector::collide(const Side& first, const Tree& firstTree, const SegmentSet& second,
                                             const Tree& secondTree) {
    if (first.segments->empty() || first.points->empty() || firstTree.getNodes().empty()) return -3;
    if (secondTree.getNodes().empty()) return -3;
    m_squaredRadius = m_radius * m_radius;
    return collideNodes(first, firstTree, 0, second, secondTree, 0);
}

int TplBoundaryIntersectionDetector::collideNodes(const Side& first, const Tree& firstTree, std::int32_t a,
                                                  const SegmentSet& second, const Tree& secondTree, std::int32_t b) {
    const auto& na = firstTree.getNodes()[static_cast<std::size_t>(a)];
    const auto& nb = secondTree.getNodes()[static_cast<std::size_t>(b)];
    if (!boxesOverlap(na.box, nb.box)) return 0;
    if (na.isLeaf() && nb.isLeaf()) {
        processLeafPair(first, na.items, second, nb.items);
        return 0;
    }
    const bool splitFirst = !na.isLeaf() && (nb.isLeaf() || firstBoxLarger(na.box, nb.box));
    if (splitFirst) {
        const int status = collideNodes(first, firstTree, na.second, second, secondTree, b);
        return status != 0 ? status : collideNodes(first, firstTree, na.first, second, secondTree, b);
    }
    const int status = collideNodes(first, firstTree, a, second, secondTree, nb.second);
    return status != 0 ? status : collideNodes(first, firstTree, a, second, secondTree, nb.first);
}

int TplBoundaryIntersectionDetector::collideSuper(const Side& first, const Numerix::BVHTwoLevelTreeT<Tree>& super,
                                                  const std::vector<Tree>& trees, std::int32_t s,
                                                  const SegmentSet& second, const Tree& secondTree, std::int32_t b) {
    const auto& ns = super.getNodes()[static_cast<std::size_t>(s)];
    const auto& nb = secondTree.getNodes()[static_cast<std::size_t>(b)];
    if (!boxesOverlap(ns.box, nb.box)) return 0;
    if (ns.isLeaf()) {
        const Numerix::ValueMaskerIT<int>* masker = super.getMasker();
        for (std::int32_t id : ns.items) {
            if (masker && masker->isMasked(id)) continue;
            const Tree& tree = trees[static_cast<std::size_t>(id)];
            if (tree.getNodes().empty()) continue;
            const int status = collideNodes(first, tree, 0, second, secondTree, b);
            if (status != 0) return status;
        }
        return 0;
    }
    if (nb.isLeaf() || firstBoxLarger(ns.box, nb.box)) {
        const int status = collideSuper(first, super, trees, ns.second, second, secondTree, b);
        return status != 0 ? status : collideSuper(first, super, trees, ns.first, second, secondTree, b);
    }
    const int status = collideSuper(first, super, trees, s, second, secondTree, nb.second);
    return status != 0 ? status : collideSuper(first, super, trees, s, second, secondTree, nb.first);
}

bool TplBoundaryIntersectionDetector::edgeCurve(int edge, const Vectora::GeoCurveFunctionI*& curve,
                                                const Numerix::RangeT<double>*& range) const {
    if (edge < 0 || static_cast<std::size_t>(edge) >= m_edgeCurves.size()) return false;
    curve = m_edgeCurves[static_cast<std::size_t>(edge)];
    range = &m_edgeRanges[static_cast<std::size_t>(edge)];
    return curve != nullptr;
}

void TplBoundaryIntersectionDetector::processLeafPair(const Side& first, const std::vector<std::int32_t>& firstItems,
                                                      const SegmentSet& second,
                                                      const std::vector<std::int32_t>& secondItems) {
    for (std::int32_t qs : secondItems) {
        const Numerix::SegmentIndexPair& q = second.segments[static_cast<std::size_t>(qs)];
        const Point3& qa = second.points[static_cast<std::size_t>(q.first)];
        const Point3& qb = second.points[static_cast<std::size_t>(q.second)];
        const int queryOwner = second.owners[static_cast<std::size_t>(qs)];
        for (std::int32_t os : firstItems) {
            const Numerix::SegmentIndexPair& o = (*first.segments)[static_cast<std::size_t>(os)];
            const Point3& oa = (*first.points)[static_cast<std::size_t>(o.first)];
            const Point3& ob = (*first.points)[static_cast<std::size_t>(o.second)];
            Point3 onQuery, onOther;
            double distance = 0.0, fq = 0.0, fo = 0.0;
            if (Numerix::MathematicalOperator::getNearestPntOfTwoLineSegments(qa, qb, oa, ob, onQuery, onOther,
                                                                              distance, &fq, &fo) != 0)
                continue;
            if (!(onQuery.squaredDistance(onOther) < m_squaredRadius)) continue;
            const int otherOwner = first.owners ? (*first.owners)[static_cast<std::size_t>(os)]
                                                : m_segmentEdges[static_cast<std::size_t>(os)];
            const Vectora::GeoCurveFunctionI* otherCurve = nullptr;
            const Numerix::RangeT<double>* otherRange = nullptr;
            if (first.owners) {
                const SegmentSet& set = m_mode == 3 ? m_prepared.set : *m_listSet;
                otherCurve = set.curves[static_cast<std::size_t>(otherOwner)];
                otherRange = &set.ranges[static_cast<std::size_t>(otherOwner)];
            } else if (!edgeCurve(otherOwner, otherCurve, otherRange)) {
                continue;
            }
            const double tq = second.parameters[static_cast<std::size_t>(q.first)] +
                              fq * (second.parameters[static_cast<std::size_t>(q.second)] -
                                    second.parameters[static_cast<std::size_t>(q.first)]);
            const double po0 = (*first.parameters)[static_cast<std::size_t>(o.first)];
            const double po1 = (*first.parameters)[static_cast<std::size_t>(o.second)];
            refineAndRecord(*second.curves[static_cast<std::size_t>(queryOwner)],
                            second.ranges[static_cast<std::size_t>(queryOwner)], queryOwner, tq, *otherCurve,
                            *otherRange, otherOwner, po0 + fo * (po1 - po0));
        }
    }
}

bool TplBoundaryIntersectionDetector::evalOnSurface(const Vectora::GeoCurveFunctionI& uvCurve, double t,
                                                    double* point) const {
    Numerix::PointT<double, 3> uv;
    if (uvCurve.evalPoint(t, uv) != 0) return false;
    return m_surface->evalPoint(uv[0], uv[1], point) == 0;
}

void TplBoundaryIntersectionDetector::refineAndRecord(const Vectora::GeoCurveFunctionI& queryCurve,
                                                      const Numerix::RangeT<double>& queryRange, int queryIndex,
                                                      double tq, const Vectora::GeoCurveFunctionI& otherCurve,
                                                      const Numerix::RangeT<double>& otherRange, int otherIndex,
                                                      double to) {
    double outQ = tq, outO = to, squared = 0.0;
    const int status = Vectora::GeometricOperator::getNearestPnt(queryCurve, otherCurve, tq, to, *m_surface,
                                                                 m_precision, Vectora::eParameter, &outQ, &outO, 16,
                                                                 &queryRange, &otherRange, &squared);
    if (status < 0 || squared > m_squaredDistance) return;
    BoundaryIntersectionS record;
    const Vectora::GeoCurveOnSurfaceFunction onQuery(queryCurve, *m_surface);
    const Vectora::GeoCurveOnSurfaceFunction onOther(otherCurve, *m_surface);
    if (onQuery.evalPoint(outQ, record.first.point) != 0 || onQuery.evalDeriv1(outQ, record.first.derivative, 0) != 0)
        return;
    if (onOther.evalPoint(outO, record.second.point) != 0 ||
        onOther.evalDeriv1(outO, record.second.derivative, 0) != 0)
        return;
    record.first.index = queryIndex;
    record.first.parameter = outQ;
    record.second.index = otherIndex;
    record.second.parameter = outO;
    std::vector<BoundaryIntersectionS>& list = *m_results;
    if (m_mode == 2 || m_mode == 3) {
        if (list.empty())
            list.push_back(record);
        else if (record.first.parameter < list.front().first.parameter)
            list.front() = record;
        return;
    }
    const Point3 p(record.first.point);
    for (const BoundaryIntersectionS& r : list)
        if ((r.first.index == record.first.index || r.second.index == record.second.index) &&
            Point3(r.first.point).squaredDistance(p) < m_squaredDistance)
            return;
    list.push_back(record);
}

// ---- Queries ----------------------------------------------------------------

int TplBoundaryIntersectionDetector::runQuery(const Vectora::GeoCurveFunctionI& uvCurve,
                                              const Numerix::RangeT<double>& range, int mode,
                                              std::vector<BoundaryIntersectionS>& out) {
    SegmentSet query;
    const int sampled = sampleCurve(uvCurve, range, 0, query, false);
    if (sampled < 0) return sampled;
    Tree queryTree(&query.points, &query.segments);
    if (query.segments.empty() || queryTree.build() != 0) return eTplOtherFailure;
    const double boundaryTolerance = m_boundary->getDistanceTolerance();
    query.polylineTolerance = boundaryTolerance;
    if (!query.isValid() || boundaryTolerance < 0.0) return eTplOtherFailure;
    m_mode = mode;
    m_radius = 2.0 * (boundaryTolerance + m_distance);
    m_results = &out;
    m_querySet = &query;
    int status = 0;
    if (mode == 3) {
        const SegmentSet& set = m_prepared.set;
        const Side side{&set.segments, &set.points, &set.parameters, &set.owners};
        bool any = false;
        for (std::size_t i = 0; i < m_prepared.trees.size() && !any; ++i)
            any = !(m_useMaskerB && m_maskerB.isMasked(static_cast<int>(i)));
        if (!any) {
            status = -4;
        } else {
            m_prepared.super.setMasker(m_useMaskerB ? &m_maskerB : nullptr);
            m_squaredRadius = m_radius * m_radius;
            status = collideSuper(side, m_prepared.super, m_prepared.trees, 0, query, queryTree, 0);
        }
    } else {
        const Tree& tree = m_boundary->getTree();
        if (m_boundary->getSegments().empty() || m_boundary->getPoints().empty() || tree.getNodes().empty())
            status = -3;
        else
            status = collide(Side{&m_boundary->getSegments(), &m_boundary->getPoints(), &m_boundary->getParameters(),
                                  nullptr},
                             tree, query, queryTree);
    }
    m_results = nullptr;
    m_querySet = nullptr;
    return status < 0 ? eTplOtherFailure : eTplSuccess;
}

int TplBoundaryIntersectionDetector::detect(const Vectora::GeoCurveFunctionI& uvCurve,
                                            const Numerix::RangeT<double>& range,
                                            std::vector<BoundaryIntersectionS>& out) {
    if (!m_bound) return eTplNotSetUp;
    out.clear();
    return runQuery(uvCurve, range, 0, out);
}

int TplBoundaryIntersectionDetector::detectFirst(const Vectora::GeoCurveFunctionI& uvCurve,
                                                 const Numerix::RangeT<double>& range, BoundaryIntersectionS& out) {
    if (!m_bound) return eTplNotSetUp;
    std::vector<BoundaryIntersectionS> found;
    const int status = runQuery(uvCurve, range, 2, found);
    if (status < 0) return status;
    if (found.empty()) return eTplInvalid;
    out = found.front();
    return eTplSuccess;
}

int TplBoundaryIntersectionDetector::prepareBoundaries(const std::vector<TplEdgeI*>& edges) {
    if (!m_bound) return eTplNotSetUp;
    m_prepared = Prepared{};
    SegmentSet& set = m_prepared.set;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        TplCurveI* curve = edges[i] ? edges[i]->getCurve() : nullptr;
        const Vectora::GeoCurveFunctionI* function = curve ? curve->getGeometry() : nullptr;
        Numerix::RangeT<double> range;
        if (!function || !edges[i]->getParameterArea(range)) {
            m_prepared = Prepared{};
            return eTplMissingPart;
        }
        const std::size_t firstSegment = set.segments.size();
        const int status = sampleCurve(*function, range, static_cast<int>(i), set, true);
        if (status < 0) {
            m_prepared = Prepared{};
            return status;
        }
        std::vector<std::int32_t> ids;
        for (std::size_t s = firstSegment; s < set.segments.size(); ++s) ids.push_back(static_cast<std::int32_t>(s));
        m_prepared.trees.emplace_back(&set.points, &set.segments);
        if (ids.empty() || m_prepared.trees.back().build(ids.front(), ids.back(), 10, Numerix::eSahMean) != 0) {
            m_prepared = Prepared{};
            return eTplOtherFailure;
        }
    }
    m_prepared.super.setItemTrees(&m_prepared.trees);
    if (m_prepared.trees.empty() || m_prepared.super.build(Numerix::eSahMean) != 0) {
        m_prepared = Prepared{};
        return eTplOtherFailure;
    }
    set.polylineTolerance = m_boundary->getDistanceTolerance();
    m_prepared.prepared = true;
    return eTplSuccess;
}

int TplBoundaryIntersectionDetector::detectFirstOnBoundaries(const Vectora::GeoCurveFunctionI& uvCurve,
                                                             const Numerix::RangeT<double>& range,
                                                             BoundaryIntersectionS& out) {
    if (!m_bound) return eTplNotSetUp;
    if (!m_prepared.prepared) return eTplOutOfRange;
    std::vector<BoundaryIntersectionS> found;
    const int status = runQuery(uvCurve, range, 3, found);
    if (status < 0) return status;
    if (found.empty()) return eTplInvalid;
    out = found.front();
    return eTplSuccess;
}

void TplBoundaryIntersectionDetector::compressPass(std::vector<BoundaryIntersectionS>& list, std::size_t start) {
    if (list.size() - start <= 2) return;
    std::size_t write = start;
    std::size_t i = start;
    while (i < list.size()) {
        std::size_t j = i + 1;
        while (j < list.size() && list[j].first.index == list[i].first.index &&
               list[j].second.index == list[i].second.index)
            ++j;
        if (j - i <= 2) {
            for (std::size_t k = i; k < j; ++k) list[write++] = list[k];
        } else {
            std::size_t low = i, high = i;
            for (std::size_t k = i + 1; k < j; ++k) {
                if (list[k].first.parameter < list[low].first.parameter) low = k;
                if (list[k].first.parameter > list[high].first.parameter) high = k;
            }
            const BoundaryIntersectionS a = list[low], b = list[high];
            list[write++] = a;
            list[write++] = b;
        }
        i = j;
    }
    list.resize(write);
}

int TplBoundaryIntersectionDetector::getIntersectionPoints(const std::vector<TplEdgeI*>& edges,
                                                           std::vector<BoundaryIntersectionS>& out) {
    TplOperatorTrace trace(L"Arbex::TplBoundaryIntersectionDetector::getIntersectionPoints",
                           TplOperatorTrace::StatusForm::None);
    if (!m_bound) return eTplNotSetUp;
    out.clear();
    if (edges.size() < 2) return eTplSuccess;
    SegmentSet set;
    std::vector<Tree> trees;
    trees.reserve(edges.size());
    double maxDeviation = 0.0;
    for (std::size_t j = 0; j < edges.size(); ++j) {
        TplCurveI* curve = edges[j] ? edges[j]->getCurve() : nullptr;
        const Vectora::GeoCurveFunctionI* function = curve ? curve->getGeometry() : nullptr;
        Numerix::RangeT<double> range;
        if (!function || !edges[j]->getParameterArea(range)) return eTplMissingPart;
        const std::size_t firstPoint = set.points.size();
        const std::size_t firstSegment = set.segments.size();
        const int status = sampleCurve(*function, range, static_cast<int>(j), set, true);
        if (status < 0) {
            if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"getPointsByMidpointSubdivision() was failed. eGeoStat:%d", status);
            return status;
        }
        if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"numbr of added point:%d", static_cast<int>(set.points.size() - firstPoint));
        std::vector<std::int32_t> ids;
        for (std::size_t s = firstSegment; s < set.segments.size(); ++s) {
            ids.push_back(static_cast<std::int32_t>(s));
            const Numerix::SegmentIndexPair& seg = set.segments[s];
            const double mid = 0.5 * (set.parameters[static_cast<std::size_t>(seg.first)] +
                                      set.parameters[static_cast<std::size_t>(seg.second)]);
            double p[3];
            if (!evalOnSurface(*function, mid, p)) continue;
            Point3 nearest;
            double distance = 0.0;
            if (Numerix::MathematicalOperator::getNearestPntOfLineSegment(
                    set.points[static_cast<std::size_t>(seg.first)], set.points[static_cast<std::size_t>(seg.second)],
                    Point3(p), nearest, distance) != 0)
                continue;
            maxDeviation = std::max(maxDeviation, nearest.squaredDistance(Point3(p)));
        }
        if (trace.on() && !ids.empty())
            trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"-- begin BVH segments creation. start:%d, end:%d --", ids.front(), ids.back());
        trees.emplace_back(&set.points, &set.segments);
        if (ids.empty() || trees.back().build(ids.front(), ids.back(), 10, Numerix::eSahMean) != 0)
            return eTplOtherFailure;
        if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"-- end BVH segments creation --");
    }
    if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"--begin super BVH segments creation--");
    Numerix::BVHTwoLevelTreeT<Tree> super;
    super.setItemTrees(&trees);
    if (super.build(Numerix::eWidestAxis) != 0) return eTplOtherFailure;
    if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"--end super BVH segments creation--");
    set.polylineTolerance = std::sqrt(maxDeviation);
    if (!set.isValid()) return eTplOtherFailure;
    m_radius = 2.0 * (set.polylineTolerance + m_distance);
    m_mode = 1;
    m_results = &out;
    m_listSet = &set;
    const Side side{&set.segments, &set.points, &set.parameters, &set.owners};
    if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"--begin search--");
    int status = eTplSuccess;
    for (std::size_t i = 0; i + 1 < trees.size() && status == eTplSuccess; ++i) {
        m_maskerA.setRange(0, static_cast<int>(i));
        super.setMasker(&m_maskerA);
        const std::size_t passStart = out.size();
        m_squaredRadius = m_radius * m_radius;
        if (trees[i].getNodes().empty() ||
            collideSuper(side, super, trees, 0, set, trees[i], 0) < 0) {
            status = eTplOtherFailure;
            break;
        }
        compressPass(out, passStart);
    }
    m_results = nullptr;
    m_listSet = nullptr;
    if (status == eTplSuccess && trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"--end search--");
    return status;
}

// ---- Nearest boundary point -------------------------------------------------

int TplBoundaryIntersectionDetector::checkBox(const Numerix::AABBT<double, 3>& box) {
    return box.getSquaredDistance(m_queryPoint) <= m_squaredRadius ? 1 : 0;
}

int TplBoundaryIntersectionDetector::chooseOrder(const Numerix::AABBT<double, 3>& first, bool,
                                                 const Numerix::AABBT<double, 3>& second, bool) {
    return first.getSquaredDistance(m_queryPoint) <= second.getSquaredDistance(m_queryPoint) ? 1 : 0;
}

int TplBoundaryIntersectionDetector::setSegments(const std::vector<Numerix::SegmentIndexPair>* segments,
                                                 const std::vector<Point3>* points) {
    m_traceSegments = segments;
    m_tracePoints = points;
    m_squaredRadius = m_radius * m_radius;
    return 0;
}

int TplBoundaryIntersectionDetector::traceAll(const std::vector<std::int32_t>&) { return -50; }

int TplBoundaryIntersectionDetector::traceItems(const std::vector<std::int32_t>& ids) {
    if (!m_traceSegments || !m_tracePoints || !m_boundary) return -50;
    const auto& parameters = m_boundary->getParameters();
    for (std::int32_t id : ids) {
        if (id < 0 || static_cast<std::size_t>(id) >= m_traceSegments->size()) return -50;
        const Numerix::SegmentIndexPair& s = (*m_traceSegments)[static_cast<std::size_t>(id)];
        const Point3& a = (*m_tracePoints)[static_cast<std::size_t>(s.first)];
        const Point3& b = (*m_tracePoints)[static_cast<std::size_t>(s.second)];
        Point3 n;
        double distance = 0.0;
        if (Numerix::MathematicalOperator::getNearestPntOfLineSegment(a, b, m_queryPoint, n, distance) != 0) {
            m_traceFailed = true;
            return -50;
        }
        const double squared = n.squaredDistance(m_queryPoint);
        if (!(squared < m_squaredRadius)) continue;
        const Point3 ab = b - a;
        const double length = ab.dot(ab);
        const double f = length < 1e-14 ? 0.0 : (n - a).dot(ab) / length;
        const double p0 = parameters[static_cast<std::size_t>(s.first)];
        const double p1 = parameters[static_cast<std::size_t>(s.second)];
        const int edge = m_segmentEdges[static_cast<std::size_t>(id)];
        const auto found = m_candidateOf.find(edge);
        if (found == m_candidateOf.end()) {
            m_candidateOf.emplace(edge, m_candidates.size());
            m_candidates.push_back(Candidate{edge, squared, p0 + f * (p1 - p0), false});
        } else if (squared < m_candidates[found->second].squaredDistance) {
            m_candidates[found->second].squaredDistance = squared;
            m_candidates[found->second].parameter = p0 + f * (p1 - p0);
        }
    }
    return 0;
}

int TplBoundaryIntersectionDetector::getNearestBoundaryPoint(const Point3& point, BoundaryNearestPointS& out) {
    if (!m_bound) return eTplNotSetUp;
    m_queryPoint = point;
    m_candidates.clear();
    m_candidateOf.clear();
    m_traceFailed = false;
    m_radius = 2.0 * (m_boundary->getDistanceTolerance() + m_distance);
    if (m_boundary->getTree().getNodes().empty()) return eTplOtherFailure;
    if (traceTessellatedBoundary(*m_boundary, *this) != 0 || m_traceFailed) return eTplOtherFailure;
    if (m_candidates.empty()) return eTplInvalid;
    for (Candidate& c : m_candidates) {
        double t = c.parameter, squared = 0.0;
        const int status = Vectora::GeometricOperator::getNearestPnt(
            point.data(), *m_edgeCurves[static_cast<std::size_t>(c.edge)], c.parameter, *m_surface, m_precision,
            Vectora::eParameter, &t, 16, &m_edgeRanges[static_cast<std::size_t>(c.edge)], &squared);
        if (status < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(status));
        c.parameter = t;
        c.squaredDistance = squared;
        c.valid = squared < m_squaredDistance;
    }
    const Candidate* best = nullptr;
    for (const Candidate& c : m_candidates)
        if (c.valid && (!best || c.squaredDistance < best->squaredDistance)) best = &c;
    if (!best) return eTplInvalid;
    BoundaryNearestPointS result;
    result.edge = best->edge;
    result.parameter = best->parameter;
    if (!evalOnSurface(*m_edgeCurves[static_cast<std::size_t>(best->edge)], best->parameter, result.point))
        return eTplInvalid;
    out = result;
    return eTplSuccess;
}

int TplBoundaryIntersectionDetector::getNearestBoundaryPointBySphere(const Point3& point,
                                                                     BoundaryNearestPointS& inOut) {
    if (!m_bound) return eTplNotSetUp;
    m_radius = 2.0 * (m_boundary->getDistanceTolerance() + m_distance);
    const Tree& tree = m_boundary->getTree();
    if (tree.getNodes().empty()) return eTplOtherFailure;
    Numerix::BVHNearestTracer_SelfStorageT<double, 3> nearest;
    nearest.setQueryPoint(point);
    if (tree.trace(nearest) != 0) return eTplOtherFailure;
    const auto evalResult = [&](BoundaryNearestPointS& r) {
        if (r.edge < 0 || static_cast<std::size_t>(r.edge) >= m_edgeCurves.size()) return eTplInvalid;
        return evalOnSurface(*m_edgeCurves[static_cast<std::size_t>(r.edge)], r.parameter, r.point) ? eTplSuccess
                                                                                                  : eTplInvalid;
    };
    if (!nearest.isFound()) {
        evalResult(inOut);
        return eTplSuccess;
    }
    std::vector<Numerix::TplBVHSphereTracer_NearestPointT<double, 3>::Hit> hits;
    Numerix::TplBVHSphereTracer_NearestPointT<double, 3> sphere;
    sphere.setCentre(nearest.getNearestPoint());
    sphere.setRadius(m_radius);
    sphere.setOutput(&hits);
    if (traceTessellatedBoundary(*m_boundary, sphere) != 0 || hits.empty()) return eTplOtherFailure;
    double best = std::numeric_limits<double>::max();
    BoundaryNearestPointS result = inOut;
    for (const auto& hit : hits) {
        double start = 0.0;
        if (!interpolateSegmentParameter(*m_boundary, hit.item, hit.point, start)) return eTplOtherFailure;
        const int edge = m_segmentEdges[static_cast<std::size_t>(hit.item)];
        double t = start, squared = 0.0;
        const int status = Vectora::GeometricOperator::getNearestPnt(
            point.data(), *m_edgeCurves[static_cast<std::size_t>(edge)], start, *m_surface, m_precision,
            Vectora::eParameter, &t, 30, &m_edgeRanges[static_cast<std::size_t>(edge)], &squared);
        if (status < 0) return eTplOtherFailure;
        if (squared < best) {
            best = squared;
            result.edge = edge;
            result.parameter = t;
        }
    }
    inOut = result;
    evalResult(inOut);
    return eTplSuccess;
}

} // namespace Arbex
