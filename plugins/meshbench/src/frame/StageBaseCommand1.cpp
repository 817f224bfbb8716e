#include "frame/StageBaseCommand1.h"

#include "frame/CommandConfig.h"
#include "frame/CursorScope.h"
#include "frame/PluginContext.h"
#include "frame/ScopeTimer.h"
#include "frame/TextConversion.h"
#include "history/ModelHistory.h"

#include <basekit/InstallationSettings.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>
#include <platform/ChildProcess.h>
#include <platform/ProgramFolder.h>
#include <trivanapi/TvPolyLineSelectI.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

void normalize(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length < DBL_EPSILON)
        return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void normalizeF(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length < FLT_EPSILON)
        return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

StageBaseCommand1::StageBaseCommand1()
{
    Facetta::setPolyProgressManager(nullptr);
}

StageBaseCommand1::StageBaseCommand1(const std::wstring& commandName, const std::wstring& page)
    : commandNameWide(commandName), pageName(page), regionEvent(toNarrow(commandName), 0)
{
    Facetta::setPolyProgressManager(nullptr);
    commandConfig = new CommandConfig(meshbench::kPluginNameWide, commandName);
}

StageBaseCommand1::StageBaseCommand1(const std::wstring& commandName, const std::wstring& page, int regionTypes,
                                     int displayRegionType)
    : StageBaseCommand1(commandName, page)
{
    regionEvent.selectType(regionTypes);
    meshbench::postEvent("Glyphview", "changeRegionType", std::to_string(displayRegionType));
}

StageBaseCommand1::~StageBaseCommand1()
{
    clearShapeLists();
    // The worker uses the working copy and the progress bridge: it goes first.
    if (workerThread.joinable())
        workerThread.join();
    delete busyCursor;
    busyCursor = nullptr;
    if (workingModel != nullptr)
        Ioxen::DeleteDAOPolyHedron(workingModel);
    if (previewModel != nullptr)
        Ioxen::DeleteDAOPolyHedron(previewModel);
    delete runStopwatch;
    runStopwatch = nullptr;
    delete commandConfig;
    commandConfig = nullptr;
    delete polyLineSelectTool;
    polyLineSelectTool = nullptr;
    meshbench::postEvent(meshbench::kPluginName, "CheckUndoRedoMode");
    setTexture(0, 0, 0, 0, nullptr);
    EnablePostViewUpdate(false);
    {
        std::lock_guard<std::mutex> lock(previewQueue.mutex);
        for (Facetta::PolyHedronI* mesh : previewQueue.meshes)
            delete mesh;
        previewQueue.meshes.clear();
    }
}

std::string StageBaseCommand1::text(const std::wstring& key)
{
    return commandConfig != nullptr ? commandConfig->getNarrowText(key) : std::string();
}

void StageBaseCommand1::Init() {}

void StageBaseCommand1::term()
{
    clearShapeLists();
    clearSelection();
}

void StageBaseCommand1::release()
{
    delete this;
}

void StageBaseCommand1::interrupt()
{
    term();
}

void StageBaseCommand1::resume()
{
    if (!initArgument.empty())
        initWithArgument(initArgument);
    else
        Init();
}

const std::string& StageBaseCommand1::getName()
{
    return name;
}

void StageBaseCommand1::initWithArgument(const std::string&) {}

bool StageBaseCommand1::shellPlaneFromFaces(const std::vector<std::int32_t>& faceIds, const std::int64_t* value,
                                            std::vector<ShellPlaneRecord>& records)
{
    Ioxen::CDAOPolyHedronI* model = workingModel != nullptr ? workingModel : meshbench::currentModel();
    if (model == nullptr || model->GetPolyHedron() == nullptr)
        return false;
    std::unique_ptr<Facetta::PolyShellI> shell(
        Facetta::PolyShellI::createPolyShell(model->GetPolyHedron(), faceIds, false));
    return shell != nullptr && shellPlane(*shell, value, records);
}

