// Sharp-fold remover: set-up and detection of ridge lines.
#include "repair/PolySharpFoldRemover.h"

#include "feature/PolyFeatureRecognizer.h"
#include "mesh/TraceScope.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/PolyEdgeAligner.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>

#include <cmath>
#include <memory>
#include <new>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Normals closer than this to parallel or antiparallel (0.015 degrees) give
// no usable turning direction; such a fold counts as convex.
constexpr double kParallelCosine = 0.9999999657305405;
// Angle tolerance of the ridge lines: 0.015 degrees in radians.
constexpr double kLineAngleTolerance = 0.0002617993877991494;
constexpr int kEdgeFlags = 2;
constexpr int kVertexFlags = 0;

} // namespace

SharpFoldRemoverI* createSharpFoldRemover() { return new (std::nothrow) PolySharpFoldRemover(); }

PolySharpFoldRemover::~PolySharpFoldRemover() { clearLines(); }

void PolySharpFoldRemover::clearLines() {
    for (PolyLineI* line : m_convexLines) delete line;
    for (PolyLineI* line : m_concaveLines) delete line;
    m_convexLines.clear();
    m_concaveLines.clear();
}

void PolySharpFoldRemover::setTarget(PolyHedronI* mesh, const std::vector<std::int32_t>& faceIds) {
    m_target.mMasterSP = mesh;
    m_target.mFaceIds = faceIds;
    // The model tolerance of the whole mesh, not of the target faces.
    m_tolerance = mesh ? PolyHedronOperator::getModelTolerance(*mesh) : 1e-14;
}

void PolySharpFoldRemover::setPolyShell(const PolyShellI& shell) {
    std::vector<std::int32_t> faces;
    shell.getAllFace(faces);
    setTarget(shell.referPolyHedron(), faces);
}

void PolySharpFoldRemover::setSubPoly(const SubPolyS& subPoly) { setTarget(subPoly.mMasterSP, subPoly.mFaceIds); }

void PolySharpFoldRemover::setPolyHedron(PolyHedronI& mesh) {
    std::vector<std::int32_t> faces;
    mesh.getAllIdOfFace(faces);
    setTarget(&mesh, faces);
}

int PolySharpFoldRemover::setMode(int mode, double foldAngle) {
    if (static_cast<unsigned>(mode) > 2u || !(foldAngle > 0.0 && foldAngle < 180.0)) return -1;
    m_mode = mode;
    m_foldAngle = foldAngle;
    return 0;
}

void PolySharpFoldRemover::setProgressRange(double start, double end) {
    m_progressStart = start;
    m_progressEnd = end;
}

const std::vector<PolyLineI*>& PolySharpFoldRemover::getConvexLines() const { return m_convexLines; }
const std::vector<PolyLineI*>& PolySharpFoldRemover::getConcaveLines() const { return m_concaveLines; }

int PolySharpFoldRemover::detect(int& count) {
    if (!m_target.mMasterSP) return -14;
    count = 0;
    TraceScope trace("Facetta::PolySharpFoldRemover::detect", TraceScope::EnterExit);
    trace.info(L"enter PolySharpFoldRemover::detect: mode= %d, angle= %g", m_mode, m_foldAngle);
    PolyProgressManagerI* sink = getPolyProgressManager();
    const int status = detect(sink, nullptr);
    if (status != 0) return status;
    count = static_cast<int>(m_convexLines.size() + m_concaveLines.size());
    sink->updateProgress(static_cast<int>(m_progressEnd) - 1);
    m_state |= 1;
    return count > 0 ? 0 : 1;
}

