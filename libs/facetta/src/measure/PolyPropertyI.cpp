#include "measure/PropertyTerms.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyPropertyI.h>

#include <algorithm>

namespace Facetta {

using namespace PropertyTerms;

int PolyPropertyI::combineProperty(const std::vector<PolyPropertyS>& properties, PolyPropertyS& property) {
    property.reset();
    if (properties.empty()) return -9;
    property.pointCloud = properties.front().pointCloud;
    const bool solid =
        std::all_of(properties.begin(), properties.end(), [](const PolyPropertyS& r) { return r.isSolid; });
    property.isSolid = solid;
    property.maxEdgeLength = -kHuge;
    property.minEdgeLength = kHuge;
    Box3 box = Box3::emptyBox();
    for (const PolyPropertyS& r : properties) {
        property.volume += r.volume;
        property.area += r.area;
        if (solid)
            property.gravityCenter += r.gravityCenter * r.volume;
        else
            property.surfaceCenter += r.surfaceCenter * r.area;
        box.add(r.box);
        property.meanEdgeLength += r.meanEdgeLength * r.numberOfEdges;
        property.maxEdgeLength = std::max(property.maxEdgeLength, r.maxEdgeLength);
        property.minEdgeLength = std::min(property.minEdgeLength, r.minEdgeLength);
        property.numberOfFaces += r.numberOfFaces;
        property.numberOfShells += r.numberOfShells;
        property.numberOfEdges += r.numberOfEdges;
        property.totalLidArea += r.totalLidArea;
        property.totalLidVolume += r.totalLidVolume;
        property.boundaryLoops.insert(property.boundaryLoops.end(), r.boundaryLoops.begin(), r.boundaryLoops.end());
        property.openEdges.insert(property.openEdges.end(), r.openEdges.begin(), r.openEdges.end());
        property.lids.insert(property.lids.end(), r.lids.begin(), r.lids.end());
    }
    // A sum of zero leaves its centre at the origin rather than divide by it.
    if (solid) {
        if (property.volume != 0.0) property.gravityCenter /= property.volume;
    } else {
        if (property.area != 0.0) property.surfaceCenter /= property.area;
        property.gravityCenter = property.surfaceCenter;
    }
    if (property.numberOfEdges > 0) property.meanEdgeLength /= property.numberOfEdges;
    setBox(property, box);
    clean(property);
    logResult("Facetta::PolyPropertyI::combineProperty", L"combineProperty: ", property);
    return solid ? 0 : 1;
}

Numerix::PointT<double, 3> PolyPropertyI::getGravityCenter(const PolyHedronI& mesh) {
    std::vector<PolyLoopI*> loops;
    int openCount = 0;
    const int status = mesh.getOutLoops(loops, &openCount, nullptr, false);
    const bool closed = status >= 0 && openCount <= 0 &&
                        std::all_of(loops.begin(), loops.end(), [](const PolyLoopI* l) { return l->isZeroArea(); });
    for (PolyLoopI* loop : loops) delete loop;

    Point3 c;
    if (mesh.getGravityPoint(c) < 0) return Point3();
    const FaceList faces{mesh, nullptr, true};
    std::vector<double> areas;
    std::vector<Point3> normals;
    const FaceSums sums = volumePass(faces, c, true, areas, normals);
    const double volume = sums.volume / 3.0;
    // A closed mesh without volume falls back on the surface centre.
    if (closed && (volume > kZero || volume < -kZero)) {
        Box3 box = Box3::emptyBox();
        PolyHedronOperator::getBoundaryBox(mesh, box);
        const Point3 extent = box.getMax() - box.getMin();
        double s = extent[0] * extent[1] * extent[2];
        if (s == 0.0) s = 1.0;
        return cleaned(c + gravityPass(faces, c, s, areas, normals) * (s / volume));
    }
    if (sums.area == 0.0) return cleaned(c);
    return cleaned(sums.surface / (3.0 * sums.area));
}

} // namespace Facetta
