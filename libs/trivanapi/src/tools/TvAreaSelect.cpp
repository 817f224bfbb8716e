#include "TvAreaSelect.h"

#include "../core/ApiTrace.h"

#include <trivanapi/TvInputToolFactory.h>

#include <facetta/BVHCompositeTracerI.h>
#include <facetta/BVHDivisionTactics.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHFanTracerI.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHPrismTracerI.h>
#include <facetta/BVHPyramidTracerI.h>
#include <facetta/BVHSplitPlaneTracerI.h>
#include <facetta/BVHTabCylTracerI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyShellI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

namespace TrivanApi {

namespace {

constexpr std::int32_t kShellAttribute = 10003;
constexpr double kLineTolerance[2] = {1e-14, 1e-8};

template <typename T>
struct Deleter {
    void operator()(T* p) const { delete p; }
};
template <typename T>
using Owned = std::unique_ptr<T, Deleter<T>>;

bool normalised(Numerix::PointT<double, 3>& v)
{
    return v.normalize(DBL_EPSILON);
}

} // namespace

TvAreaSelectI* TvInputToolFactory::createAreaSelecet()
{
    return new (std::nothrow) TvAreaSelect();
}

TvAreaSelect::~TvAreaSelect()
{
    if (m_regionLine)
        m_regionLine->clear();
    delete m_tree;
    clearShellTable();
    delete m_regionLine;
}

void TvAreaSelect::clearShellTable()
{
    for (Facetta::PolyShellI* shell : m_shells)
        delete shell;
    m_shells.clear();
    m_tgtShlIdxA.clear();
    m_shellTableReady = false;
    m_shellAttributeIndex = -1;
}

void TvAreaSelect::setPolyHedron(Facetta::PolyHedronI* mesh)
{
    // A tree of another mesh would be searched over that mesh's (maybe
    // freed) faces.
    if (mesh != m_mesh) {
        delete m_tree;
        m_tree = nullptr;
    }
    m_mesh = mesh;
    clearShellTable();
}

TvApiReturn TvAreaSelect::setFace(std::int32_t faceId)
{
    m_singleFace = faceId;
    m_mode = 3;
    return 0;
}

TvApiReturn TvAreaSelect::setPierceLine(const Point3& origin, const Point3& direction, bool keepDirection,
                                        bool halfLine)
{
    Point3 d = direction;
    if (!keepDirection && !normalised(d))
        return -2;
    m_pierceOrigin = origin;
    m_pierceDirection = d;
    m_halfLine = halfLine;
    m_mode = 2;
    return 0;
}

TvApiReturn TvAreaSelect::setPerspectiveRegion(const Point3& eye, const std::vector<Point3>& points,
                                               const Point3& direction, const Point3& planeOrigin,
                                               const Point3& viewAxis, const Point3* frameAxis)
{
    m_regionPoints.clear();
    Point3 d = direction;
    if (!normalised(d))
        return -2;
    m_planeOrigin = planeOrigin;
    m_eye = eye;
    Point3 axis = viewAxis;
    if (!normalised(axis))
        return -2;
    m_viewAxis = axis;
    if (frameAxis) {
        Point3 f = *frameAxis;
        if (!normalised(f))
            return -2;
        m_frameAxis = f;
        m_frame = true;
    }
    m_regionPoints = points;
    m_mode = 1;
    return 0;
}

TvApiReturn TvAreaSelect::setParallelRegion(const std::vector<Point3>& points, const Point3& direction,
                                            const Point3& planeOrigin, const Point3& viewAxis,
                                            const Point3* frameAxis)
{
    m_regionPoints.clear();
    Point3 d = direction;
    if (!normalised(d))
        return -2;
    m_planeOrigin = planeOrigin;
    Point3 axis = viewAxis;
    if (!normalised(axis))
        return -2;
    m_viewAxis = axis;
    if (frameAxis) {
        Point3 f = *frameAxis;
        if (!normalised(f))
            return -2;
        m_frameAxis = f;
        m_frame = true;
    }
    std::vector<Point3> projected;
    projected.reserve(points.size());
    for (const Point3& p : points) {
        Point3 q;
        if (Numerix::MathematicalOperator::getProjectPoint(m_planeOrigin, m_viewAxis, p, d, q) != 0)
            return -2;
        projected.push_back(q);
    }
    m_regionPoints = std::move(projected);
    m_mode = 0;
    return 0;
}

void TvAreaSelect::setSidePlane(const Point3& normal, const Point3& point)
{
    m_sideNormal = normal;
    m_sidePoint = point;
    m_sidePlane = true;
}

Facetta::PolyLineI* TvAreaSelect::getRegionPolyLine()
{
    return m_regionLine && m_regionLine->getNumberOfPoints() > 2 ? m_regionLine : nullptr;
}

void TvAreaSelect::reset()
{
    if (m_regionLine)
        m_regionLine->clear();
    m_mesh = nullptr;
    delete m_tree;
    m_tree = nullptr;
    // The shells are views of the forgotten mesh: never keep them.
    clearShellTable();
    resetView();
    m_frameAxis = Point3(1.0, 0.0, 0.0);
    m_invert = false;
}

void TvAreaSelect::resetView()
{
    m_viewAxis = Point3(0.0, 0.0, 1.0);
    m_planeOrigin = Point3(0.0, 0.0, 0.0);
    m_sidePlane = false;
}

TvApiReturn TvAreaSelect::buildBVH()
{
    if (!m_mesh || !m_tree)
        return -3;
    return m_tree->create(10, INT_MAX, Facetta::SAH_MEAN) == 0 ? 0 : -50;
}

TvApiReturn TvAreaSelect::ensureTree()
{
    if (m_tree)
        return 0;
    m_tree = Facetta::BVHFactory::createBVHFace(m_mesh);
    if (!m_tree)
        return -98;
    return m_tree->create(10, INT_MAX, Facetta::SAH_MEAN) == 0 ? 0 : -50;
}

TvApiReturn TvAreaSelect::readShellIndex(std::int32_t faceId, std::int32_t& index) const
{
    Facetta::FaceAttributeU value{};
    if (m_mesh->getAttributeByIndex(faceId, static_cast<int>(m_shellAttributeIndex), value, true) != 0)
        return -50;
    index = value.iValue;
    return 0;
}

int TvAreaSelect::passesShellFilter(std::int32_t faceId) const
{
    if (!shellFilterOn())
        return 1;
    std::int32_t index = -1;
    if (readShellIndex(faceId, index) != 0)
        return -50;
    return std::find(m_tgtShlIdxA.begin(), m_tgtShlIdxA.end(), index) != m_tgtShlIdxA.end() ? 1 : 0;
}

TvApiReturn TvAreaSelect::regionHits(std::vector<Facetta::VolumeResultS>& hits)
{
    const std::size_t needed = m_frame ? 2 : (m_openStroke == 0 ? 3 : 2);
    if (m_regionPoints.size() < needed)
        return -3;
    if (!m_regionLine) {
        m_regionLine = Facetta::PolyLineFactory::createPolyLine(kLineTolerance, 3);
        if (!m_regionLine)
            return -98;
    }
    m_regionLine->reset(kLineTolerance);
    if (m_frame && m_regionPoints.size() == 2) {
        const Point3& a = m_regionPoints[0];
        const Point3 b = m_regionPoints[1] - m_viewAxis * (m_regionPoints[1] - a).dot(m_viewAxis);
        const double l = (b - a).dot(m_frameAxis);
        for (const Point3& p : {a, a + m_frameAxis * l, b, b - m_frameAxis * l})
            m_regionLine->addPoint(p.data(), true);
    } else {
        for (const Point3& p : m_regionPoints)
            m_regionLine->addPoint(p.data(), true);
    }
    const bool closed = m_openStroke == 0;
    if (closed) {
        if (!m_regionLine->isClosed())
            m_regionLine->close();
        // Fewer than three distinct points enclose nothing.
        if (!m_regionLine->isClosed() || m_regionLine->getNumberOfPoints() < 3)
            return 1;
    }

    std::vector<Facetta::VolumeResultS> scratch;
    Owned<Facetta::BVHCompositableFaceTracerI> shape;
    if (m_mode == 0 && closed) {
        Owned<Facetta::BVHPrismTracerI> prism(Facetta::BVHFactory::createBVHPrismTracer());
        if (!prism)
            return -98;
        if (!prism->setPrism(*m_regionLine, m_viewAxis))
            return -50;
        prism->setRangeEnabled(false);
        prism->setResultContainer(&hits);
        shape.reset(prism.release());
    } else if (m_mode == 0) {
        Owned<Facetta::BVHTabCylTracerI> curtain(Facetta::BVHFactory::createBVHTabCylTracer());
        if (!curtain)
            return -98;
        if (!curtain->setPolyLine(m_regionPoints, m_viewAxis))
            return -50;
        curtain->setResultContainer(&hits);
        shape.reset(curtain.release());
    } else if (m_mode == 1 && closed) {
        Owned<Facetta::BVHPyramidTracerI> pyramid(Facetta::BVHFactory::createBVHPyramidTracer());
        if (!pyramid)
            return -98;
        if (!pyramid->setPyramid(*m_regionLine, m_eye, m_viewAxis))
            return -50;
        pyramid->setRangeEnabled(false);
        pyramid->setResultContainer(&hits);
        shape.reset(pyramid.release());
    } else if (m_mode == 1) {
        Owned<Facetta::BVHFanTracerI> fan(Facetta::BVHFactory::createBVHFanTracer());
        if (!fan)
            return -98;
        if (!fan->setFan(m_regionPoints, m_eye, m_viewAxis))
            return -50;
        fan->setResultContainer(&hits);
        shape.reset(fan.release());
    } else {
        return -50;
    }

    Facetta::BVHFaceTracerI* search = shape.get();
    Owned<Facetta::BVHSplitPlaneTracerI> split;
    Owned<Facetta::BVHCompositeTracerI> composite;
    if (m_sidePlane) {
        split.reset(Facetta::BVHFactory::createBVHSplitPlaneTracer());
        if (!split)
            return -98;
        if (!split->setPlane(m_sideNormal, m_sidePoint))
            return -50;
        split->setResultContainer(&scratch);
        composite.reset(Facetta::BVHFactory::createBVHCompositeTracer());
        if (!composite)
            return -98;
        if (!composite->addFaceTracer(shape.get()) || !composite->addFaceTracer(split.get()))
            return -50;
        composite->setResultContainer(&hits);
        search = composite.get();
    }
    return m_tree->search(search, nullptr) == 0 ? 0 : -50;
}

TvApiReturn TvAreaSelect::getSelection(std::vector<std::int32_t>& faceIds, std::vector<Point3>* hitPoints)
{
    faceIds.clear();
    const ApiTrace trace("TrivanApi::TvAreaSelect::getSelection");
    if (!m_mesh)
        return -3;
    trace.line(4, L"enter TvAreaSelect::getSelection. size of m_tgtShlIdxA= %d, type= %d",
               static_cast<int>(m_tgtShlIdxA.size()), m_mode);
    if (!m_tgtShlIdxA.empty())
        trace.line(2, L"%s", (L"m_tgtShlIdxA= " + ApiTrace::idList(m_tgtShlIdxA)).c_str());
    if (m_mode == 3) {
        faceIds.push_back(m_singleFace);
        return 0;
    }
    if (const TvApiReturn status = ensureTree(); status != 0)
        return status;
    if (m_mode == 2)
        return piercer(faceIds, hitPoints);

    std::vector<Facetta::VolumeResultS> hits;
    const TvApiReturn status = regionHits(hits);
    if (status == 1)
        return 0; // a region that encloses nothing
    if (status != 0)
        return status;

    if (!m_invert) {
        for (const Facetta::VolumeResultS& hit : hits) {
            if (hit.crossing != 0 && !m_selectCrossing)
                continue;
            const int pass = passesShellFilter(hit.id);
            if (pass < 0)
                return -50;
            if (pass == 1)
                faceIds.push_back(hit.id);
        }
    } else {
        std::vector<char> taken(static_cast<std::size_t>(std::max(0, m_mesh->getNumberOfFaceSlots())), 0);
        for (const Facetta::VolumeResultS& hit : hits) {
            if (hit.crossing != 0 && m_selectCrossing)
                continue;
            const int pass = passesShellFilter(hit.id);
            if (pass < 0)
                return -50;
            if (pass == 1 && hit.id >= 0 && static_cast<std::size_t>(hit.id) < taken.size())
                taken[static_cast<std::size_t>(hit.id)] = 1;
        }
        for (std::int32_t f = 0; f < static_cast<std::int32_t>(taken.size()); ++f) {
            if (taken[static_cast<std::size_t>(f)] || !m_mesh->isEffectiveFace(f))
                continue;
            const int pass = passesShellFilter(f);
            if (pass < 0)
                return -50;
            if (pass == 1)
                faceIds.push_back(f);
        }
    }
    trace.line(4, L"exit TvAreaSelect::getSelection. %d faces selected", static_cast<int>(faceIds.size()));
    if (!faceIds.empty())
        trace.line(2, L"%s", (L"o_niFacIdA= " + ApiTrace::idList(faceIds)).c_str());
    return 0;
}

TvApiReturn TvAreaSelect::piercer(std::vector<std::int32_t>& faceIds, std::vector<Point3>* hitPoints)
{
    const ApiTrace trace("TrivanApi::TvAreaSelect::getSelection");
    Owned<Facetta::BVHIntersectTracerI> tracer(Facetta::BVHFactory::createBVHIntersectTracer());
    if (!tracer)
        return -98;
    if (m_halfLine) {
        tracer->setRange(-1e-11, DBL_MAX);
        tracer->setRangeEnabled(true);
    } else {
        tracer->setRangeEnabled(false);
    }
    std::vector<Facetta::IntersectResultS> hits;
    tracer->setResultContainer(&hits);
    if (!tracer->setLine(m_pierceOrigin, m_pierceDirection, true))
        return -50;
    const int status = m_tree->search(tracer.get(), nullptr);
    if (status != 0) {
        trace.line(6, L"TvAreaSelect::piercer->BVHFaceI::search status= %d", status);
        return -50;
    }
    if (hits.empty())
        return -2;
    if (m_halfLine)
        std::stable_sort(hits.begin(), hits.end(),
                         [](const auto& a, const auto& b) { return a.parameter < b.parameter; });
    else
        std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
            return std::fabs(a.parameter) < std::fabs(b.parameter);
        });
    if (hitPoints)
        hitPoints->clear();
    for (const Facetta::IntersectResultS& hit : hits) {
        const int pass = passesShellFilter(hit.faceId);
        if (pass < 0)
            return -50;
        if (pass == 0)
            continue;
        faceIds.push_back(hit.faceId);
        if (hitPoints)
            hitPoints->emplace_back(hit.point[0], hit.point[1], hit.point[2]);
    }
    return 0;
}

