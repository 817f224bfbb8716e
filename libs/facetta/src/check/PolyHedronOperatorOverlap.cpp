// Shells lying on other shells (PolyHedronOperator::checkOverlappedShell).
#include <facetta/PolyHedronOperator.h>

#include "mesh/TraceScope.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace Facetta {

namespace {
using Box = Numerix::AABBT<double, 3>;
using Point3 = Numerix::PointT<double, 3>;
} // namespace

// Point tracer of the overlap check: the faces of every leaf whose box, grown
// by the search margin, holds the query point; only the neighbourhood of the
// point is visited.
class lapTracer final : public BVHFaceTracerI {
public:
    void setQuery(const double* point, double margin) {
        m_point = Point3(point);
        m_margin = margin;
        m_results.clear();
    }
    std::vector<std::int32_t>& results() { return m_results; }

    int checkBox(const Box& node) override {
        for (int a = 0; a < 3; ++a)
            if (m_point[a] < node.getMin()[a] - m_margin || m_point[a] > node.getMax()[a] + m_margin) return 0;
        return 1;
    }
    int chooseOrder(const Box&, bool, const Box&, bool) override { return 0; }
    int initTrace(PolyHedronI*, PointCloudI*, std::int32_t) override { return 0; }
    int traceAll(const std::vector<std::int32_t>& ids) override {
        m_results.insert(m_results.end(), ids.begin(), ids.end());
        return 0;
    }
    int traceItems(const std::vector<std::int32_t>& ids, void*) override { return traceAll(ids); }

    // True when the query point lies on the triangle within tol: close to its
    // plane and projecting inside it or onto its sides.
    bool onFace(const double* a, const double* b, const double* c, const Point3& n, double tol) const {
        if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0) return false;
        const Point3 A(a), B(b), C(c), P = m_point;
        if (std::fabs((P - A).dot(n)) > tol) return false;
        auto side = [&](const Point3& from, const Point3& to) {
            const Point3 e = to - from, q = P - from;
            const Point3 x(e[1] * q[2] - e[2] * q[1], e[2] * q[0] - e[0] * q[2], e[0] * q[1] - e[1] * q[0]);
            return x.dot(n) >= -1e-14;
        };
        return side(A, B) && side(B, C) && side(C, A);
    }

    const Point3& point() const { return m_point; }

private:
    Point3 m_point;
    double m_margin = 0.0;
    std::vector<std::int32_t> m_results;
};

namespace {

struct ShellsOwner {
    std::vector<PolyShellI*> shells;
    ~ShellsOwner() {
        for (PolyShellI* s : shells) delete s;
    }
};

bool stopRequested(PolyProgressManagerI* progress) { return progress && progress->checkStopRequest(); }

} // namespace

