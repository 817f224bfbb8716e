#include "ReconstructionBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_VTK
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#endif

namespace reconbench {

#ifdef TRIVANTA_BENCH_HAVE_VTK
bool haveVtk() { return true; }

double vtkWrap(const Shape& shape, const Vec3& origin, double interval, const std::array<int, 3>& cells,
               long long& triangles) {
    vtkNew<vtkPoints> points;
    for (const Vec3& p : shape.points) points->InsertNextPoint(p[0], p[1], p[2]);
    vtkNew<vtkCellArray> polys;
    for (const Triangle& f : shape.faces) {
        const vtkIdType t[3] = {f[0], f[1], f[2]};
        polys->InsertNextCell(3, t);
    }
    vtkNew<vtkPolyData> input;
    input->SetPoints(points);
    input->SetPolys(polys);

    const double t0 = bench::processSeconds();
    vtkNew<vtkImplicitPolyDataDistance> distance;
    distance->SetInput(input);
    const int nx = cells[0] + 1, ny = cells[1] + 1, nz = cells[2] + 1;
    vtkNew<vtkImageData> image;
    image->SetDimensions(nx, ny, nz);
    image->SetOrigin(origin[0], origin[1], origin[2]);
    image->SetSpacing(interval, interval, interval);
    vtkNew<vtkDoubleArray> values;
    values->SetNumberOfTuples(static_cast<vtkIdType>(nx) * ny * nz);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                double p[3] = {origin[0] + i * interval, origin[1] + j * interval, origin[2] + k * interval};
                values->SetValue((static_cast<vtkIdType>(k) * ny + j) * nx + i, distance->EvaluateFunction(p));
            }
    image->GetPointData()->SetScalars(values);
    vtkNew<vtkFlyingEdges3D> contour;
    contour->SetInputData(image);
    contour->SetValue(0, 0.0);
    contour->Update();
    const double seconds = bench::processSeconds() - t0;
    triangles = contour->GetOutput()->GetNumberOfPolys();
    return seconds;
}
#else
bool haveVtk() { return false; }
double vtkWrap(const Shape&, const Vec3&, double, const std::array<int, 3>&, long long& triangles) {
    triangles = 0;
    return 0.0;
}
#endif

} // namespace reconbench
