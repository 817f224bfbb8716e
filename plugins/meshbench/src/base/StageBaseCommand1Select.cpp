// The base command's face selection: regions and picks turned into a bit
// per face slot, with a short history.

#include "frame/StageBaseCommand1.h"

#include "frame/CommandConfig.h"
#include "history/ModelHistory.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyHedronPolisherI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>
#include <glyphport/Glyphport.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/Matrix4.h>
#include <numerix/PointT.h>
#include <numerix/UsableThreads.h>
#include <panelport/Panelport.h>
#include <trivanapi/TvAreaSelectI.h>
#include <trivanapi/TvSystemOperator.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTinyLength = 2.220446049250313e-16; // 2^-52
constexpr int kTypeLine = 4;
constexpr int kTypeShell = 128;
constexpr int kTypeColor = 256;
constexpr int kTypeSmooth = 512;
constexpr int kTypePolish = 1024;
constexpr std::int32_t kMaterialAttribute = 10002;
constexpr std::int32_t kNoColor = -10000;

double dot(const Point3& a, const Point3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Point3 minus(const Point3& a, const Point3& b)
{
    return Point3(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

bool normalizeTo(Point3& v)
{
    const double l = std::sqrt(dot(v, v));
    if (l < kTinyLength)
        return false;
    v = Point3(v[0] / l, v[1] / l, v[2] / l);
    return true;
}

Point3 fromFloats(const float* p)
{
    return Point3(p[0], p[1], p[2]);
}

bool sameInt(const Facetta::FaceAttributeU& a, const Facetta::FaceAttributeU& b)
{
    return a.iValue == b.iValue;
}

// Resets the tool's clip plane and directions when a region selection ends.
struct ViewReset {
    TrivanApi::TvAreaSelectI* tool;
    ~ViewReset()
    {
        if (tool)
            tool->resetView();
    }
};

struct ShellList {
    std::vector<Facetta::PolyShellI*> shells;
    ~ShellList()
    {
        for (Facetta::PolyShellI* shell : shells)
            delete shell;
    }
};

} // namespace

std::size_t StageBaseCommand1::countEventPoints(stagefw::display::StageEventRegionIF& event)
{
    return event.getNearPoints().size() / 3;
}

std::size_t StageBaseCommand1::countEventSurfacePoints(stagefw::display::StageEventRegionIF& event)
{
    return event.getSurfacePoints().size() / 3;
}

bool StageBaseCommand1::getEventPoint(stagefw::display::StageEventRegionIF& event, std::size_t index, double point[3])
{
    const auto& list = event.getNearPoints();
    if (3 * index + 2 >= list.size())
        return false;
    for (int i = 0; i < 3; ++i)
        point[i] = list[3 * index + i];
    return true;
}

bool StageBaseCommand1::getEventSurfacePoint(stagefw::display::StageEventRegionIF& event, std::size_t index,
                                             double point[3])
{
    const auto& list = event.getSurfacePoints();
    if (3 * index + 2 >= list.size())
        return false;
    for (int i = 0; i < 3; ++i)
        point[i] = list[3 * index + i];
    return true;
}

void StageBaseCommand1::getEventPointA(stagefw::display::StageEventRegionIF& event, double point[3])
{
    for (int i = 0; i < 3; ++i)
        point[i] = event.getFixedPointA()[i];
}

void StageBaseCommand1::getEventPointB(stagefw::display::StageEventRegionIF& event, double point[3])
{
    for (int i = 0; i < 3; ++i)
        point[i] = event.getFixedPointB()[i];
}

void StageBaseCommand1::getEventPointC(stagefw::display::StageEventRegionIF& event, double point[3])
{
    for (int i = 0; i < 3; ++i)
        point[i] = event.getFixedPointC()[i];
}

Facetta::PolyHedronI* StageBaseCommand1::selectionTarget()
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (!model)
        return nullptr;
    if (areaSelectTool && areaSelectTool->getPolyHedron())
        return areaSelectTool->getPolyHedron();
    return model->GetPolyHedron();
}

void StageBaseCommand1::fitSelection(const Facetta::PolyHedronI& mesh)
{
    const int slots = mesh.getNumberOfFaceSlots();
    const std::size_t count = static_cast<std::size_t>(slots < 0 ? 0 : slots);
    if (faceSelection.size() != count)
        faceSelection.resize(count, false);
}

void StageBaseCommand1::recordSelection(std::vector<std::int32_t>& selected, const std::vector<double>& regionPoints,
                                        const double* direction, const std::vector<std::int32_t>& holes)
{
    SelectionHistoryEntry entry;
    for (std::size_t f = 0; f < faceSelection.size(); ++f)
        if (faceSelection[f])
            entry.faces.push_back(static_cast<std::int32_t>(f));
    entry.regionPoints = regionPoints;
    if (direction)
        std::copy(direction, direction + 3, entry.viewDirection);
    entry.holeFaces = holes;
    while (!selectionHistory.empty() &&
           selectionHistory.size() >= static_cast<std::size_t>(std::max(selectionHistoryLimit, 1)))
        selectionHistory.pop_back();
    selectionHistory.push_front(entry);
    selected = selectionHistory.front().faces;
}

bool StageBaseCommand1::applyFaceSelection(const std::vector<std::int32_t>& faceIds,
                                           std::vector<std::int32_t>& selected)
{
    Facetta::PolyHedronI* mesh = selectionTarget();
    if (!mesh)
        return false;
    fitSelection(*mesh);
    const bool remove = accumulateSelection && regionEvent.getAddFlag() == 0;
    for (std::int32_t f : faceIds)
        if (f >= 0 && static_cast<std::size_t>(f) < faceSelection.size())
            faceSelection[static_cast<std::size_t>(f)] = !remove;
    recordSelection(selected, {}, nullptr, {});
    return true;
}

bool StageBaseCommand1::popSelection(std::vector<std::int32_t>& selected, std::vector<std::int32_t>* holeFaces)
{
    if (holeFaces)
        holeFaces->clear();
    if (selectionHistory.empty())
        return false;
    selectionHistory.pop_front();
    selected.clear();
    if (!selectionHistory.empty()) {
        selected = selectionHistory.front().faces;
        if (holeFaces)
            *holeFaces = selectionHistory.front().holeFaces;
    }
    std::fill(faceSelection.begin(), faceSelection.end(), false);
    for (std::int32_t f : selected) {
        if (static_cast<std::size_t>(f) >= faceSelection.size())
            faceSelection.resize(static_cast<std::size_t>(f) + 1, false);
        faceSelection[static_cast<std::size_t>(f)] = true;
    }
    return true;
}

bool StageBaseCommand1::invertSelection(std::vector<std::int32_t>& selected)
{
    Facetta::PolyHedronI* mesh = selectionTarget();
    if (!mesh)
        return false;
    for (std::size_t f = 0; f < faceSelection.size(); ++f)
        if (mesh->isEffectiveFace(static_cast<std::int32_t>(f)))
            faceSelection[f] = !faceSelection[f];
    SelectionHistoryEntry entry;
    for (std::size_t f = 0; f < faceSelection.size(); ++f)
        if (faceSelection[f] && mesh->isEffectiveFace(static_cast<std::int32_t>(f)))
            entry.faces.push_back(static_cast<std::int32_t>(f));
    while (!selectionHistory.empty() &&
           selectionHistory.size() >= static_cast<std::size_t>(std::max(selectionHistoryLimit, 1)))
        selectionHistory.pop_back();
    selectionHistory.push_front(entry);
    selected = entry.faces;
    return true;
}

void StageBaseCommand1::getCurrentSelection(std::vector<std::int32_t>& faces)
{
    faces.clear();
    if (!selectionHistory.empty())
        faces = selectionHistory.front().faces;
}

std::size_t StageBaseCommand1::getCurrentSelectionSize()
{
    return selectionHistory.empty() ? 0 : selectionHistory.front().faces.size();
}

bool StageBaseCommand1::getSelectionInfo(std::vector<double>& regionPoints, double viewDirection[3])
{
    if (selectionHistory.empty())
        return false;
    regionPoints = selectionHistory.front().regionPoints;
    std::copy(selectionHistory.front().viewDirection, selectionHistory.front().viewDirection + 3, viewDirection);
    return true;
}

void StageBaseCommand1::clearSelection()
{
    faceSelection.clear();
    selectionHistory.clear();
}

bool StageBaseCommand1::pickSelect(std::int32_t faceId, std::vector<std::int32_t>& selected, bool smooth,
                                   bool fillHoles, std::vector<std::int32_t>* holeFaces)
{
    Facetta::PolyHedronI* mesh = selectionTarget();
    if (!mesh || faceId < 0 || !mesh->isEffectiveFace(faceId))
        return false;
    bool shellFromTool = false;
    std::vector<std::int32_t> shellFaces;
    if (areaSelectTool && areaSelectTool->getPolyHedron()) {
        const auto& filter = areaSelectTool->getTargetShells();
        Facetta::PolyShellI* shell = nullptr;
        const int index = areaSelectTool->getShellOfFace(faceId, &shell);
        if (!filter.empty() && std::find(filter.begin(), filter.end(), index) == filter.end())
            return false;
        if (index >= 0 && shell && shell->getAllFace(shellFaces))
            shellFromTool = true;
    }
    fitSelection(*mesh);
    const std::size_t picked = static_cast<std::size_t>(faceId);
    const bool wasSet = faceSelection[picked];
    const int type = regionEvent.getCurrentType();
    std::vector<std::int32_t> group;
    std::vector<std::int32_t> holes;

    auto toggleGroup = [&] {
        if (!accumulateSelection && !wasSet)
            std::fill(faceSelection.begin(), faceSelection.end(), false);
        for (std::int32_t f : group)
            if (f >= 0 && static_cast<std::size_t>(f) < faceSelection.size())
                faceSelection[static_cast<std::size_t>(f)] = !wasSet;
    };

    if (type == kTypeShell) {
        if (shellFromTool)
            group = shellFaces;
        else if (mesh->getConnectedFaces(faceId, group) != 0)
            return false;
        toggleGroup();
    } else if (type == kTypeColor) {
        if (mesh->isEnabledAttribute(kMaterialAttribute)) {
            Facetta::FaceAttributeU value{};
            if (mesh->getAttribute(faceId, kMaterialAttribute, value, true) != 0)
                return false;
            if (value.iValue == kNoColor) {
                outputMessage("!" + text(L"APCommon.Information.VtxColor"));
                return false;
            }
            if (mesh->searchFacesByAttribute(kMaterialAttribute, value, &sameInt, group) != 0)
                return false;
            if (areaSelectTool && !areaSelectTool->getTargetShells().empty()) {
                const auto& filter = areaSelectTool->getTargetShells();
                std::vector<std::int32_t> kept;
                for (std::int32_t f : group)
                    if (std::find(filter.begin(), filter.end(), areaSelectTool->getShellOfFace(f, nullptr)) !=
                        filter.end())
                        kept.push_back(f);
                group.swap(kept);
            }
        } else {
            mesh->getAllIdOfFace(group);
        }
        for (std::int32_t f : group)
            if (f >= 0 && static_cast<std::size_t>(f) < faceSelection.size())
                faceSelection[static_cast<std::size_t>(f)] = !wasSet;
    } else if (type & kTypeSmooth) {
        if (!areaSelectTool)
            return false;
        std::vector<float> nearPoint;
        std::vector<float> farPoint;
        std::vector<float> reference;
        Point3 direction(0, 0, 0);
        const Point3* directionArgument = nullptr;
        if (getViewPoint(nearPoint, farPoint, reference) && nearPoint.size() >= 3 && farPoint.size() >= 3) {
            direction = minus(fromFloats(farPoint.data()), fromFloats(nearPoint.data()));
            if (normalizeTo(direction))
                directionArgument = &direction;
        }
        if (!areaSelectTool->smoothRegion({faceId}, group, smooth, directionArgument))
            return false;
        if (fillHoles) {
            enclosedHoleFaces(*mesh, group, holes);
            group.insert(group.end(), holes.begin(), holes.end());
            if (holeFaces)
                *holeFaces = holes;
        }
        for (std::int32_t f : group)
            if (f >= 0 && static_cast<std::size_t>(f) < faceSelection.size())
                faceSelection[static_cast<std::size_t>(f)] = !wasSet;
        if (wasSet && fillHoles && holeFaces) {
            std::vector<std::int32_t> kept;
            for (std::int32_t f : *holeFaces)
                if (faceSelection[static_cast<std::size_t>(f)])
                    kept.push_back(f);
            holeFaces->swap(kept);
        }
    } else if (type & kTypePolish) {
        std::vector<long> region;
        Facetta::PolyHedronPolisherI::autoRegion(mesh, faceId, region);
        for (long f : region)
            group.push_back(static_cast<std::int32_t>(f));
        toggleGroup();
    } else {
        faceSelection[picked] = !wasSet;
    }
    recordSelection(selected, {}, nullptr, holes);
    return true;
}

void StageBaseCommand1::enclosedHoleFaces(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                                          std::vector<std::int32_t>& holes)
{
    holes.clear();
    auto loops = mesh.getOutLoops(faceIds);
    if (loops.empty())
        return;
    auto loopIds = [](const Facetta::PolyLoopI& loop) {
        std::vector<std::int32_t> ids;
        loop.getVertexIds(ids);
        return ids;
    };
    auto loopLength = [&](const Facetta::PolyLoopI& loop) {
        const auto ids = loopIds(loop);
        double total = 0.0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            Point3 a;
            Point3 b;
            if (mesh.getCoordinatesOfPoint(ids[i], a) == 0 &&
                mesh.getCoordinatesOfPoint(ids[(i + 1) % ids.size()], b) == 0) {
                const Point3 d = minus(b, a);
                total += std::sqrt(dot(d, d));
            }
        }
        return total;
    };
    std::vector<std::pair<double, std::vector<std::int32_t>>> sorted;
    for (const auto& loop : loops)
        if (loop)
            sorted.emplace_back(loopLength(*loop), loopIds(*loop));
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    const std::size_t limit = faceIds.size() / 5;
    const std::unordered_set<std::int32_t> inSet(faceIds.begin(), faceIds.end());
    auto edgeKey = [](std::int32_t a, std::int32_t b) {
        return std::make_pair(std::max(a, b), std::min(a, b));
    };
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> loopOfEdge;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        const auto& ids = sorted[k].second;
        for (std::size_t i = 0; i < ids.size(); ++i)
            loopOfEdge[edgeKey(ids[i], ids[(i + 1) % ids.size()])] = k;
    }
    for (std::size_t k = 1; k < sorted.size(); ++k) {
        const auto& ids = sorted[k].second;
        std::deque<std::int32_t> queue;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            std::vector<std::int32_t> adjacent;
            if (mesh.getAdjacentFacesOfEdge(ids[i], ids[(i + 1) % ids.size()], adjacent) != 0)
                continue;
            Point3 reference(0, 0, 0);
            bool haveReference = false;
            for (std::int32_t f : adjacent)
                if (inSet.count(f) && mesh.getNormalOfFace(f, reference) == 0) {
                    haveReference = true;
                    break;
                }
            if (!haveReference)
                continue;
            for (std::int32_t f : adjacent) {
                Point3 normal;
                if (!inSet.count(f) && mesh.getNormalOfFace(f, normal) == 0 &&
                    std::fabs(dot(normal, reference)) > 0.8660254037844386)
                    queue.push_back(f);
            }
        }
        if (queue.size() < ids.size())
            continue;
        std::unordered_set<std::int32_t> visited;
        std::vector<std::int32_t> order;
        bool skip = false;
        while (!queue.empty() && !skip) {
            const std::int32_t f = queue.front();
            queue.pop_front();
            if (visited.count(f) || inSet.count(f))
                continue;
            visited.insert(f);
            order.push_back(f);
            if (visited.size() > limit) {
                skip = true;
                break;
            }
            Facetta::PolygonFaceS face;
            if (mesh.getPolygonFace(f, face) != 0)
                continue;
            const int n = face.getNumberOfVertex();
            for (int e = 0; e < n; ++e) {
                const std::int32_t a = face[e];
                const std::int32_t b = face[(e + 1) % n];
                const auto found = loopOfEdge.find(edgeKey(a, b));
                if (found != loopOfEdge.end()) {
                    if (found->second != k) {
                        skip = true;
                        break;
                    }
                    continue;
                }
                std::vector<std::int32_t> across;
                if (mesh.getAdjacentFacesOfEdge(a, b, across) == 0)
                    for (std::int32_t g : across)
                        if (g != f && !visited.count(g))
                            queue.push_back(g);
            }
        }
        if (!skip && visited.size() <= limit)
            holes.insert(holes.end(), order.begin(), order.end());
    }
}