int PolySharpFoldRemover::detect(PolyProgressManagerI* sink, PolyHedronI* given) {
    TraceScope trace("Facetta::PolySharpFoldRemover::detect", TraceScope::EnterExit);
    clearLines();
    PolyHedronI* mesh = given ? given : m_target.mMasterSP;
    if (!mesh) return -14;

    std::unique_ptr<PolyFeatureRecognizer> recogniser(new (std::nothrow) PolyFeatureRecognizer());
    std::unique_ptr<EdgeStorageI> storage(createEdgeStorage());
    if (!recogniser || !storage) return -10;
    recogniser->setTargetPolygon(*mesh);
    recogniser->setFeatureAngle(m_foldAngle, 0);
    recogniser->setMarkBoundary(true);
    SubPolyS inspected;
    inspected.mMasterSP = mesh;
    inspected.mFaceIds = m_target.mFaceIds;
    PolyHedronOperator::getEdges(inspected, *storage);

    // A stop seen here leaves the lists as far as they are built.
    auto checkpoint = [&](double fraction) {
        if (!sink) return false;
        if (sink->checkStopRequest()) return true;
        sink->updateProgress(static_cast<int>(m_progressStart + (m_progressEnd - m_progressStart) * fraction));
        return false;
    };
    if (checkpoint(0.1)) return 256;

    if (recogniser->getFeatureEdges(*storage, kVertexFlags, kEdgeFlags) == 256) return 256;
    if (checkpoint(0.5)) return 256;

    std::vector<PolyEdgeS> convexEdges, concaveEdges;
    std::vector<std::int32_t> faces;
    for (int slot = 0; slot < storage->getNumberOfEdgeSlots(); ++slot) {
        EdgeAttributeU flags{};
        PolyEdgeS edge;
        if (storage->getAttribute(slot, kEdgeFlags, flags, true) != 0) continue;
        // Sharp and not on the boundary.
        if ((flags.intValue & 6) != 2) continue;
        if (storage->getEdge(slot, edge, true) != 0) continue;
        if (mesh->getAdjacentFacesOfEdge(edge, faces) != 0 || faces.size() != 2) continue;
        Point3 n(0.0, 0.0, 0.0), m(0.0, 0.0, 0.0);
        mesh->getNormalOfFace(faces[0], n);
        mesh->getNormalOfFace(faces[1], m);

        // The edge's direction as it runs in the first face; every corner of
        // the face is searched, wrapping at the face's own length.
        Point3 a(0.0, 0.0, 0.0), b(0.0, 0.0, 0.0);
        std::int32_t from = edge[0], to = edge[1];
        if (const PolygonFaceS* record = mesh->getPointerOfFace(faces[0])) {
            const int corners = record->getNumberOfVertex();
            for (int j = 0; j < corners; ++j) {
                if (record->mVtxId[j] != edge[0]) continue;
                if (record->mVtxId[(j + 1) % corners] != edge[1]) std::swap(from, to);
                break;
            }
        }
        mesh->getCoordinatesOfPoint(from, a);
        mesh->getCoordinatesOfPoint(to, b);
        const double d = n.dot(m);
        const bool convex = std::abs(d) >= kParallelCosine || n.cross(m).dot(b - a) > 0.0;
        if (convex && (m_mode == 1 || m_mode == 2)) convexEdges.push_back(edge);
        if (!convex && (m_mode == 0 || m_mode == 2)) concaveEdges.push_back(edge);
    }
    trace.info(L"PolySharpFoldRemover::detect: %d convex, %d concave edges found",
               static_cast<int>(convexEdges.size()), static_cast<int>(concaveEdges.size()));

    const double tolerance[2] = {m_tolerance, kLineAngleTolerance};
    auto makeLines = [&](const std::vector<PolyEdgeS>& edges, std::vector<PolyLineI*>& lines) {
        std::vector<std::vector<std::int32_t>> chains;
        PolyEdgeAligner::connectEdges(edges, chains);
        for (const auto& chain : chains) {
            PolyLineI* line =
                PolyLineFactory::createPointCloudReferencePolyLine(tolerance, mesh->getPointCloudI(), chain);
            if (!line) return false;
            lines.push_back(line);
        }
        return true;
    };
    if (checkpoint(0.7)) return 256;
    if (!makeLines(convexEdges, m_convexLines)) return -10;
    if (checkpoint(0.85)) return 256;
    if (!makeLines(concaveEdges, m_concaveLines)) return -10;

    trace.info(L"exit PolySharpFoldRemover::detect: %d convex, %d concave PolyLines found",
               static_cast<int>(m_convexLines.size()), static_cast<int>(m_concaveLines.size()));
    return 0;
}

} // namespace Facetta
