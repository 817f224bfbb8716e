#include "measure/PropertyTerms.h"
#include "mesh/WorkerThreads.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyPropertyS.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <omp.h>

#include <cmath>
#include <string>

namespace Facetta {

using PropertyTerms::Point3;

void PolyPropertyS::reset() {
    PointCloudI* cloud = pointCloud;
    *this = PolyPropertyS();
    pointCloud = cloud;
}

bool PolyPropertyS::isComputed() const { return box != Numerix::AABBT<double, 3>::emptyBox(); }

namespace {

// One lid over the loop's points: centre and plane, winding, then the fan
// (centre, p[i+1], p[i]) that runs against the loop and so closes the hole.
PolyLidS makeLid(const PointCloudI& cloud, const std::vector<std::int32_t>& ids, const Point3& reference) {
    PolyLidS lid;
    std::vector<Point3> points;
    points.reserve(ids.size() + 1);
    for (std::int32_t id : ids) {
        Point3 p;
        if (cloud.getCoordinatesOfPoint(id, p.data(), true) != 0) return PolyLidS();
        points.push_back(p);
    }
    if (points.empty()) return lid;
    for (const Point3& p : points) lid.center += p;
    lid.center /= static_cast<double>(points.size());
    Numerix::MathematicalOperator::fittingPlaneByLSM(points, lid.center, lid.normal);
    points.push_back(points.front());

    double winding = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point3 u = points[i] - lid.center, v = points[i + 1] - lid.center;
        double w = u.cross(v).dot(lid.normal);
        if (std::abs(w) < 1e-14) w = 0.0;
        winding += std::atan2(w, u.dot(v));
    }
    lid.enclosesCenter = std::abs(winding / 6.283185307179586) > 0.2;

    double volume = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point3 n = (points[i + 1] - lid.center).cross(points[i] - lid.center);
        const double len = n.length();
        const double a = len / 2.0;
        const Point3 unit = len < PropertyTerms::kTiny ? n : n / len;
        lid.area += a;
        volume += (lid.center - reference).dot(unit) * a;
    }
    lid.volume = volume / 3.0;
    if (lid.volume < 0.0) lid.area = -lid.area;
    return lid;
}

} // namespace

void PolyPropertyS::lidVolume() {
    lids.assign(boundaryLoops.size(), PolyLidS());
    totalLidVolume = 0.0;
    totalLidArea = 0.0;
    if (pointCloud) {
        const auto count = static_cast<std::int64_t>(boundaryLoops.size());
        // The nesting setting is process-wide: only the outermost caller
        // changes it (the per-shell loop has switched it on already).
        const bool outermost = !omp_in_parallel();
        const int nesting = omp_get_max_active_levels();
        if (outermost) omp_set_max_active_levels(2);
#pragma omp parallel for schedule(dynamic, 1) num_threads(openMpThreads()) if (count > 1)
        for (std::int64_t i = 0; i < count; ++i)
            lids[static_cast<std::size_t>(i)] =
                makeLid(*pointCloud, boundaryLoops[static_cast<std::size_t>(i)], referencePoint);
        if (outermost) omp_set_max_active_levels(nesting);
    }
    for (const PolyLidS& lid : lids) {
        totalLidArea += lid.area;
        totalLidVolume += lid.volume;
    }

    LoggerI& log = GetLogger(nullptr);
    const char* key = "Facetta::PolyPropertyS::lidVolume";
    if (!log.isEnabled(key)) return;
    if (log.getLogLevel() <= eLogLevelDetail2) {
        std::wstring areas = L"lidArea= (", volumes = L"lidVolume= (", centres = L"bndGc= {";
        for (std::size_t i = 0; i < lids.size(); ++i) {
            const wchar_t* gap = i ? L" " : L"";
            areas += gap + std::to_wstring(lids[i].area);
            volumes += gap + std::to_wstring(lids[i].volume);
            centres += gap + (L"(" + std::to_wstring(lids[i].center[0]) + L" " + std::to_wstring(lids[i].center[1]) +
                              L" " + std::to_wstring(lids[i].center[2]) + L")");
        }
        log.printLine(eLogLevelDetail2, L"%s", (areas + L")").c_str());
        log.printLine(eLogLevelDetail2, L"%s", (volumes + L")").c_str());
        log.printLine(eLogLevelDetail2, L"%s", (centres + L"}").c_str());
    }
    log.printLine(eLogLevelInfo, L"exit PolyPropertyS::lidVolume. area= %g, vol= %g", totalLidArea, totalLidVolume);
}

} // namespace Facetta