TvApiReturn TvAreaSelect::prepareShells(const std::vector<Facetta::PolyShellI*>* shells)
{
    if (m_shellTableReady)
        return 2;
    if (!m_mesh)
        return -3;
    int index = -1;
    if (!m_mesh->isEnabledAttribute(kShellAttribute, &index)) {
        Facetta::FaceAttributeU initial{};
        initial.iValue = -1;
        if (m_mesh->enableAttribute(kShellAttribute, &initial) != 0 ||
            !m_mesh->isEnabledAttribute(kShellAttribute, &index))
            return -50;
    }
    for (Facetta::PolyShellI* shell : m_shells)
        delete shell;
    m_shells.clear();
    m_shellAttributeIndex = index;
    if (shells) {
        for (const Facetta::PolyShellI* given : *shells) {
            Facetta::PolyShellI* copy = given ? Facetta::PolyShellI::createPolyShell(*given) : nullptr;
            if (!copy)
                return -50;
            m_shells.push_back(copy);
        }
    } else {
        if (m_mesh->getShells(m_shells) < 0)
            return -50;
        // Repeatable numbering: shells in the order of their lowest face id.
        std::vector<std::pair<std::int32_t, Facetta::PolyShellI*>> keyed;
        for (Facetta::PolyShellI* shell : m_shells) {
            std::vector<std::int32_t> faces;
            shell->getAllFace(faces);
            keyed.emplace_back(faces.empty() ? INT32_MAX : *std::min_element(faces.begin(), faces.end()), shell);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            m_shells[i] = keyed[i].second;
    }
    for (std::size_t i = 0; i < m_shells.size(); ++i) {
        std::vector<std::int32_t> faces;
        if (!m_shells[i]->getAllFace(faces) && m_shells[i]->getNumberOfFaces() > 0)
            return -50;
        Facetta::FaceAttributeU value{};
        value.iValue = static_cast<std::int32_t>(i);
        for (std::int32_t f : faces)
            if (m_mesh->setAttributeByIndex(f, index, value, true) != 0)
                return -50;
    }
    m_shellTableReady = true;
    return 0;
}

TvApiReturn TvAreaSelect::getShellOfFace(std::int32_t faceId, Facetta::PolyShellI** shell)
{
    if (!m_shellTableReady || !m_mesh)
        return -3;
    if (!m_mesh->isEffectiveFace(faceId))
        return -94;
    std::int32_t index = -1;
    if (readShellIndex(faceId, index) != 0)
        return -50;
    if (shell)
        *shell = index >= 0 && static_cast<std::size_t>(index) < m_shells.size() ? m_shells[index] : nullptr;
    return index;
}

TvApiReturn TvAreaSelect::setTargetShells(const std::vector<std::int32_t>& shellIndices)
{
    m_tgtShlIdxA = shellIndices;
    return 0;
}

TvApiReturn TvAreaSelect::getSelectedShells(std::vector<Facetta::PolyShellI*>& shells)
{
    shells.clear();
    if (!m_shellTableReady && prepareShells(nullptr) != 0)
        return -50;
    std::vector<std::int32_t> faces;
    if (getSelection(faces, nullptr) < 0)
        return -50;
    std::vector<bool> marked(m_shells.size(), false);
    for (std::int32_t f : faces) {
        std::int32_t index = -1;
        if (readShellIndex(f, index) != 0)
            return -50;
        if (index >= 0 && static_cast<std::size_t>(index) < marked.size())
            marked[static_cast<std::size_t>(index)] = true;
    }
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (!marked[i])
            continue;
        Facetta::PolyShellI* copy = Facetta::PolyShellI::createPolyShell(*m_shells[i]);
        if (!copy)
            return -50;
        shells.push_back(copy);
    }
    return 0;
}

} // namespace TrivanApi
