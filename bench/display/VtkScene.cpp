#include "VtkScene.h"

#include "SyntheticMesh.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTypeInt32Array.h>
#include <vtkUnsignedCharArray.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace displaybench {
namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

struct VtkScene::Impl {
    vtkNew<vtkRenderer> renderer;
    vtkSmartPointer<vtkRenderWindow> window;
    vtkSmartPointer<vtkPolyData> data;
    vtkSmartPointer<vtkActor> actor;
};

VtkScene::VtkScene(int x, int y, int width, int height) : impl_(std::make_unique<Impl>())
{
    impl_->window = vtkSmartPointer<vtkRenderWindow>::New();
    impl_->window->SetMultiSamples(0);
    impl_->window->SetSize(width, height);
    impl_->window->SetPosition(x, y);
    impl_->window->SetWindowName("vtk");
    impl_->window->AddRenderer(impl_->renderer);
    impl_->renderer->SetBackground(0.5, 0.5, 0.5);
    impl_->window->Render();
    impl_->window->WaitForCompletion();
}

VtkScene::~VtkScene()
{
    releaseActor();
    impl_->window->Finalize();
}

void VtkScene::setMesh(const bench::SyntheticMesh& mesh)
{
    clearMesh();
    vtkNew<vtkFloatArray> coordinates;
    coordinates->SetNumberOfComponents(3);
    coordinates->SetNumberOfTuples(static_cast<vtkIdType>(mesh.points.size()));
    float* xyz = coordinates->GetPointer(0);
    for (const auto& p : mesh.points) {
        *xyz++ = static_cast<float>(p[0]);
        *xyz++ = static_cast<float>(p[1]);
        *xyz++ = static_cast<float>(p[2]);
    }
    vtkNew<vtkPoints> points;
    points->SetData(coordinates);

    // 32-bit offsets and connectivity, as the triangle arrays are.
    const auto count = static_cast<vtkIdType>(mesh.triangles.size());
    vtkNew<vtkTypeInt32Array> offsets;
    offsets->SetNumberOfValues(count + 1);
    for (vtkIdType i = 0; i <= count; ++i)
        offsets->SetValue(i, static_cast<vtkTypeInt32>(3 * i));
    vtkNew<vtkTypeInt32Array> connectivity;
    connectivity->SetNumberOfValues(3 * count);
    std::memcpy(connectivity->GetPointer(0), mesh.triangles.data(), sizeof(vtkTypeInt32) * 3 * count);
    vtkNew<vtkCellArray> triangles;
    triangles->SetData(offsets, connectivity);

    impl_->data = vtkSmartPointer<vtkPolyData>::New();
    impl_->data->SetPoints(points);
    impl_->data->SetPolys(triangles);
}

void VtkScene::clearMesh()
{
    releaseActor();
    impl_->data = nullptr;
}

void VtkScene::releaseActor()
{
    if (!impl_->actor)
        return;
    impl_->renderer->RemoveActor(impl_->actor);
    impl_->actor->ReleaseGraphicsResources(impl_->window);
    impl_->actor = nullptr;
    impl_->window->Render();
    impl_->window->WaitForCompletion();
}

double VtkScene::showModel()
{
    const auto start = std::chrono::steady_clock::now();
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(impl_->data);
    impl_->actor = vtkSmartPointer<vtkActor>::New();
    impl_->actor->SetMapper(mapper);
    impl_->renderer->AddActor(impl_->actor);
    impl_->renderer->ResetCamera();
    // The display's fitted view: orthographic, half the window height
    // spanning 0.4 times the diagonal of the model box widened by 2 % per
    // axis, so that both shade the same pixels.
    double bounds[6];
    impl_->data->GetBounds(bounds);
    double diagonal = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double extent = (bounds[2 * a + 1] - bounds[2 * a]) * 1.04;
        diagonal += extent * extent;
    }
    vtkCamera* camera = impl_->renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetParallelScale(0.4 * std::sqrt(diagonal));
    impl_->renderer->ResetCameraClippingRange();
    impl_->window->Render();
    impl_->window->WaitForCompletion();
    return secondsSince(start);
}

double VtkScene::rotateAndDraw(double degrees)
{
    const auto start = std::chrono::steady_clock::now();
    impl_->renderer->GetActiveCamera()->Azimuth(degrees);
    impl_->renderer->ResetCameraClippingRange();
    impl_->window->Render();
    impl_->window->WaitForCompletion();
    return secondsSince(start);
}

std::string VtkScene::renderer()
{
    if (auto* gl = vtkOpenGLRenderWindow::SafeDownCast(impl_->window)) {
        const char* text = gl->ReportCapabilities();
        if (text != nullptr) {
            const std::string report(text);
            const std::string key = "OpenGL renderer string:";
            if (const auto at = report.find(key); at != std::string::npos) {
                const auto end = report.find('\n', at);
                std::string value = report.substr(at + key.size(), end - at - key.size());
                value.erase(0, value.find_first_not_of(' '));
                return value;
            }
        }
    }
    return "";
}

double VtkScene::coveredFraction()
{
    const int* size = impl_->window->GetSize();
    vtkNew<vtkUnsignedCharArray> pixels;
    if (impl_->window->GetPixelData(0, 0, size[0] - 1, size[1] - 1, 0, pixels) != 1)
        return 0.0;
    double background[3];
    impl_->renderer->GetBackground(background);
    const vtkIdType count = pixels->GetNumberOfTuples();
    vtkIdType covered = 0;
    for (vtkIdType i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(pixels->GetValue(3 * i + k) - background[k] * 255.0) > 2.0) {
                ++covered;
                break;
            }
    }
    return count == 0 ? 0.0 : static_cast<double>(covered) / static_cast<double>(count);
}

} // namespace displaybench
