#include "WrapUvBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_VTK
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkSignedDistance.h>
#endif

namespace wrapuvbench {

#ifdef TRIVANTA_BENCH_HAVE_VTK
namespace {

vtkNew<vtkPolyData> toPolyData(const Shape& shape) {
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    for (const Vec3& p : shape.points) points->InsertNextPoint(p[0], p[1], p[2]);
    vtkNew<vtkCellArray> polys;
    for (const Triangle& f : shape.faces) {
        const vtkIdType t[3] = {f[0], f[1], f[2]};
        polys->InsertNextCell(3, t);
    }
    vtkNew<vtkPolyData> mesh;
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

// Triangles of a contour (flying edges emits only triangles, points shared).
void toShape(vtkPolyData* mesh, Shape& shape) {
    shape = Shape{};
    const vtkIdType n = mesh->GetNumberOfPoints();
    shape.points.resize(static_cast<std::size_t>(n));
    for (vtkIdType i = 0; i < n; ++i) mesh->GetPoint(i, shape.points[static_cast<std::size_t>(i)].data());
    vtkCellArray* polys = mesh->GetPolys();
    vtkNew<vtkIdList> ids;
    for (polys->InitTraversal(); polys->GetNextCell(ids);)
        if (ids->GetNumberOfIds() == 3)
            shape.faces.push_back({static_cast<int>(ids->GetId(0)), static_cast<int>(ids->GetId(1)),
                                   static_cast<int>(ids->GetId(2))});
}

std::array<int, 3> dimensions(const Lattice& lattice) {
    return {lattice.cells[0] + 1, lattice.cells[1] + 1, lattice.cells[2] + 1};
}

} // namespace

bool haveVtk() { return true; }

double vtkPointWrap(const Shape& shape, const Lattice& lattice, double radiusCells, Shape& result) {
    vtkNew<vtkPolyData> input = toPolyData(shape);
    const std::array<int, 3> dim = dimensions(lattice);
    const double t0 = bench::processSeconds();
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(input);
    normals->ComputePointNormalsOn();
    normals->ComputeCellNormalsOff();
    normals->SplittingOff();
    normals->ConsistencyOff();
    normals->AutoOrientNormalsOff();
    vtkNew<vtkSignedDistance> distance;
    distance->SetInputConnection(normals->GetOutputPort());
    distance->SetDimensions(dim[0], dim[1], dim[2]);
    double bounds[6];
    for (int a = 0; a < 3; ++a) {
        bounds[2 * a] = lattice.origin[static_cast<std::size_t>(a)];
        bounds[2 * a + 1] = lattice.origin[static_cast<std::size_t>(a)] + lattice.cells[static_cast<std::size_t>(a)] * lattice.interval;
    }
    distance->SetBounds(bounds);
    distance->SetRadius(radiusCells * lattice.interval);
    vtkNew<vtkFlyingEdges3D> contour;
    contour->SetInputConnection(distance->GetOutputPort());
    contour->SetValue(0, 0.0);
    contour->ComputeNormalsOff();
    contour->ComputeGradientsOff();
    contour->Update();
    const double seconds = bench::processSeconds() - t0;
    toShape(contour->GetOutput(), result);
    return seconds;
}

double vtkExactWrap(const Shape& shape, const Lattice& lattice, Shape& result) {
    vtkNew<vtkPolyData> input = toPolyData(shape);
    const std::array<int, 3> dim = dimensions(lattice);
    const int nx = dim[0], ny = dim[1], nz = dim[2];
    const double h = lattice.interval;
    const Vec3& o = lattice.origin;
    const double t0 = bench::processSeconds();
    vtkNew<vtkImplicitPolyDataDistance> distance;
    distance->SetInput(input);
    vtkNew<vtkImageData> image;
    image->SetDimensions(nx, ny, nz);
    image->SetOrigin(o[0], o[1], o[2]);
    image->SetSpacing(h, h, h);
    vtkNew<vtkDoubleArray> values;
    values->SetNumberOfTuples(static_cast<vtkIdType>(nx) * ny * nz);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                double p[3] = {o[0] + i * h, o[1] + j * h, o[2] + k * h};
                values->SetValue((static_cast<vtkIdType>(k) * ny + j) * nx + i, distance->EvaluateFunction(p));
            }
    image->GetPointData()->SetScalars(values);
    vtkNew<vtkFlyingEdges3D> contour;
    contour->SetInputData(image);
    contour->SetValue(0, 0.0);
    contour->ComputeNormalsOff();
    contour->ComputeGradientsOff();
    contour->Update();
    const double seconds = bench::processSeconds() - t0;
    toShape(contour->GetOutput(), result);
    return seconds;
}
#else
bool haveVtk() { return false; }
double vtkPointWrap(const Shape&, const Lattice&, double, Shape& result) {
    result = Shape{};
    return 0.0;
}
double vtkExactWrap(const Shape&, const Lattice&, Shape& result) {
    result = Shape{};
    return 0.0;
}
#endif

} // namespace wrapuvbench