bool StageBaseCommand1::regionSelect(std::vector<std::int32_t>& selected, bool through, bool visibleOnly,
                                     std::vector<std::int32_t>* shellSeeds, bool fillHoles,
                                     std::vector<std::int32_t>* holeFaces)
{
    const int type = regionEvent.getCurrentType();
    if (!meshbench::currentModel() || (type & kTypeColor) || !areaSelectTool)
        return false;
    Facetta::PolyHedronI* mesh = selectionTarget();
    if (!mesh)
        return false;
    ViewReset resetAtEnd{areaSelectTool};
    fitSelection(*mesh);
    const bool perspective = regionEvent.getProjectionKind() == 1;
    const bool add = accumulateSelection ? regionEvent.getAddFlag() != 0 : true;

    const std::size_t n = countEventPoints(regionEvent);
    if (!(type & kTypeLine) && n < 3)
        return false;
    std::vector<Point3> points;
    for (std::size_t i = 0; i < n; ++i) {
        double p[3];
        if (!getEventSurfacePoint(regionEvent, i, p))
            return false;
        points.emplace_back(p[0], p[1], p[2]);
    }
    double raw[3];
    if (!getEventPoint(regionEvent, 0, raw))
        return false;
    Point3 p0(raw[0], raw[1], raw[2]);
    getEventPointA(regionEvent, raw);
    Point3 eye(raw[0], raw[1], raw[2]);
    getEventPointB(regionEvent, raw);
    Point3 second(raw[0], raw[1], raw[2]);

    float clipPoint[3];
    float clipNormal[3];
    if (getClipPlane(clipPoint, clipNormal))
        areaSelectTool->setSidePlane(fromFloats(clipNormal), fromFloats(clipPoint));

    Point3 direction = minus(second, eye);
    if (!normalizeTo(direction))
        return false;
    Point3 centre;
    if (Numerix::MathematicalOperator::getGravityPoint(points, centre) != 0)
        return false;

    double columns[16];
    if (getMultMatrix(columns)) {
        Numerix::Matrix4 matrix;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                matrix(row, column) = columns[4 * column + row];
        Numerix::Matrix4 inverse;
        if (!matrix.getInverse(inverse))
            return false;
        auto move = [&](Point3& p) {
            Point3 moved;
            Numerix::MathematicalOperator::movePoint(moved, inverse, p);
            p = moved;
        };
        for (Point3& p : points)
            move(p);
        move(p0);
        move(eye);
        move(second);
        move(centre);
        Point3 turned(0, 0, 0);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                turned[row] += inverse(row, column) * direction[column];
        direction = turned;
    }

    if (perspective) {
        for (Point3& q : points) {
            Point3 ray = minus(q, eye);
            if (std::sqrt(dot(ray, ray)) < kTinyLength)
                return false;
            Point3 hit;
            if (Numerix::MathematicalOperator::getProjectPoint(centre, direction, eye, ray, hit) != 0)
                return false;
            q = hit;
        }
        if (areaSelectTool->setPerspectiveRegion(eye, points, direction, centre, direction, nullptr) != 0)
            return false;
    } else if (areaSelectTool->setParallelRegion(points, direction, centre, direction, nullptr) != 0) {
        return false;
    }
    areaSelectTool->setOpenStroke((type & (1 | 2 | kTypeShell | kTypeSmooth)) ? 0 : 1);

    std::vector<std::int32_t> faces;
    std::vector<std::int32_t> holes;
    std::vector<double> regionPoints;
    for (const Point3& p : points)
        regionPoints.insert(regionPoints.end(), {p[0], p[1], p[2]});
    const double directionArray[3] = {direction[0], direction[1], direction[2]};

    if ((type & kTypeShell) && pickWholeShells) {
        ShellList shells;
        if (areaSelectTool->getSelectedShells(shells.shells) != 0 || shells.shells.empty())
            return false;
        for (Facetta::PolyShellI* shell : shells.shells) {
            std::vector<std::int32_t> shellFaces;
            if (!shell || !shell->getAllFace(shellFaces) || shellFaces.empty())
                return false;
            if (shellSeeds)
                shellSeeds->push_back(shellFaces.front());
            faces.insert(faces.end(), shellFaces.begin(), shellFaces.end());
        }
    } else {
        if (areaSelectTool->getSelection(faces, nullptr) < 0 || faces.empty())
            return false;

        Facetta::SubPolyS sub;
        sub.mMasterSP = mesh;
        auto depthOf = [&](std::int32_t v) {
            Point3 p;
            mesh->getCoordinatesOfPoint(v, p);
            return dot(minus(p, eye), direction);
        };
        const double nearDepth = dot(minus(p0, eye), direction);
        if (!through) {
            sub.mFaceIds = faces;
            std::vector<std::int32_t> vertices;
            Facetta::PolyHedronOperator::getVerticesIncludedInFaces(sub, vertices);
            double smallest = std::numeric_limits<double>::max();
            std::int32_t nearestVertex = -1;
            for (std::int32_t v : vertices) {
                const double d = depthOf(v);
                if (d < smallest) {
                    smallest = d;
                    nearestVertex = v;
                }
            }
            if (smallest < nearDepth) {
                std::vector<std::int32_t> kept;
                for (std::int32_t f : faces) {
                    std::vector<std::int32_t> corners;
                    mesh->getVerticesOfFace(f, corners, false);
                    bool allNear = true;
                    for (std::int32_t v : corners)
                        allNear = allNear && depthOf(v) <= nearDepth;
                    if (!allNear)
                        kept.push_back(f);
                }
                faces.swap(kept);
                if (faces.empty())
                    return false;
                // The nearest vertex may have gone with the dropped faces.
                sub.mFaceIds = faces;
                vertices.clear();
                Facetta::PolyHedronOperator::getVerticesIncludedInFaces(sub, vertices);
                smallest = std::numeric_limits<double>::max();
                for (std::int32_t v : vertices)
                    if (depthOf(v) < smallest) {
                        smallest = depthOf(v);
                        nearestVertex = v;
                    }
            }
            sub.mFaceIds = faces;
            ShellList shells;
            Facetta::PolyHedronOperator::getShells(shells.shells, sub, false);
            if (shells.shells.size() > 1) {
                for (Facetta::PolyShellI* shell : shells.shells) {
                    std::unordered_set<std::int32_t> shellVertices;
                    if (shell && shell->getAllVertex(shellVertices) && shellVertices.count(nearestVertex)) {
                        shell->getAllFace(faces);
                        break;
                    }
                }
            }
        }
        if (type & kTypeSmooth) {
            std::vector<std::int32_t> smoothed;
            if (!areaSelectTool->smoothRegion(faces, smoothed, false, nullptr))
                return false;
            faces.swap(smoothed);
            if (fillHoles) {
                enclosedHoleFaces(*mesh, faces, holes);
                faces.insert(faces.end(), holes.begin(), holes.end());
                if (holeFaces)
                    *holeFaces = holes;
            }
        }
        if (visibleOnly && !keepVisibleFaces(*mesh, faces, eye, direction))
            return false;
        if (type & kTypeShell) {
            if (!areaSelectTool->isShellTableReady() && areaSelectTool->prepareShells(nullptr) < 0)
                return false;
            std::set<int> touched;
            for (std::int32_t f : faces)
                touched.insert(areaSelectTool->getShellOfFace(f, nullptr));
            std::vector<std::int32_t> all;
            mesh->getAllIdOfFace(all);
            faces.clear();
            for (std::int32_t f : all)
                if (touched.count(areaSelectTool->getShellOfFace(f, nullptr)))
                    faces.push_back(f);
        }
    }

    if (accumulateSelection) {
        for (std::int32_t f : faces)
            if (f >= 0 && static_cast<std::size_t>(f) < faceSelection.size())
                faceSelection[static_cast<std::size_t>(f)] = add;
    } else {
        std::fill(faceSelection.begin(), faceSelection.end(), false);
        for (std::int32_t f : faces)
            if (f >= 0 && static_cast<std::size_t>(f) < faceSelection.size())
                faceSelection[static_cast<std::size_t>(f)] = true;
    }
    recordSelection(selected, regionPoints, directionArray, holes);
    return true;
}

