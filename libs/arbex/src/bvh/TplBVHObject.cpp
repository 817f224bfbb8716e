#include "TplBVHObject.h"

#include "../operators/TplOperatorTrace.h"

#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/GeoTessellatedCurve.h>
#include <arbex/GeoTessellatedFace.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCellI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplDomainI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>
#include <arbex/TplSurfaceI.h>
#include <arbex/TplTSurfaceI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>

#include <limits>
#include <new>

namespace Arbex {

namespace {

constexpr double kHuge = 1.7976931348623157e308;

Numerix::AABBT<double, 3> hugeBox() {
    return Numerix::AABBT<double, 3>(Numerix::PointT<double, 3>(kHuge, kHuge, kHuge),
                                     Numerix::PointT<double, 3>(-kHuge, -kHuge, -kHuge));
}

// Dual walk of two segment trees, the larger node split first.
int collideSegmentNodes(const TplBVHSegmentTree& a, std::int32_t ia, const TplBVHSegmentTree& b, std::int32_t ib,
                        TplBVHPairTracerI& tracer) {
    const auto& na = a.getNodes()[static_cast<std::size_t>(ia)];
    const auto& nb = b.getNodes()[static_cast<std::size_t>(ib)];
    if (!tracer.isBoxOverlapped(na.box, nb.box)) return 0;
    if (na.isLeaf() && nb.isLeaf()) return tracer.collideSegmentLeaves(na.box, na.items, nb.box, nb.items);
    if (!na.isLeaf() && (nb.isLeaf() || tracer.isFirstBoxLarger(na.box, nb.box))) {
        const int status = collideSegmentNodes(a, na.second, b, ib, tracer);
        return status != 0 ? status : collideSegmentNodes(a, na.first, b, ib, tracer);
    }
    const int status = collideSegmentNodes(a, ia, b, nb.second, tracer);
    return status != 0 ? status : collideSegmentNodes(a, ia, b, nb.first, tracer);
}

} // namespace

TplBVHObjectI* TplBVHFactory::createBVHObject(TopologicalManagerI& manager) {
    try {
        return new TplBVHObject(manager);
    } catch (...) {
        return nullptr;
    }
}

TplBVHObject::TplBVHObject(TopologicalManagerI& manager)
    : m_manager(manager), m_box(hugeBox()), m_tolerance(manager.getCoarseTolerance()) {}

TplBVHObject::~TplBVHObject() = default;

bool TplBVHObject::add(const TplShellI& shell) {
    if (&shell.getManager() != &m_manager) return false;
    std::vector<int> faceIds;
    if (shell.getFaces(faceIds, nullptr) < 0) return false;
    for (int id : faceIds) {
        if (id < 0) return false;
        m_ids.insert(id);
        m_updateRequired = true;
    }
    m_updateRequired = true;
    return true;
}

bool TplBVHObject::add(const TplCellI& cell) {
    if (&cell.getManager() != &m_manager || cell.getId() < 0) return false;
    m_ids.insert(cell.getId());
    m_updateRequired = true;
    return true;
}

bool TplBVHObject::add(const TplDomainI& domain) {
    if (&domain.getManager() != &m_manager || domain.getId() < 0) return false;
    m_ids.insert(domain.getId());
    m_updateRequired = true;
    return true;
}

bool TplBVHObject::add(const std::vector<int>& ids) {
    m_ids.insert(ids.begin(), ids.end());
    m_updateRequired = true;
    return true;
}

bool TplBVHObject::add(const std::vector<TplObjectI*>& objects) {
    for (const TplObjectI* object : objects)
        if (object) m_ids.insert(object->getId());
    m_updateRequired = true;
    return true;
}

bool TplBVHObject::add(const std::unordered_set<int>& ids) {
    m_ids.insert(ids.begin(), ids.end());
    m_updateRequired = true;
    return true;
}

void TplBVHObject::reset() {
    m_triangleTree.reset();
    m_segmentTree.reset();
    m_triangles = TplBVHTrianglesS{};
    m_segments = TplBVHSegmentsS{};
    m_box = hugeBox();
}

void TplBVHObject::clear() {
    m_ids.clear();
    reset();
    m_updateRequired = true;
}

ETplReturn TplBVHObject::update() {
    TplOperatorTrace trace(L"Arbex::TplBVHObject::update", TplOperatorTrace::StatusForm::ColonSpace);
    if (!m_updateRequired) return trace.finish(eTplSuccess);
    ETplReturn status;
    try {
        status = rebuild(trace);
    } catch (const std::bad_alloc&) {
        status = eTplOtherFailure;
    }
    if (status == eTplSuccess) m_updateRequired = false;
    return trace.finish(status);
}

ETplReturn TplBVHObject::addFace(TplFaceI& face, TplOperatorTrace& trace) {
    const auto log = [&](int line, const wchar_t* what) {
        if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, what, line, face.getId());
    };
    std::shared_ptr<Vectora::GeoTessellatedFace> mesh = face.referTessellatedFace(m_tolerance).lock();
    if (!mesh) {
        log(__LINE__, L"[line:%d] referTessellatedFace() was failed. face tplid:%d");
        return eTplSuccess;
    }
    TplBVHTrianglesS& t = m_triangles;
    const int p0 = static_cast<int>(t.points.size());
    const std::vector<int>& corners = mesh->getTriangles();
    const std::size_t count = corners.size() / 3;
    const auto owner = static_cast<std::int64_t>(t.faceRecords.size());
    t.faceRecords.emplace_back();
    TplBVHFaceRecordS& record = t.faceRecords.back();
    record.faceId = face.getId();
    record.boundary = face.referTessellatedBoundary(&record.segmentEdges, &record.edges, &record.uvEdges,
                                                    &record.edgeDirections, &record.uvEdgeDirections,
                                                    &record.loopOffsets)
                          .lock();
    if (!record.boundary) {
        log(__LINE__, L"[line:%d] referTessellatedBoundary() was failed. face tplid:%d");
        return eTplOtherFailure;
    }
    record.side = static_cast<int>(face.getSide());
    TplSurfaceI* surface = face.getSurface();
    record.surface = surface ? surface->getGeometry() : nullptr;
    if (!record.surface) {
        log(__LINE__, L"[line:%d] getGeometry() was failed. face tplid:%d");
        return eTplOtherFailure;
    }
    if (!face.getParameterArea(record.parameterBox)) {
        log(__LINE__, L"[line:%d] getParameterArea() was failed. face tplid:%d");
        return eTplOtherFailure;
    }
    const std::vector<Numerix::PointT<double, 3>>& points = mesh->getPoints();
    const std::vector<Numerix::PointT<double, 2>>& uv = mesh->getUVPoints();
    for (std::size_t i = 0; i < count; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = corners[3 * i + static_cast<std::size_t>(k)];
            if (c[k] < 0 || static_cast<std::size_t>(c[k]) >= points.size()) return eTplOtherFailure;
        }
        t.triangles.emplace_back(c[0] + p0, c[1] + p0, c[2] + p0);
        t.kinds.push_back(0);
        t.owners.push_back(owner);
    }
    t.points.insert(t.points.end(), points.begin(), points.end());
    for (std::size_t i = 0; i < points.size(); ++i)
        t.uvPoints.push_back(i < uv.size() ? uv[i] : Numerix::PointT<double, 2>(0.0, 0.0));
    return eTplSuccess;
}