bool StageBaseCommand1::shellPlane(Facetta::PolyShellI& shell, const std::int64_t* value,
                                   std::vector<ShellPlaneRecord>& records)
{
    std::vector<std::int32_t> faces;
    if (!shell.getAllFace(faces) || faces.empty())
        return false;
    std::vector<std::int32_t> vertices;
    shell.getAllVertices(vertices);
    Facetta::PolyHedronI* mesh = shell.referPolyHedron();
    std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(mesh, vertices));
    if (loop == nullptr)
        return false;
    Numerix::PointT<double, 3> normal;
    Numerix::PointT<double, 3> origin;
    if (!loop->leastSquarePlane(normal, &origin))
        return false;
    Facetta::PolyHedronI::Point3 faceNormal;
    mesh->getNormalOfFace(faces.front(), faceNormal);
    if (normal[0] * faceNormal[0] + normal[1] * faceNormal[1] + normal[2] * faceNormal[2] < 0.0)
        for (int k = 0; k < 3; ++k)
            normal[k] = -normal[k];
    ShellPlaneRecord record;
    record.value = value != nullptr ? *value : 0;
    std::vector<Numerix::PointT<double, 3>> points;
    loop->getCoordinatesOfVertices(points);
    double farthestDistance = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        double d = 0.0;
        for (int k = 0; k < 3; ++k)
            d += (points[i][k] - origin[k]) * (points[i][k] - origin[k]);
        if (d > farthestDistance) {
            farthestDistance = d;
            for (int k = 0; k < 3; ++k)
                record.farthest[k] = points[i][k];
        }
    }
    for (int k = 0; k < 3; ++k) {
        record.origin[k] = origin[k];
        record.normal[k] = normal[k];
    }
    records.push_back(record);
    return true;
}

bool StageBaseCommand1::getViewDirection(double direction[3], double* up, double* side)
{
    std::vector<float> nearPoint;
    std::vector<float> farPoint;
    std::vector<float> reference;
    if (!getViewPoint(nearPoint, farPoint, reference) || nearPoint.size() < 3 || farPoint.size() < 3 ||
        reference.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i)
        direction[i] = static_cast<double>(nearPoint[i]) - farPoint[i];
    normalize(direction);
    if (up == nullptr && side == nullptr)
        return true;
    double upVector[3];
    for (int i = 0; i < 3; ++i)
        upVector[i] = static_cast<double>(reference[i]) - farPoint[i];
    normalize(upVector);
    if (up != nullptr)
        for (int i = 0; i < 3; ++i)
            up[i] = upVector[i];
    if (side != nullptr) {
        side[0] = upVector[1] * direction[2] - upVector[2] * direction[1];
        side[1] = upVector[2] * direction[0] - upVector[0] * direction[2];
        side[2] = upVector[0] * direction[1] - upVector[1] * direction[0];
        normalize(side);
    }
    return true;
}

int StageBaseCommand1::openManual(const std::string& manualName)
{
    const std::filesystem::path program = Platform::programFolder();
    if (program.empty())
        return -1;
    std::string language;
    getLanguageConfiguration(language);
    const std::filesystem::path manual =
        program.parent_path() / "docs" / language / (manualName + ".pdf");
    std::error_code error;
    if (!std::filesystem::is_regular_file(manual, error))
        return -1;
    // The desktop's document opener, started from its absolute path and
    // waited for on a thread of its own so that it leaves no zombie.
    const std::filesystem::path opener = "/usr/bin/xdg-open";
    if (std::filesystem::exists(opener, error)) {
        auto child = std::make_shared<Platform::ChildProcess>();
        Platform::ChildProcess::Options options;
        options.hidden = true;
        if (child->start(opener, {manual.string()}, options) == Platform::ChildProcess::Ok)
            std::thread([child] {
                int exitCode = 0;
                child->wait(exitCode);
            }).detach();
    }
    return 0;
}

void StageBaseCommand1::inProgress(const std::string&) {}

void StageBaseCommand1::locate(const std::string&) {}
void StageBaseCommand1::locateTexture(const std::string&) {}
void StageBaseCommand1::region() {}
void StageBaseCommand1::viewupdate() {}
void StageBaseCommand1::moveStart(const std::string&) {}
void StageBaseCommand1::moveMotion(const std::string&, bool) {}
void StageBaseCommand1::moveEnd(const std::string&) {}
void StageBaseCommand1::updateParam(const std::string&, bool) {}
void StageBaseCommand1::changeEditMode(const std::string& argument, bool)
{
    if (!argument.empty())
        regionEvent.selectType(std::atoi(argument.c_str()));
}
void StageBaseCommand1::setNodeState(const std::string&, bool) {}
void StageBaseCommand1::previewTest(const std::string&) {}
void StageBaseCommand1::uiloaded(const std::string&) {}
void StageBaseCommand1::showWindow(const std::string&) {}
void StageBaseCommand1::hideWindow(const std::string&) {}

void StageBaseCommand1::setIVRviewMode(int mode, bool withPreview, bool direct)
{
    meshbench::setPreviewMode(mode, withPreview, direct);
}

void StageBaseCommand1::redisplay()
{
    meshbench::postEvent("Glyphview", "draw");
}

void StageBaseCommand1::clearShapeLists()
{
    for (const std::string& list : shapeListNames)
        clearTemporaryShapeListAll(list.c_str());
    redisplay();
}