bool StageBaseCommand1::keepVisibleFaces(Facetta::PolyHedronI& mesh, std::vector<std::int32_t>& faces,
                                         const Numerix::PointT<double, 3>& eye,
                                         const Numerix::PointT<double, 3>& direction)
{
    const double tolerance = TrivanApi::TvSystemOperator::getModelTolerance(mesh);
    if (!areaSelectTool->isShellTableReady())
        areaSelectTool->prepareShells(nullptr);
    Facetta::SubPolyS sub;
    sub.mMasterSP = &mesh;
    sub.mFaceIds = faces;
    std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(sub));
    if (!tree)
        throw std::bad_alloc();
    const int status = tree->create(10, 2147483647, 1);
    if (status < 0) {
        std::printf("StageBaseCommand1::regionSelect->BVHFace::create. status= %d\n", status);
        return false;
    }
    // Each worker owns its tracer and hit list; faces are handed out in
    // chunks of 32 and the occluded positions gathered under a lock.
    std::vector<std::size_t> occluded;
    std::mutex occludedLock;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> allocationFailed{false};
    auto work = [&] {
        std::unique_ptr<Facetta::BVHIntersectTracerI> tracer(Facetta::BVHFactory::createBVHIntersectTracer());
        if (!tracer) {
            allocationFailed = true;
            return;
        }
        std::vector<Facetta::IntersectResultS> hits;
        for (;;) {
            const std::size_t begin = next.fetch_add(32);
            if (begin >= faces.size())
                return;
            const std::size_t end = std::min(faces.size(), begin + 32);
            for (std::size_t i = begin; i < end; ++i) {
                Facetta::PolygonFaceS face;
                if (mesh.getPolygonFace(faces[i], face) != 0)
                    continue;
                Point3 centroid(0, 0, 0);
                for (int k = 0; k < 3; ++k) {
                    Point3 p;
                    mesh.getCoordinatesOfPoint(face[k], p);
                    for (int c = 0; c < 3; ++c)
                        centroid[c] += p[c] / 3;
                }
                // Back towards the eye: from the eye's depth up to (not
                // including) the face itself.
                const double back = dot(minus(eye, centroid), direction);
                if (back >= 0.0)
                    continue;
                hits.clear();
                tracer->setLine(centroid, direction, true);
                tracer->setRangeEnabled(true);
                tracer->setRange(back, -1e-9 * (1.0 - back));
                tracer->setIgnoredFace(faces[i]);
                tracer->setResultContainer(&hits);
                if (tree->search(tracer.get(), nullptr) >= 0 && !hits.empty()) {
                    std::lock_guard<std::mutex> lock(occludedLock);
                    occluded.push_back(i);
                }
            }
        }
    };
    const unsigned workers =
        std::max(1u, std::min(Numerix::usableThreadCount(), static_cast<unsigned>(faces.size() / 32 + 1)));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (allocationFailed)
        throw std::bad_alloc();
    std::sort(occluded.begin(), occluded.end());
    for (auto it = occluded.rbegin(); it != occluded.rend(); ++it)
        faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(*it));

    // Per shell keep the faces that look the way the shell's nearest face does.
    std::map<int, std::vector<std::int32_t>> groups;
    std::vector<int> order;
    for (std::int32_t f : faces) {
        const int shell = areaSelectTool->getShellOfFace(f, nullptr);
        if (!groups.count(shell))
            order.push_back(shell);
        groups[shell].push_back(f);
    }
    std::vector<std::int32_t> kept;
    for (int shell : order) {
        const auto& group = groups[shell];
        double best = std::numeric_limits<double>::max();
        std::int32_t nearest = group.front();
        for (std::int32_t f : group) {
            std::vector<std::int32_t> corners;
            mesh.getVerticesOfFace(f, corners, false);
            double deepest = -std::numeric_limits<double>::max();
            for (std::int32_t v : corners) {
                Point3 p;
                mesh.getCoordinatesOfPoint(v, p);
                deepest = std::max(deepest, dot(minus(p, eye), direction));
            }
            if (deepest < best) {
                best = deepest;
                nearest = f;
            }
        }
        Point3 normal;
        mesh.getNormalOfFace(nearest, normal);
        const bool facing = dot(normal, direction) < 0;
        for (std::int32_t f : group) {
            Point3 n;
            if (mesh.getNormalOfFace(f, n) != 0)
                continue;
            const double s = dot(n, direction);
            if (facing ? s < -0.1 * tolerance : s > -0.1 * tolerance)
                kept.push_back(f);
        }
    }
    faces.swap(kept);
    return true;
}