ETplReturn TplBVHObject::rebuild(TplOperatorTrace& trace) {
    reset();
    const auto log = [&](int line, const wchar_t* what, int id) {
        if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, what, line, id);
    };

    // Sort the ids into faces, tessellated surfaces and edges.
    std::vector<TplFaceI*> faces;
    std::vector<TplTSurfaceI*> surfaces;
    std::vector<TplEdgeI*> edges;
    for (int id : m_ids) {
        TplObjectI* object = m_manager.getTplObject(id);
        if (!object) return eTplMissingPart;
        const int kind = object->getObjectKind();
        if (kind == eTplKindCell) {
            auto* cell = dynamic_cast<TplCellI*>(object);
            const ECellType type = cell ? cell->getCellType() : eCellVertex;
            if (cell && type == eCellFace) {
                auto* face = dynamic_cast<TplFaceI*>(object);
                if (!face) return eTplWrongDimension;
                faces.push_back(face);
            } else if (cell && (type == eCellIsolatedEdge || type == eCellBundledEdge)) {
                auto* edge = dynamic_cast<TplEdgeI*>(object);
                if (!edge) return eTplWrongDimension;
                edges.push_back(edge);
            } else if (cell && type == eCellTessellatedSurface) {
                auto* surface = dynamic_cast<TplTSurfaceI*>(object);
                if (!surface) return eTplWrongDimension;
                surfaces.push_back(surface);
            } else {
                return eTplWrongDimension;
            }
        } else if (kind == eTplKindDomain) {
            auto* domain = dynamic_cast<TplDomainI*>(object);
            auto* shell = dynamic_cast<TplShellI*>(object);
            if (!domain || domain->getDomainType() != eDomainShell || !shell) return eTplWrongDimension;
            std::vector<TplFaceI*> shellFaces;
            if (shell->getFaces(shellFaces, nullptr) < 0) {
                if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"[line:%d] getFaces() was failed.", __LINE__);
                return eTplOtherFailure;
            }
            faces.insert(faces.end(), shellFaces.begin(), shellFaces.end());
        }
    }

    for (TplFaceI* face : faces) {
        if (!face) continue;
        const ETplReturn status = addFace(*face, trace);
        if (status != eTplSuccess) return status;
    }

    TplBVHTrianglesS& t = m_triangles;
    if (!surfaces.empty()) t.firstSurfaceTriangle = static_cast<std::int64_t>(t.triangles.size());
    for (TplTSurfaceI* surface : surfaces) {
        const Facetta::PolyHedronI* mesh = surface->getPolyHedron();
        if (!mesh) {
            log(__LINE__, L"[line:%d] getPolyHedron() was failed. tsurface tplid:%d", surface->getId());
            continue;
        }
        std::vector<std::int32_t> faceIds;
        const Facetta::PointCloudI* cloud = mesh->getPointCloudI();
        if (mesh->getAllIdOfFace(faceIds) < 0 || !cloud) {
            log(__LINE__, L"[line:%d] getAllIdOfFace() was failed. tsurface tplid:%d", surface->getId());
            continue;
        }
        const int p0 = static_cast<int>(t.points.size());
        const int slots = cloud->getNumberOfPointSlots();
        const auto owner = static_cast<std::int64_t>(t.surfaceRecords.size());
        t.surfaceRecords.push_back(TplBVHSurfaceRecordS{surface->getId(), mesh});
        for (std::int32_t faceId : faceIds) {
            const Facetta::PolygonFaceS* f = mesh->getPointerOfFace(faceId);
            if (!f) return eTplOtherFailure;
            for (int k = 0; k < 3; ++k)
                if ((*f)[k] < 0 || (*f)[k] >= slots) return eTplOtherFailure;
            t.triangles.emplace_back((*f)[0] + p0, (*f)[1] + p0, (*f)[2] + p0);
            t.kinds.push_back(1);
            t.owners.push_back(owner);
            t.surfaceFaceIds.push_back(faceId);
        }
        // Every slot, deleted ones too, so that vertex ids stay valid.
        for (int i = 0; i < slots; ++i) {
            const double* p = cloud->getPointerOfPoint(i);
            t.points.push_back(p ? Numerix::PointT<double, 3>(p) : Numerix::PointT<double, 3>(0.0, 0.0, 0.0));
        }
    }

    TplBVHSegmentsS& s = m_segments;
    for (TplEdgeI* edge : edges) {
        std::shared_ptr<Vectora::GeoTessellatedCurve> polyline = edge->referTessellatedCurve(m_tolerance).lock();
        if (!polyline) {
            log(__LINE__, L"[line:%d] referTessellatedCurve() was failed. edge tplid:%d", edge->getId());
            continue;
        }
        const auto& points = polyline->getPoints();
        const auto& parameters = polyline->getParameters();
        if (parameters.size() != points.size()) return eTplOtherFailure;
        TplBVHEdgeRecordS record;
        record.edgeId = edge->getId();
        if (edge->getCellType() == eCellBundledEdge) {
            auto* bundled = dynamic_cast<TplBundledEdgeI*>(edge);
            TplEdgeI* representative = nullptr;
            TplFaceI* face = nullptr;
            if (!bundled || !bundled->getRepresentativeEdgeAssociatedWithFace(representative, face, nullptr) ||
                !representative || !face) {
                log(__LINE__, L"[line:%d] getRepresentativeEdgeAssociatedWithFace() was failed. edge tplid:%d",
                    edge->getId());
                return eTplOtherFailure;
            }
            TplCurveI* curve = representative->getCurve();
            TplSurfaceI* surface = face->getSurface();
            record.curve = curve ? curve->getGeometry() : nullptr;
            record.surface = surface ? surface->getGeometry() : nullptr;
            if (!record.curve || !record.surface) {
                log(__LINE__, L"[line:%d] can't reference geometry. edge tplid:%d", edge->getId());
                return eTplOtherFailure;
            }
            if (!representative->getParameterArea(record.range)) {
                log(__LINE__, L"[line:%d] getParameterArea() was failed. edge tplid:%d", edge->getId());
                return eTplOtherFailure;
            }
        } else {
            TplCurveI* curve = edge->getCurve();
            record.curve = curve ? curve->getGeometry() : nullptr;
            if (!record.curve) {
                log(__LINE__, L"[line:%d] can't reference geometry. edge tplid:%d", edge->getId());
                return eTplOtherFailure;
            }
            if (!edge->getParameterArea(record.range)) {
                log(__LINE__, L"[line:%d] getParameterArea() was failed. edge tplid:%d", edge->getId());
                return eTplOtherFailure;
            }
        }
        const int p0 = static_cast<int>(s.points.size());
        const auto owner = static_cast<std::int64_t>(s.edgeRecords.size());
        s.edgeRecords.push_back(record);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            s.segments.emplace_back(p0 + static_cast<int>(k), p0 + static_cast<int>(k) + 1);
            s.owners.push_back(owner);
        }
        s.points.insert(s.points.end(), points.begin(), points.end());
        s.parameters.insert(s.parameters.end(), parameters.begin(), parameters.end());
    }

    // Trees over everything gathered.
    if (!t.triangles.empty()) {
        m_triangleTree = std::make_unique<TplBVHTriangleTree>();
        m_triangleTree->setPolygons(&t.triangles, &t.points);
        if (m_triangleTree->build() != 0) {
            m_triangleTree.reset();
            return eTplOtherFailure;
        }
    }
    if (!s.segments.empty()) {
        m_segmentTree = std::make_unique<TplBVHSegmentTree>(&s.points, &s.segments);
        if (m_segmentTree->build() != 0) {
            m_triangleTree.reset();
            m_segmentTree.reset();
            return eTplOtherFailure;
        }
    }

    Numerix::AABBT<double, 3> box = hugeBox();
    const auto merge = [&box](const Numerix::AABBT<double, 3>& b) {
        for (int k = 0; k < 3; ++k) {
            box.getMin()[k] = std::min(box.getMin()[k], b.getMin()[k]);
            box.getMax()[k] = std::max(box.getMax()[k], b.getMax()[k]);
        }
    };
    if (m_triangleTree) {
        if (m_triangleTree->getNodes().empty()) return eTplNotSetUp;
        merge(m_triangleTree->getNodes().front().box);
    }
    if (m_segmentTree) {
        if (m_segmentTree->getNodes().empty()) return eTplNotSetUp;
        merge(m_segmentTree->getNodes().front().box);
    }
    if (m_triangleTree || m_segmentTree) {
        for (int k = 0; k < 3; ++k) {
            const double lo = box.getMin()[k] - m_tolerance, hi = box.getMax()[k] + m_tolerance;
            if (lo <= hi) {
                box.getMin()[k] = lo;
                box.getMax()[k] = hi;
            }
        }
    }
    m_box = box;
    return eTplSuccess;
}