int PolyHedronOperator::checkOverlappedShell(const PolyHedronI& mesh, const double* tolerance,
                                             std::vector<PolyShellI*>& overlapped) {
    const double tol = tolerance ? tolerance[0] : 0.0;
    if (!(tol > 0.0)) return -1;
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedronOperator::checkOverlappedShell");
    if (trace) logger.printLine(4, L"enter PolyHedronOperator::checkOverlappedShell. tol= %g, %g", tol, tolerance[1]);
    overlapped.clear();
    PolyProgressManagerI* progress = getPolyProgressManager();

    std::vector<Point3> normals;
    std::vector<double> areas;
    mesh.getNormalOfFaces(normals, &areas);
    ShellsOwner owner;
    const int shellStatus = mesh.getShells(owner.shells);
    if (shellStatus == -1) return 0;
    if (shellStatus != 0) {
        logAlways(6, L"PolyHedronOperator::checkOverlappedShell->PolyHedron::getShells. status= %d", shellStatus);
        return -9;
    }
    const auto shellCount = static_cast<std::int64_t>(owner.shells.size());
    const std::size_t slots = static_cast<std::size_t>(std::max(mesh.getNumberOfFaceSlots(), 0));

    // Shell areas, smallest first; equal areas by shell index.
    std::vector<std::pair<double, std::int64_t>> order;
    std::vector<std::vector<std::int32_t>> shellFaces(owner.shells.size());
    for (std::int64_t s = 0; s < shellCount; ++s) {
        owner.shells[static_cast<std::size_t>(s)]->getAllFace(shellFaces[static_cast<std::size_t>(s)]);
        double area = 0.0;
        for (std::int32_t f : shellFaces[static_cast<std::size_t>(s)]) area += areas[static_cast<std::size_t>(f)];
        order.emplace_back(area, s);
    }
    std::sort(order.begin(), order.end());

    std::vector<std::int64_t> shellOfFace(slots, -1);
    std::vector<std::vector<std::int32_t>> shellVertices(owner.shells.size());
    std::atomic<int> status{0};
#pragma omp parallel for schedule(static)
    for (std::int64_t s = 0; s < shellCount; ++s) {
        if (status != 0) continue;
        if (!owner.shells[static_cast<std::size_t>(s)]->getAllVertices(shellVertices[static_cast<std::size_t>(s)])) {
            logAlways(6, L"PolyHedronOperator::checkOverlappedShell->PolyShell::getAllVertices. result=false");
            status = -9;
            continue;
        }
        for (std::int32_t f : shellFaces[static_cast<std::size_t>(s)]) shellOfFace[static_cast<std::size_t>(f)] = s;
    }
    if (status != 0) return status;
    if (stopRequested(progress)) return 256;

    std::vector<Box> shellBoxes(owner.shells.size(), Box::emptyBox());
#pragma omp parallel for schedule(static)
    for (std::int64_t s = 0; s < shellCount; ++s) {
        Box& box = shellBoxes[static_cast<std::size_t>(s)];
        for (std::int32_t v : shellVertices[static_cast<std::size_t>(s)]) box.add(mesh.getPointerOfPoint(v));
        box.offset(tol / 2.0);
    }
    if (stopRequested(progress)) return 256;
    if (trace)
        for (std::int64_t s = 0; s < shellCount; ++s) {
            const Box& b = shellBoxes[static_cast<std::size_t>(s)];
            logger.printLine(2, L"wshellboxA[%d] %g %g %g - %g %g %g", static_cast<int>(s), b.getMin()[0],
                             b.getMin()[1], b.getMin()[2], b.getMax()[0], b.getMax()[1], b.getMax()[2]);
        }

    std::vector<std::vector<std::int64_t>> candidates(owner.shells.size());
#pragma omp parallel for schedule(static)
    for (std::int64_t s = 0; s < shellCount; ++s)
        for (std::int64_t k = 0; k < shellCount; ++k)
            if (k != s && shellBoxes[static_cast<std::size_t>(s)].intersects(shellBoxes[static_cast<std::size_t>(k)]))
                candidates[static_cast<std::size_t>(s)].push_back(k);
    if (stopRequested(progress)) return 256;

    SubPolyS sub;
    sub.mMasterSP = const_cast<PolyHedronI*>(&mesh);
    mesh.getAllIdOfFace(sub.mFaceIds);
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(sub));
    const int built = tree ? tree->create(10, 2147483647, 1) : -10;
    if (built < 0) {
        logAlways(6, L"PolyHedronOperator::checkOverlappedShell->BVHFace::create. status= %d", built);
        return -9;
    }
    if (stopRequested(progress)) return 256;

    std::vector<Box> faceBoxes(slots, Box::emptyBox());
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        const PolygonFaceS& face = *mesh.getPointerOfFace(f);
        Box& box = faceBoxes[static_cast<std::size_t>(f)];
        for (int k = 0; k < face.getNumberOfVertex(); ++k) box.add(mesh.getPointerOfPoint(face.mVtxId[k]));
        box.offset(tol / 2.0);
    }

    // For every vertex of every shell that has neighbours, the other shells
    // holding a face the vertex lies on. Independent per shell, so the loop's
    // result does not depend on the threads.
    std::vector<std::vector<std::vector<std::int64_t>>> hosts(owner.shells.size());