const std::string& StageBaseCommand1::getAppName()
{
    static std::string appName;
    if (getMyAppName(appName) != 0) {
        std::printf("getAppName error occured.\n");
        appName.clear();
    }
    return appName;
}

int StageBaseCommand1::callLoadedModel(int index)
{
    const LoadSTLpm* record = meshbench::displayDataHistory().current();
    return record != nullptr ? record->translateIndex(index) : index;
}

void StageBaseCommand1::postAndSignalWorkerException(int kind)
{
    meshbench::postEvent("#current", "#current.workerException", std::to_string(kind));
}

bool StageBaseCommand1::isFlagText(int mode, const std::string& flagText)
{
    if (mode == 0)
        return flagText == "0";
    if (mode == 1)
        return flagText == "1";
    return false;
}

bool StageBaseCommand1::getClipPlane(float point[3], float normal[3])
{
    return ::getClipPlane(0, point, normal) != 0;
}

void StageBaseCommand1::resetViewMode()
{
    setIVRviewMode(0, false, true);
}

bool StageBaseCommand1::updatePreviewParts(Ioxen::CDAOPolyHedronI* preview)
{
    return ::updatePreviewParts(preview);
}

void StageBaseCommand1::uiChangeIRVMode(bool on)
{
    meshbench::postEventFrom(L"CurrentCommandStageBaseCommand1::uiChangeIRVMode", L"Panelhost", L"choreman",
                             on ? L"eirv" : L"dirv");
}

bool StageBaseCommand1::lookAtPoint(const double a[3], const double b[3], const double c[3], double d)
{
    char argument[512];
    std::snprintf(argument, sizeof(argument), "RP%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", a[0], a[1], a[2], b[0], b[1], b[2],
                  c[0], c[1], c[2], d);
    meshbench::postEvent("Glyphview", "setView", argument);
    return true;
}

void StageBaseCommand1::setThreadStatus(bool started)
{
    setAppThreadStatus(started ? "START" : "END");
}

bool StageBaseCommand1::intersectRayTrianglePlane(const float origin[3], const float direction[3], const float p0[3],
                                                  const float p1[3], const float p2[3], float* t, float* u, float* v)
{
    float e1[3], e2[3], tv[3], s[3], q[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = p1[i] - p0[i];
        e2[i] = p2[i] - p0[i];
        tv[i] = origin[i] - p0[i];
    }
    cross(direction, e2, s);
    const float det = dot(e1, s);
    if (std::fabs(det) <= FLT_MIN)
        return false;
    cross(tv, e1, q);
    if (u != nullptr)
        *u = dot(tv, s) / det;
    if (v != nullptr)
        *v = dot(direction, q) / det;
    if (t != nullptr)
        *t = dot(e2, q) / det;
    return true;
}

bool StageBaseCommand1::closestPointOnAxis(const float a[3], const float b[3], const float c[3], const float n[3],
                                           float result[3])
{
    float unit[3] = {n[0], n[1], n[2]};
    normalizeF(unit);
    float p2[3];
    for (int i = 0; i < 3; ++i)
        p2[i] = a[i] + unit[i] * (b[i] - a[i]);
    float t = 0.0f;
    if (!intersectRayTrianglePlane(c, unit, a, b, p2, &t, nullptr, nullptr))
        return false;
    for (int i = 0; i < 3; ++i)
        result[i] = c[i] + t * unit[i];
    return true;
}

bool StageBaseCommand1::dragPointOnAxes(const float a[3], const float b[3], const float c[3], const float axis1[3],
                                        const float axis2[3], float result[3])
{
    float x1[3] = {0.0f, 0.0f, 0.0f};
    float x2[3] = {0.0f, 0.0f, 0.0f};
    float n1[3] = {axis1[0], axis1[1], axis1[2]};
    float n2[3] = {axis2[0], axis2[1], axis2[2]};
    normalizeF(n1);
    normalizeF(n2);
    if (!closestPointOnAxis(a, b, c, n1, x1))
        x1[0] = x1[1] = x1[2] = 0.0f;
    if (!closestPointOnAxis(a, b, c, n2, x2))
        x2[0] = x2[1] = x2[2] = 0.0f;
    float w[3], d1[3], d2[3];
    for (int i = 0; i < 3; ++i) {
        w[i] = b[i] - c[i];
        d1[i] = x1[i] - c[i];
        d2[i] = x2[i] - c[i];
    }
    normalizeF(w);
    normalizeF(d1);
    normalizeF(d2);
    const float* chosen = dot(d1, w) > dot(d2, w) ? x1 : x2;
    for (int i = 0; i < 3; ++i)
        result[i] = chosen[i];
    return true;
}
