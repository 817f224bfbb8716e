// Wrapping against VTK: the signed distance to the input sampled on the same
// lattice and contoured at 0 by flying edges. Both surfaces must lie within
// one cell of each other.

#include "IsoTestMeshes.h"
#include "isosurface/IsoExtractor.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace Facetta;
using isotest::Point3;

vtkSmartPointer<vtkPolyData> toVtk(const PolyHedronI& mesh) {
    vtkNew<vtkPoints> points;
    std::vector<std::int32_t> ids, v;
    mesh.getPointCloudI()->getAllIdOfPoint(ids);
    std::vector<vtkIdType> index(ids.empty() ? 0 : static_cast<std::size_t>(*std::max_element(ids.begin(), ids.end())) + 1, -1);
    for (std::int32_t id : ids) {
        Point3 p;
        mesh.getCoordinatesOfPoint(id, p);
        index[static_cast<std::size_t>(id)] = points->InsertNextPoint(p[0], p[1], p[2]);
    }
    vtkNew<vtkCellArray> triangles;
    std::vector<std::int32_t> faces;
    mesh.getAllIdOfFace(faces);
    for (std::int32_t f : faces) {
        mesh.getVerticesOfFace(f, v, true);
        const vtkIdType t[3] = {index[static_cast<std::size_t>(v[0])], index[static_cast<std::size_t>(v[1])],
                                index[static_cast<std::size_t>(v[2])]};
        triangles->InsertNextCell(3, t);
    }
    auto poly = vtkSmartPointer<vtkPolyData>::New();
    poly->SetPoints(points);
    poly->SetPolys(triangles);
    return poly;
}

// Signed distance to the input on the extractor's lattice, contoured at 0.
vtkSmartPointer<vtkPolyData> vtkContour(const PolyHedronI& input, const MCLattice& lattice) {
    int n[3];
    lattice.getVoxelNum(n);
    Point3 origin;
    lattice.getLatticePoint(IsoIndexTriple{0, 0, 0}, origin);
    const double d = lattice.getInterval();
    vtkNew<vtkImplicitPolyDataDistance> distance;
    distance->SetInput(toVtk(input));
    vtkNew<vtkImageData> image;
    image->SetDimensions(n[0] + 1, n[1] + 1, n[2] + 1);
    image->SetOrigin(origin[0], origin[1], origin[2]);
    image->SetSpacing(d, d, d);
    vtkNew<vtkDoubleArray> values;
    values->SetNumberOfTuples(static_cast<vtkIdType>(n[0] + 1) * (n[1] + 1) * (n[2] + 1));
    for (int k = 0; k <= n[2]; ++k)
        for (int j = 0; j <= n[1]; ++j)
            for (int i = 0; i <= n[0]; ++i) {
                double p[3] = {origin[0] + i * d, origin[1] + j * d, origin[2] + k * d};
                values->SetValue((static_cast<vtkIdType>(k) * (n[1] + 1) + j) * (n[0] + 1) + i,
                                 distance->EvaluateFunction(p));
            }
    image->GetPointData()->SetScalars(values);
    vtkNew<vtkFlyingEdges3D> contour;
    contour->SetInputData(image);
    contour->SetValue(0, 0.0);
    contour->Update();
    auto out = vtkSmartPointer<vtkPolyData>::New();
    out->DeepCopy(contour->GetOutput());
    return out;
}

// Largest distance of a point of `from` to the surface `to`.
double oneSidedHausdorff(vtkPolyData* from, vtkPolyData* to) {
    vtkNew<vtkImplicitPolyDataDistance> distance;
    distance->SetInput(to);
    double worst = 0.0;
    for (vtkIdType i = 0; i < from->GetNumberOfPoints(); ++i)
        worst = std::max(worst, std::abs(distance->EvaluateFunction(from->GetPoint(i))));
    return worst;
}

TEST(IsoWrapVtkPeer, SurfacesWithinOneCellOfFlyingEdges) {
    const Point3 lo(-0.8, -0.5, -0.6), hi(0.7, 0.9, 0.5);
    struct Case {
        const char* name;
        isotest::MeshData mesh;
        double interval;
        bool sharpen;
    };
    const Case cases[] = {{"sphere", surftest::icoSphere(1.0, 3), 0.08, false},
                          {"bumpy sphere", bvhtest::bumpySphere(24, 48, 5u), 0.06, false},
                          {"box", isotest::box(lo, hi), 0.11, false},
                          {"box sharpened", isotest::box(lo, hi), 0.11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PolyHedronI> input = c.mesh.build();
        IsoExtractor tool;
        tool.setPolyHedron(input.get(), false);
        tool.setInterval(c.interval);
        tool.setSharpen(c.sharpen);
        PolyHedronI* out = nullptr;
        ASSERT_EQ(tool.wrapping(out), 0);
        const std::unique_ptr<PolyHedronI> ours(out);
        const vtkSmartPointer<vtkPolyData> peer = vtkContour(*input, tool.lattice());
        ASSERT_GT(peer->GetNumberOfPolys(), 100);
        const vtkSmartPointer<vtkPolyData> mine = toVtk(*ours);
        EXPECT_LE(oneSidedHausdorff(mine, peer), c.interval);
        EXPECT_LE(oneSidedHausdorff(peer, mine), c.interval);

        if (c.sharpen) {
            // Our corners stay where the box has them; flying edges cuts them.
            for (int k = 0; k < 8; ++k) {
                const double corner[3] = {(k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1], (k & 4) ? hi[2] : lo[2]};
                double nearest = 1e300;
                for (vtkIdType i = 0; i < mine->GetNumberOfPoints(); ++i) {
                    const double* p = mine->GetPoint(i);
                    nearest = std::min(nearest, std::hypot(p[0] - corner[0], p[1] - corner[1], p[2] - corner[2]));
                }
                EXPECT_LE(nearest, 0.1 * c.interval) << "corner " << k;
            }
        }
    }
}

} // namespace