#pragma omp parallel
    {
        lapTracer tracer;
        std::vector<std::int64_t> found;
#pragma omp for schedule(static)
        for (std::int64_t s = 0; s < shellCount; ++s) {
            if (status != 0 || candidates[static_cast<std::size_t>(s)].empty()) continue;
            const auto& vertices = shellVertices[static_cast<std::size_t>(s)];
            auto& perVertex = hosts[static_cast<std::size_t>(s)];
            perVertex.resize(vertices.size());
            for (std::size_t i = 0; i < vertices.size() && status == 0; ++i) {
                tracer.setQuery(mesh.getPointerOfPoint(vertices[i]), tol / 2.0);
                const int searched = tree->search(&tracer, nullptr);
                if (searched < 0) {
                    logAlways(6, L"PolyHedronOperator::checkOverlappedShell->BVHFace::search. status= %d", searched);
                    int expected = 0;
                    status.compare_exchange_strong(expected, searched);
                    break;
                }
                found.clear();
                for (std::int32_t c : tracer.results()) {
                    const std::int64_t host = shellOfFace[static_cast<std::size_t>(c)];
                    if (host == s || host < 0 || std::find(found.begin(), found.end(), host) != found.end()) continue;
                    if (!faceBoxes[static_cast<std::size_t>(c)].contains(tracer.point())) continue;
                    const PolygonFaceS& face = *mesh.getPointerOfFace(c);
                    if (tracer.onFace(mesh.getPointerOfPoint(face.mVtxId[0]), mesh.getPointerOfPoint(face.mVtxId[1]),
                                      mesh.getPointerOfPoint(face.mVtxId[2]), normals[static_cast<std::size_t>(c)],
                                      tol))
                        found.push_back(host);
                }
                if (found.empty()) break;  // this vertex has no host: the shell is not overlapped
                perVertex[i] = found;
                if (stopRequested(progress)) {
                    int expected = 0;
                    status.compare_exchange_strong(expected, 256);
                }
            }
        }
    }
    if (status != 0) return status;

    // Smallest shells first: a shell is overlapped when every vertex has a host
    // shell not already found overlapped; of coincident copies the one
    // examined first is reported.
    std::set<std::int64_t> lapped;
    for (const auto& [area, w] : order) {
        const auto& vertices = shellVertices[static_cast<std::size_t>(w)];
        const auto& perVertex = hosts[static_cast<std::size_t>(w)];
        if (trace) {
            std::wstring text = L"shell " + std::to_wstring(w) + L" area= " + std::to_wstring(area) + L" has " +
                                std::to_wstring(candidates[static_cast<std::size_t>(w)].size()) +
                                L" interference shell(s).";
            logger.printLine(4, L"%s", text.c_str());
        }
        if (candidates[static_cast<std::size_t>(w)].empty() || vertices.empty() || perVertex.size() != vertices.size())
            continue;
        bool all = true;
        for (const auto& list : perVertex) {
            all = std::any_of(list.begin(), list.end(), [&](std::int64_t h) { return lapped.count(h) == 0; });
            if (!all) break;
        }
        if (!all) continue;
        lapped.insert(w);
        if (trace) logger.printLine(4, L"overlapped shell %d found.", static_cast<int>(w));
    }
    if (trace) {
        std::wstring text = L"wLapped {";
        bool first = true;
        for (std::int64_t s : lapped) {
            text += (first ? L"" : L" ") + std::to_wstring(s);
            first = false;
        }
        text += L"}";
        logger.printLine(2, L"%s", text.c_str());
    }
    for (std::int64_t s = 0; s < shellCount; ++s) {
        if (lapped.count(s) == 0) continue;
        overlapped.push_back(owner.shells[static_cast<std::size_t>(s)]);
        owner.shells[static_cast<std::size_t>(s)] = nullptr;
    }
    if (trace) {
        logger.printLine(4, L"PolyHedronOperator::checkOverlappedShell. %d overlapped shells found.",
                         static_cast<int>(overlapped.size()));
        for (std::size_t k = 0; k < overlapped.size(); ++k) {
            std::vector<std::int32_t> faces;
            overlapped[k]->getAllFace(faces);
            std::wstring text = L"lapped faces[" + std::to_wstring(k) + L"](";
            for (std::size_t j = 0; j < faces.size(); ++j) text += (j ? L" " : L"") + std::to_wstring(faces[j]);
            text += L")";
            logger.printLine(2, L"%s", text.c_str());
        }
    }
    return 0;
}

} // namespace Facetta
