// Undercut faces of open shells against a base plane
// (PolyHedronOperator::checkUnderCut).
#include <facetta/PolyHedronOperator.h>

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>

#include <numerix/LoggerI.h>

#include <vectora/GeoPlaneI.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <unordered_set>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

double height(const double* p, const Point3& origin, const Point3& normal) {
    return (p[0] - origin[0]) * normal[0] + (p[1] - origin[1]) * normal[1] + (p[2] - origin[2]) * normal[2];
}

} // namespace

int PolyHedronOperator::checkUnderCut(const std::vector<PolyShellI*>& shells, const Vectora::GeoPlaneI& plane,
                                      const double* tolerance, int& count,
                                      std::vector<std::vector<std::int32_t>>* faceIdsPerShell) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedronOperator::checkUnderCut");
    if (!tolerance) return ePolyBadArgument;
    const Point3 origin = plane.getOrigin();
    const Point3 normal = plane.getNormal();
    if (trace)
        logger.printLine(4,
                         L"enter PolyHedronOperator::checkUnderCut. %d shell(s), pln(%g %g %g, %g %g %g), tol= %g %g",
                         static_cast<int>(shells.size()), origin[0], origin[1], origin[2], normal[0], normal[1],
                         normal[2], tolerance[0], tolerance[1]);
    if (shells.empty()) {
        logger.printLine(6, L"enter PolyHedronOperator::checkUnderCut. iShellA is EMPTY.");
        return ePolyBadArgument;
    }
    if (tolerance[1] < 0.0) {
        logger.printLine(6, L"enter PolyHedronOperator::checkUnderCut. itolA[1] is NEGATIVE.");
        return ePolyBadArgument;
    }
    if (!std::isfinite(tolerance[1])) return ePolyBadArgument;
    for (const PolyShellI* shell : shells)
        if (!shell || !shell->referPolyHedron()) return ePolyBadArgument;

    int status = 0;
    count = 0;
    if (faceIdsPerShell) faceIdsPerShell->clear();
    const double eps = std::sin(tolerance[1]);
    std::vector<std::vector<std::int32_t>> lists(shells.size());
    for (std::size_t k = 0; k < shells.size(); ++k) {
        PolyShellI& shell = *shells[k];
        // Each shell is read on its own mesh, and the region grows only over
        // the shell's own faces: faces of the mesh beyond its boundary belong
        // to other shells.
        const PolyHedronI& mesh = *shell.referPolyHedron();
        std::vector<PolyLoopI*> loops;
        shell.getOutLoops(loops);
        if (loops.empty()) continue;
        std::vector<std::int32_t> own;
        shell.getAllFace(own);
        const std::unordered_set<std::int32_t> inShell(own.begin(), own.end());

        std::set<std::int32_t> toExamine, undercut, sound;
        double hmin = std::numeric_limits<double>::infinity(), hmax = -std::numeric_limits<double>::infinity();
        std::vector<std::int32_t> vertices, around;
        for (const PolyLoopI* loop : loops) {
            if (!loop || !loop->getVertexIds(vertices)) continue;
            for (std::int32_t v : vertices) {
                const double* p = mesh.getPointerOfPoint(v);
                if (!p) continue;
                const double h = height(p, origin, normal);
                hmin = std::min(hmin, h);
                hmax = std::max(hmax, h);
                around.clear();
                mesh.getAdjacentFacesOfVertex(v, around);
                for (std::int32_t f : around)
                    if (inShell.count(f)) toExamine.insert(f);
            }
        }
        if (trace) logger.printLine(3, L" checkUnderCut. hmin= %g hmax = %g", hmin, hmax);
        Point3 pull;
        if (hmin > 0.0 && hmax > 0.0) pull = Point3(-normal[0], -normal[1], -normal[2]);
        else if (hmin < 0.0 && hmax < 0.0) pull = normal;
        else {
            if (trace)
                logger.printLine(4, L"PolyHedronOperator::checkUnderCut. Can't check shell %d, hmin= %g hmax = %g",
                                 static_cast<int>(k), hmin, hmax);
            status = 1;
            continue;
        }
        if (trace) logger.printLine(3, L" checkUnderCut. pvec= (%g %g %g), weps= %g", pull[0], pull[1], pull[2], -eps);

        std::vector<std::int32_t> corners, across;
        while (!toExamine.empty()) {
            const std::int32_t w = *toExamine.begin();
            toExamine.erase(toExamine.begin());
            Point3 m(0.0, 0.0, 0.0);
            mesh.getNormalOfFace(w, m);
            const double dot = m[0] * pull[0] + m[1] * pull[1] + m[2] * pull[2];
            if (trace) logger.printLine(2, L" checkUnderCut. wnrm= (%g %g %g), dotp=%g", m[0], m[1], m[2], dot);
            if (!(dot > -eps)) {
                sound.insert(w);
                continue;
            }
            undercut.insert(w);
            if (mesh.getVerticesOfFace(w, corners, true) != 0) continue;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                across.clear();
                mesh.getAdjacentFacesOfEdge(corners[i], corners[(i + 1) % corners.size()], across);
                for (std::int32_t r : across)
                    if (inShell.count(r) && !toExamine.count(r) && !undercut.count(r) && !sound.count(r))
                        toExamine.insert(r);
            }
        }
        count += static_cast<int>(undercut.size());
        lists[k].assign(undercut.begin(), undercut.end());
    }

    if (faceIdsPerShell) *faceIdsPerShell = lists;
    if (trace) {
        if (faceIdsPerShell) {
            int nonEmpty = 0;
            for (const auto& list : lists) nonEmpty += list.empty() ? 0 : 1;
            logger.printLine(
                4, L"exit PolyHedronOperator::checkUnderCut. %d undercut faces exist in %d shell(s), status=%d.", count,
                nonEmpty, status);
            for (std::size_t k = 0; k < lists.size(); ++k)
                logger.printLine(4, L" shell[%d] has %d undercut faces.", static_cast<int>(k),
                                 static_cast<int>(lists[k].size()));
            if (logger.getLogLevel() <= 2) {
                for (std::size_t k = 0; k < lists.size(); ++k) {
                    std::wstring text = L"oFaceA[" + std::to_wstring(k) + L"]= {";
                    for (std::size_t i = 0; i < lists[k].size(); ++i)
                        text += (i ? L" " : L"") + std::to_wstring(lists[k][i]);
                    text += L"}";
                    logger.printLine(2, L"%s", text.c_str());
                }
            }
        } else {
            logger.printLine(4, L"exit PolyHedronOperator::checkUnderCut. %d undercut faces exist, status=%d.", count,
                             status);
        }
    }
    return status;
}

bool PolyHedronOperator::checkUnderCut(const std::vector<PolyShellI*>& shells, const Vectora::GeoPlaneI& plane,
                                       const double* tolerance, std::vector<std::int32_t>& faceIds) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedronOperator::checkUnderCut");
    faceIds.clear();
    std::vector<std::vector<std::int32_t>> lists;
    int count = 0;
    const int status = checkUnderCut(shells, plane, tolerance, count, &lists);
    if (status < 0 || count < 1) {
        if (trace) logger.printLine(4, L"exit PolyHedronOperator::checkUnderCut=false, undercut IS NOT exist.");
        return false;
    }
    for (const auto& list : lists) faceIds.insert(faceIds.end(), list.begin(), list.end());
    if (trace)
        logger.printLine(4, L"exit PolyHedronOperator::checkUnderCut=true, %d undercut faces.",
                         static_cast<int>(faceIds.size()));
    return true;
}

} // namespace Facetta