ETplReturn TplBVHObject::trace(TplBVHObjectTracerI& tracer) {
    if (m_updateRequired) return eTplNotSetUp;
    const int begun = tracer.beginTrace(m_tolerance, m_triangles, m_segments, m_triangleTree.get(),
                                        m_segmentTree.get(), m_manager);
    if (begun < 0) return static_cast<ETplReturn>(begun);
    if (m_triangleTree && m_triangleTree->trace(tracer, nullptr) != 0) return eTplOtherFailure;
    if (m_segmentTree && m_segmentTree->trace(tracer) != 0) return eTplOtherFailure;
    return static_cast<ETplReturn>(tracer.endTrace(m_tolerance, m_triangles, m_segments, m_triangleTree.get(),
                                                   m_segmentTree.get(), m_manager));
}

ETplReturn TplBVHObject::trace(TplBVHPairTracerI& tracer, const TplBVHObjectI& other) {
    if (m_updateRequired || other.needsUpdate()) return eTplNotSetUp;
    TplBVHTreesS own, theirs;
    getTrees(own);
    other.getTrees(theirs);
    const int begun = tracer.beginPair(m_tolerance, own, theirs, m_manager);
    if (begun < 0) return static_cast<ETplReturn>(begun);
    if (own.triangleTree && theirs.triangleTree && own.triangleTree->collide(*theirs.triangleTree, tracer) != 0)
        return eTplOtherFailure;
    if (own.segmentTree && theirs.segmentTree && !own.segmentTree->getNodes().empty() &&
        !theirs.segmentTree->getNodes().empty() &&
        collideSegmentNodes(*own.segmentTree, 0, *theirs.segmentTree, 0, tracer) != 0)
        return eTplOtherFailure;
    return static_cast<ETplReturn>(tracer.endPair(m_tolerance, own, theirs, m_manager));
}

void TplBVHObject::getTrees(TplBVHTreesS& trees) const {
    trees.triangleTree = m_triangleTree.get();
    trees.triangleData = m_triangleTree ? &m_triangles : nullptr;
    trees.segmentTree = m_segmentTree.get();
    trees.segmentData = m_segmentTree ? &m_segments : nullptr;
}

ETplReturn TplBVHObject::getBoundingBox(Numerix::AABBT<double, 3>& box) const {
    if (m_updateRequired) return eTplNotSetUp;
    box = m_box;
    return eTplSuccess;
}

} // namespace Arbex
