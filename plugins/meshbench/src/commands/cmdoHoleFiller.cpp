#include "commands/cmdoHoleFiller.h"

#include "events/StageEventPick.h"
#include "frame/CommandConfig.h"
#include "frame/ModelIdentity.h"
#include "frame/PluginContext.h"
#include "frame/ProgressScope.h"
#include "frame/ScopeTimer.h"
#include "frame/TextConversion.h"
#include "history/ModelHistory.h"

#include <basekit/CommonUtility.h>
#include <facetta/PolyCleanerLoops.h>
#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <glyphport/Glyphport.h>
#include <glyphport/StageEventMove.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/PointT.h>
#include <numerix/ResultPointI.h>
#include <panelport/Panelport.h>
#include <trivanapi/TvDisplayShellI.h>
#include <trivanapi/TvSystemOperator.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <thread>

using stagefw::display::Color;
using stagefw::display::Shape;
using Point3 = Numerix::PointT<double, 3>;

namespace {

const char kPage[] = "holefiller.html";
const char kHoleList[] = "HoleFiller";
const char kAuxList[] = "HoleFillerAux";
const char kTmpList[] = "HoleFillerTmp";
const char kVtxList[] = "HoleFillerVtx";
const char kArrowList[] = "HoleFillerArrow";
const char kDbgList[] = "HoleFillerDbg";
const Color kSelectionColor{0, 200, 0, 255};
constexpr int kMarkerType = 3;
constexpr int kCandidateLineType = 1;
constexpr double kTiny = 2.220446049250313e-16;

bool sameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

Shape& slot(std::vector<Shape>& list, std::size_t index)
{
    if (list.size() <= index)
        list.resize(index + 1);
    return list[index];
}

struct ResultPoint {
    ResultPointI* result = createResultPoint();
    ~ResultPoint() { deleteResultPoint(result); }
    ResultPoint() = default;
    ResultPoint(const ResultPoint&) = delete;
    ResultPoint& operator=(const ResultPoint&) = delete;
    // Position in the loop and squared distance.
    bool read(int& position, double& squared) const
    {
        int kind = 0;
        int ids[2] = {-1, -1};
        if (result == nullptr || !result->getResult(kind, 2, ids) || !result->readSquaredDistance(squared))
            return false;
        position = ids[1];
        return true;
    }
};

// Distance of a point from the line through a and b (0 for a == b).
double lineDistance(const Point3& a, const Point3& b, const Point3& p)
{
    const Point3 edge = b - a;
    const double length = edge.length();
    if (length <= 0.0)
        return (p - a).length();
    return edge.cross(p - a).length() / length;
}

} // namespace

cmdoHoleFiller::cmdoHoleFiller() : StageBaseCommand1(L"HoleFiller", L"holefiller.html")
{
    progressManager = new StageProgressManagerI("HoleFiller", &previewQueue);
    for (const char* name : {kHoleList, kAuxList, kTmpList, kVtxList, kArrowList, kDbgList})
        addShapeListName(name);
    registerPicks();
    vertexMover.emplace(L"HoleFillerVtx");
}

cmdoHoleFiller::~cmdoHoleFiller()
{
    // The worker reads the loops and the bridge: it ends first.
    if (workerThread.joinable())
        workerThread.join();
    for (auto* list : {&holes, &candidatesA, &candidatesB})
        for (Facetta::PolyLoopI* loop : *list)
            delete loop;
    delete progressManager;
    progressManager = nullptr;
    removePicks();
    vertexMover.reset();
}

void cmdoHoleFiller::registerPicks()
{
    removePicks();
    for (const wchar_t* list : {L"HoleFiller", L"HoleFillerAux"})
        holePicks.push_back(new stagefw::display::StageEventPick(list, meshbench::kPluginNameWide, L"!HoleFiller"));
}

void cmdoHoleFiller::removePicks()
{
    for (stagefw::display::StageEventPick* pick : holePicks)
        delete pick;
    holePicks.clear();
}

cmdoHoleFiller::ShapeList& cmdoHoleFiller::shapes(const char* name)
{
    return stagefw::display::getTemporaryShapeList(name, 0, 0);
}

bool cmdoHoleFiller::hasModelWithFaces() const
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    return model != nullptr && model->GetPolyHedron() != nullptr && model->GetPolyHedron()->getNumberOfFaces() >= 1;
}

// --- listing ---------------------------------------------------------------

void cmdoHoleFiller::Init()
{
    // The worker reads the list, the candidates and the shape lists.
    if (runActive())
        return;
    fillMethod = getControlIntValue(kPage, "radio1");
    if (fillMethod < 0 || fillMethod > 2)
        fillMethod = 0;
    notchInvert = 0;
    if (fillMethod == 1 || fillMethod == 2)
        notchInvert = getControlBoolValue(kPage, "NotchInvert") ? 1 : 0;
    if (fillMethod == 2)
        bridgeKind = getControlIntValue(kPage, "radio3");
    if (fillMethod == 0 || fillMethod == 1) {
        useDirection = getControlBoolValue(kPage, "direction_chk");
        const int axis = getControlIntValue(kPage, "radio4");
        if (useDirection && axis >= 0 && axis <= 2) {
            fillDirection[0] = fillDirection[1] = fillDirection[2] = 0.0;
            fillDirection[axis] = 1.0;
        }
    }
    selection.clear();
    replaceCandidates(candidatesA, {});
    setControlStringValue(kPage, "select_info", "- / -");

    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (!hasModelWithFaces())
        return;
    Facetta::PolyHedronI& mesh = *model->GetPolyHedron();
    if (!meshbench::hasIdentity(model, listedIdentity))
        listHoles(mesh);

    ShapeList& tmp = shapes(kTmpList);
    tmp.clear();
    tmp.resize(3);
    ShapeList& vtx = shapes(kVtxList);
    vtx.clear();
    vtx.resize(4);
    drawHoleList();

    shapes(kArrowList).clear();
    edgePickMode = vertexPickMode = false;
    pickedEdges.clear();
    pickedVertices.clear();
    registerPicks();
    redisplay();

    if (listedCount > 0) {
        if (openBoundaries)
            outputMessage("?" + text(L"APCommon.Warning.BadBoundary"));
        updateSelectInfo();
    } else {
        if (!resultMessage.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        outputMessage("?" + text(openBoundaries ? L"APCommon.Warning.BadBoundary" : L"Warning.HoleFillerW2"));
    }
}

void cmdoHoleFiller::listHoles(Facetta::PolyHedronI& mesh)
{
    resultMessage.clear();
    outputMessage(text(L"Information.HoleFillerI4"));
    setAppThreadStatus("START");
    shapes(kHoleList).clear();
    shapes(kAuxList).clear();
    for (Facetta::PolyLoopI* loop : holes)
        delete loop;
    holes.clear();
    modelTolerance = TrivanApi::TvSystemOperator::getModelTolerance(mesh);
    std::vector<Facetta::PolyLoopI*> found;
    std::vector<Facetta::PolyLoopI*> slits;
    std::vector<Facetta::PolyLoopI*> outmosts;
    int openCount = 0;
    (void)Facetta::getLoopsToFill(mesh, true, found, slits, &outmosts, nullptr, nullptr, &openCount, true);
    holes = outmosts;
    holes.insert(holes.end(), found.begin(), found.end());
    holes.insert(holes.end(), slits.begin(), slits.end());
    outermostCount = static_cast<int>(outmosts.size());
    openBoundaries = openCount > 0;
    holeVertexCounts.clear();
    for (Facetta::PolyLoopI* loop : holes)
        holeVertexCounts.push_back(loop != nullptr ? loop->getNumberOfVertices() : 0);
    setAppThreadStatus("END");
    outputMessage("");
}

void cmdoHoleFiller::drawHoleList()
{
    ShapeList& lines = shapes(kHoleList);
    ShapeList& aux = shapes(kAuxList);
    lines.clear();
    aux.clear();
    listedCount = 0;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const std::size_t linesBefore = lines.size();
        const std::size_t auxBefore = aux.size();
        Facetta::PolyLoopI* loop = holes[i];
        if (loop != nullptr) {
            ++listedCount;
            std::uint64_t id = i;
            drawLoop(*loop, lines, false, &id, nullptr);
            double perimeter = 0.0;
            if (loop->getLength(perimeter) && perimeter < modelTolerance * 1000.0) {
                drawLoopMidpoints(*loop, aux);
                if (aux.size() > auxBefore)
                    aux.back().setID(i);
            }
        }
        // One shape per hole in each list, so that shape i is hole i.
        if (lines.size() == linesBefore)
            lines.emplace_back();
        if (aux.size() == auxBefore)
            aux.emplace_back();
        lines.back().setID(i);
        aux.back().setID(i);
    }
}

void cmdoHoleFiller::term()
{
    if (runActive())
        return;
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    listedModel = model;
    listedIdentity = meshbench::modelIdentity(model);
    clearShapeLists();
    if (model != nullptr && model->GetPolyHedron() != nullptr)
        for (Facetta::PolyLoopI* loop : holes)
            if (loop != nullptr)
                loop->setPolyHedronI(model->GetPolyHedron());
}

void cmdoHoleFiller::updateSelectInfo()
{
    setControlStringValue(kPage, "select_info",
                          std::to_string(selection.size()) + " / " + std::to_string(listedCount));
}

void cmdoHoleFiller::colourHole(int hole, bool selected)
{
    const Color& color = selected ? kSelectionColor : commandColor;
    for (const char* name : {kHoleList, kAuxList}) {
        ShapeList& list = shapes(name);
        if (hole >= 0 && static_cast<std::size_t>(hole) < list.size())
            list[static_cast<std::size_t>(hole)].setColor(color);
    }
}

void cmdoHoleFiller::showHole(int hole, bool shown)
{
    for (const char* name : {kHoleList, kAuxList}) {
        ShapeList& list = shapes(name);
        if (hole >= 0 && static_cast<std::size_t>(hole) < list.size())
            list[static_cast<std::size_t>(hole)].setVisible(shown);
    }
}

void cmdoHoleFiller::resetDisplay()
{
    for (const char* name : {kHoleList, kAuxList}) {
        ShapeList& list = shapes(name);
        for (std::size_t i = 0; i < list.size() && i < holes.size(); ++i) {
            list[i].setVisible(true);
            list[i].setColor(commandColor);
        }
    }
    for (const char* name : {kTmpList, kVtxList})
        for (Shape& shape : shapes(name))
            shape.clear();
    shapes(kArrowList).clear();
    redisplay();
}

void cmdoHoleFiller::selectWholeHoles(int firstHole, int vertexLimit)
{
    selection.clear();
    for (int i = 0; i < static_cast<int>(holes.size()); ++i) {
        const bool eligible = holes[static_cast<std::size_t>(i)] != nullptr && i >= firstHole &&
                              holeVertexCounts[static_cast<std::size_t>(i)] <= vertexLimit;
        if (eligible)
            selection.emplace_back(i, 0);
        colourHole(i, eligible);
    }
    updateSelectInfo();
    if (useDirection)
        drawDirection(true);
}

// --- page codes ------------------------------------------------------------

void cmdoHoleFiller::updateParam(const std::string& argument, bool pending)
{
    if (pending)
        return;
    const std::vector<std::string> fields = split(argument, ',');
    const std::string code = fields.empty() ? std::string() : fields[0];
    const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    if (code == "openManual") {
        if (openManual("HoleFiller") < 0)
            outputMessage("!" + text(L"APCommon.Error.CannotOpenCommandManual"));
        return;
    }
    // Page codes change what the worker reads: none while it runs.
    if (runActive() || !hasModelWithFaces())
        return;
    if (code == "method") {
        selection.clear();
        notchInvert = 0;
        fillMethod = std::atoi(field(1).c_str());
        const int kind = std::atoi(field(2).c_str());
        if (fillMethod == 0) {
            updateSelectInfo();
        } else if (fillMethod == 1) {
            notchInvert = getControlBoolValue(kPage, "NotchInvert") ? 1 : 0;
        } else if (fillMethod == 2) {
            bridgeKind = kind;
            if (kind == 1)
                notchInvert = getControlBoolValue(kPage, "NotchInvert") ? 1 : 0;
        }
        edgePickMode = vertexPickMode = false;
        pickedEdges.clear();
        pickedVertices.clear();
        registerPicks();
        resetDisplay();
    } else if (code == "notchInvert") {
        notchInvert = field(1) == "true" ? 1 : 0;
        ShapeList& tmp = shapes(kTmpList);
        for (std::size_t i = 0; i < tmp.size() && i < 3; ++i)
            tmp[i].setVisible(i == 0 ? notchInvert == 0 : notchInvert != 0);
        redisplay();
    } else if (code == "selectAll" || code == "exceptOutmost") {
        if (fillMethod == 0)
            selectWholeHoles(code == "selectAll" ? 0 : outermostCount, std::numeric_limits<int>::max());
        redisplay();
    } else if (code == "edgeOrVertex") {
        selection.clear();
        bridgeKind = std::atoi(field(1).c_str());
        resetDisplay();
    } else if (code == "fairMode") {
        // Read by the run from the page.
    } else if (code == "edgeNum") {
        const int limit = getControlIntValue(kPage, "boundary_num");
        if (fillMethod == 0)
            selectWholeHoles(0, limit);
        redisplay();
    } else if (code == "useDir") {
        useDirection = field(1) == "true";
        if (useDirection) {
            drawDirection(true);
        } else {
            shapes(kArrowList).clear();
            redisplay();
        }
    } else if (code == "fillAxis") {
        const int axis = std::atoi(field(1).c_str());
        if (axis >= 0 && axis <= 2) {
            fillDirection[0] = fillDirection[1] = fillDirection[2] = 0.0;
            fillDirection[axis] = 1.0;
        }
        pickedEdges.clear();
        pickedVertices.clear();
        if (useDirection)
            drawDirection(true);
    } else if (code == "updateViewDir") {
        std::vector<float> nearPoint;
        std::vector<float> farPoint;
        std::vector<float> reference;
        if (getViewPoint(nearPoint, farPoint, reference) && nearPoint.size() >= 3 && farPoint.size() >= 3) {
            Point3 d(nearPoint[0] - farPoint[0], nearPoint[1] - farPoint[1], nearPoint[2] - farPoint[2]);
            const double length = d.length();
            if (length >= kTiny)
                for (int i = 0; i < 3; ++i)
                    fillDirection[i] = d[i] / length;
        }
        pickedEdges.clear();
        pickedVertices.clear();
        if (useDirection)
            drawDirection(true);
    } else if (code == "fillDir") {
        if (fields.size() < 4)
            return;
        double d[3];
        for (int i = 0; i < 3; ++i) {
            char* end = nullptr;
            d[i] = std::strtod(fields[static_cast<std::size_t>(i + 1)].c_str(), &end);
            if (end == fields[static_cast<std::size_t>(i + 1)].c_str() || !std::isfinite(d[i]))
                return; // not three numbers: the direction stays
        }
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int i = 0; i < 3; ++i)
            fillDirection[i] = length >= kTiny ? d[i] / length : d[i];
        pickedEdges.clear();
        pickedVertices.clear();
        if (useDirection)
            drawDirection(false);
    } else if (code == "pickEdge" || code == "pickVertex") {
        const bool on = field(1) == "true";
        bool& mode = code == "pickEdge" ? edgePickMode : vertexPickMode;
        if (on) {
            mode = true;
            pickedEdges.clear();
            pickedVertices.clear();
            removePicks();
        } else {
            mode = false;
            if (code == "pickVertex" && !pickedVertices.empty()) {
                pickedVertices.clear();
                ShapeList& arrows = shapes(kArrowList);
                if (!arrows.empty())
                    arrows.erase(arrows.begin());
                redisplay();
            }
            registerPicks();
        }
    }
}

// --- picks ------------------------------------------------------------------

bool cmdoHoleFiller::holePoint(int hole, int position, double point[3]) const
{
    if (hole < 0 || static_cast<std::size_t>(hole) >= holes.size() || holes[static_cast<std::size_t>(hole)] == nullptr)
        return false;
    Point3 p;
    if (!holes[static_cast<std::size_t>(hole)]->getCoordinatesOfVertex(position, p))
        return false;
    p.copyTo(point);
    return true;
}

bool cmdoHoleFiller::nearestLoopVertex(const double point[3], const double* lineDirection, int& hole, int& position)
{
    double best = std::numeric_limits<double>::max();
    bool found = false;
    const Point3 p(point);
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (holes[i] == nullptr)
            continue;
        ResultPoint result;
        const bool ok = lineDirection != nullptr
                            ? holes[i]->getNearestVertexToLine(p, Point3(lineDirection), result.result)
                            : holes[i]->getNearestVertex(p, result.result);
        int at = -1;
        double squared = 0.0;
        if (!ok || !result.read(at, squared))
            continue;
        if (squared < best) {
            best = squared;
            hole = static_cast<int>(i);
            position = at;
            found = true;
        }
    }
    return found;
}

bool cmdoHoleFiller::edgeFromPoint(int hole, int position, const double point[3], Edge& edge)
{
    Facetta::PolyLoopI* loop = holes[static_cast<std::size_t>(hole)];
    const int n = loop->getNumberOfVertices();
    if (n < 2)
        return false;
    const int prev = (position - 1 + n) % n;
    const int next = (position + 1) % n;
    Point3 pp;
    Point3 pn;
    if (!loop->getCoordinatesOfVertex(prev, pp) || !loop->getCoordinatesOfVertex(next, pn))
        return false;
    const Point3 p(point);
    if (p.squaredDistance(pn) <= p.squaredDistance(pp))
        edge = {position, next};
    else
        edge = {prev, position};
    return true;
}

bool cmdoHoleFiller::findPickedHole(bool onModel, const double point[3], const double lineDirection[3],
                                    std::int32_t faceId, int& hole, int& position)
{
    if (!onModel)
        return nearestLoopVertex(point, lineDirection, hole, position);
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    std::vector<std::int32_t> corners;
    if (mesh->getVerticesOfFace(faceId, corners, true) == 0) {
        std::vector<std::pair<double, std::int32_t>> boundary;
        const Point3 p(point);
        for (const std::int32_t v : corners) {
            std::vector<std::int32_t> neighbours;
            mesh->getAdjacentVerticesOfVertex(v, neighbours);
            bool onBoundary = false;
            for (const std::int32_t w : neighbours) {
                std::vector<std::int32_t> faces;
                if (mesh->getAdjacentFacesOfEdge(v, w, faces) == 0 && faces.size() == 1)
                    onBoundary = true;
            }
            Point3 q;
            if (onBoundary && mesh->getCoordinatesOfPoint(v, q) == 0)
                boundary.emplace_back(p.squaredDistance(q), v);
        }
        std::stable_sort(boundary.begin(), boundary.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [distance, v] : boundary) {
            (void)distance;
            for (std::size_t i = 0; i < holes.size(); ++i) {
                int at = -1;
                if (holes[i] != nullptr && holes[i]->findVertex(v, &at)) {
                    hole = static_cast<int>(i);
                    position = at;
                    return true;
                }
            }
        }
    }
    return nearestLoopVertex(point, nullptr, hole, position);
}

bool cmdoHoleFiller::findPickedEdge(bool onModel, const double point[3], const double lineDirection[3],
                                    std::int32_t faceId, int& hole, Edge& edge)
{
    int position = -1;
    if (!onModel) {
        return nearestLoopVertex(point, lineDirection, hole, position) &&
               edgeFromPoint(hole, position, point, edge);
    }
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    std::vector<std::int32_t> corners;
    std::vector<Edge> open;
    if (mesh->getVerticesOfFace(faceId, corners, true) == 0) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const std::int32_t a = corners[i];
            const std::int32_t b = corners[(i + 1) % corners.size()];
            std::vector<std::int32_t> faces;
            if (mesh->getAdjacentFacesOfEdge(a, b, faces) == 0 && faces.size() == 1)
                open.emplace_back(a, b);
        }
    }
    if (open.empty())
        return nearestLoopVertex(point, nullptr, hole, position) && edgeFromPoint(hole, position, point, edge);
    const Point3 p(point);
    const auto distance = [&](const Edge& e) {
        Point3 a;
        Point3 b;
        mesh->getCoordinatesOfPoint(e.first, a);
        mesh->getCoordinatesOfPoint(e.second, b);
        return lineDistance(a, b, p);
    };
    std::size_t best = 0;
    if (open.size() >= 2 && distance(open[1]) < distance(open[0]))
        best = 1;
    if (open.size() == 3 && distance(open[2]) < distance(open[best]))
        best = 2;
    const std::int32_t ids[2] = {open[best].first, open[best].second};
    for (std::size_t i = 0; i < holes.size(); ++i) {
        int positions[2] = {-1, -1};
        if (holes[i] != nullptr && holes[i]->findEdge(ids, positions)) {
            hole = static_cast<int>(i);
            edge = {positions[0], positions[1]};
            return true;
        }
    }
    return false;
}

void cmdoHoleFiller::locate(const std::string& argument)
{
    // A pick changes the selection the worker fills.
    if (runActive() || holes.empty() || !hasModelWithFaces())
        return;
    outputMessage("");
    int hole = -1;
    int position = -1;
    Edge edge{-1, -1};
    bool found = false;

    // The pick listeners first: the nearest first hit over both lists.
    stagefw::display::StageEventPick* nearest = nullptr;
    for (stagefw::display::StageEventPick* pick : holePicks)
        if (!pick->getHits().empty() &&
            (nearest == nullptr || pick->getHits().front().depth < nearest->getHits().front().depth))
            nearest = pick;
    if (nearest != nullptr) {
        const PickHit hit = nearest->getHits().front();
        ShapeList& list = nearest->getShapeList();
        for (stagefw::display::StageEventPick* pick : holePicks)
            pick->clearHits();
        if (hit.shapeIndex < 0 || static_cast<std::size_t>(hit.shapeIndex) >= list.size())
            return;
        const std::uint64_t id = list[static_cast<std::size_t>(hit.shapeIndex)].getID();
        if (id >= holes.size() || holes[id] == nullptr)
            return; // no listed hole: nothing is chosen
        hole = static_cast<int>(id);
        const double point[3] = {hit.point[0], hit.point[1], hit.point[2]};
        ResultPoint result;
        double squared = 0.0;
        found = holes[id]->getNearestVertex(Point3(point), result.result) && result.read(position, squared);
        if (found && fillMethod == 2 && bridgeKind == 0)
            found = edgeFromPoint(hole, position, point, edge);
    } else {
        double a[3];
        double b[3];
        unsigned face = 0;
        const int count = std::sscanf(argument.c_str(), "%lf,%lf,%lf:%lf,%lf,%lf:%u", &a[0], &a[1], &a[2], &b[0],
                                      &b[1], &b[2], &face);
        if (count != 6 && count != 7)
            return;
        const bool onModel = count == 7;
        double point[3];
        double direction[3] = {0.0, 0.0, 0.0};
        std::int32_t faceId = -1;
        if (onModel) {
            std::copy(b, b + 3, point);
            faceId = callLoadedModel(static_cast<int>(face));
        } else {
            Point3 d(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
            const double length = d.length();
            for (int i = 0; i < 3; ++i) {
                point[i] = (a[i] + b[i]) / 2.0;
                direction[i] = length > 0.0 ? d[i] / length : d[i];
            }
        }
        if (edgePickMode || vertexPickMode) {
            if (onModel)
                directionPick(point, faceId);
            return;
        }
        if (fillMethod == 2 && bridgeKind == 0)
            found = findPickedEdge(onModel, point, direction, faceId, hole, edge);
        else
            found = findPickedHole(onModel, point, direction, faceId, hole, position);
    }
    if (!found || hole < 0 || static_cast<std::size_t>(hole) >= holes.size() ||
        holes[static_cast<std::size_t>(hole)] == nullptr)
        return;
    if (fillMethod == 0) {
        toggleWholeHole(hole, position);
    } else if (fillMethod == 1) {
        togglePartVertex(hole, position);
    } else if (fillMethod == 2) {
        if (bridgeKind == 0)
            toggleBridgeEdge(hole, edge);
        else
            toggleBridgeVertex(hole, position);
    }
    if ((fillMethod == 0 || fillMethod == 1) && useDirection)
        drawDirection(true);
}

void cmdoHoleFiller::toggleWholeHole(int hole, int position)
{
    const auto held =
        std::find_if(selection.begin(), selection.end(), [hole](const Pair& p) { return p.first == hole; });
    if (held != selection.end()) {
        selection.erase(held);
        colourHole(hole, false);
    } else {
        selection.emplace_back(hole, position);
        colourHole(hole, true);
    }
    updateSelectInfo();
    redisplay();
}

// --- candidate loops ----------------------------------------------------------

std::vector<std::int32_t> cmdoHoleFiller::arcIds(int hole, int from, int to) const
{
    std::vector<std::int32_t> ids;
    const Facetta::PolyLoopI* loop = holes[static_cast<std::size_t>(hole)];
    const int n = loop->getNumberOfVertices();
    if (n <= 0)
        return ids;
    for (int i = from;; i = (i + 1) % n) {
        std::int32_t id = -1;
        loop->getVertexId(i, id);
        ids.push_back(id);
        if (i == to || static_cast<int>(ids.size()) > n)
            break;
    }
    return ids;
}

double cmdoHoleFiller::arcLength(int hole, int from, int to) const
{
    if (from == to)
        return 0.0;
    double length = 0.0;
    holes[static_cast<std::size_t>(hole)]->getLengthBetween(from, to, true, length);
    return length;
}

Facetta::PolyLoopI* cmdoHoleFiller::loopOf(const std::vector<std::int32_t>& ids) const
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (model == nullptr || ids.empty())
        return nullptr;
    return Facetta::PolyLineFactory::createPolyLoop(model->GetPolyHedron(), ids);
}

void cmdoHoleFiller::replaceCandidates(std::vector<Facetta::PolyLoopI*>& target, std::vector<Facetta::PolyLoopI*> loops)
{
    for (Facetta::PolyLoopI* loop : target)
        delete loop;
    target = std::move(loops);
}

void cmdoHoleFiller::drawMarkerAt(int index, const double point[3])
{
    Shape& shape = slot(shapes(kVtxList), static_cast<std::size_t>(index));
    shape.clear();
    shape.setMarker(kMarkerType, kSelectionColor, point[0], point[1], point[2]);
    shape.setVisible(true);
}

void cmdoHoleFiller::drawCandidate(int index, const Facetta::PolyLoopI* loop, bool closed)
{
    Shape& shape = slot(shapes(kTmpList), static_cast<std::size_t>(index));
    shape.clear();
    shape.setVisible(true);
    std::vector<Point3> points;
    if (loop == nullptr || !loop->getCoordinatesOfVertices(points) || points.empty())
        return;
    if (closed)
        points.push_back(points.front());
    std::vector<double> flat;
    for (const Point3& p : points)
        flat.insert(flat.end(), p.data(), p.data() + 3);
    shape.setLineStrip(kCandidateLineType, kSelectionColor, points.size(), flat.data());
}

void cmdoHoleFiller::togglePartVertex(int hole, int position)
{
    const auto held = std::find(selection.begin(), selection.end(), Pair(hole, position));
    if (held != selection.end()) {
        selection.erase(held);
    } else if (selection.size() == 1) {
        const Pair first = selection[0];
        const int n = holes[static_cast<std::size_t>(hole)]->getNumberOfVertices();
        if (hole != first.first) {
            outputMessage("!" + text(L"Error.HoleFillerE6"));
        } else if (position == (first.second + 1) % n || position == (first.second + n - 1) % n) {
            outputMessage("!" + text(L"Error.HoleFillerE7"));
        } else {
            selection.emplace_back(hole, position);
        }
    } else if (selection.empty()) {
        selection.emplace_back(hole, position);
    }
    showPartSelection();
}

void cmdoHoleFiller::showPartSelection()
{
    for (const char* name : {kTmpList, kVtxList})
        for (Shape& shape : shapes(name))
            shape.clear();
    if (selection.empty()) {
        resetDisplay();
        return;
    }
    const int h = selection[0].first;
    double point[3];
    if (selection.size() == 1) {
        for (int i = 0; i < static_cast<int>(holes.size()); ++i) {
            showHole(i, i == h);
            if (i == h)
                colourHole(i, true);
        }
        if (holePoint(h, selection[0].second, point))
            drawMarkerAt(0, point);
    } else {
        showHole(h, false);
        const int p0 = selection[0].second;
        const int p1 = selection[1].second;
        for (int k = 0; k < 2; ++k)
            if (holePoint(h, selection[static_cast<std::size_t>(k)].second, point))
                drawMarkerAt(k, point);
        const double l01 = arcLength(h, p0, p1);
        const double l10 = arcLength(h, p1, p0);
        Facetta::PolyLoopI* forward = loopOf(arcIds(h, p0, p1));
        Facetta::PolyLoopI* backward = loopOf(arcIds(h, p1, p0));
        if (l10 >= l01)
            replaceCandidates(candidatesA, {forward, backward});
        else
            replaceCandidates(candidatesA, {backward, forward});
        drawCandidate(0, candidatesA[0], true);
        drawCandidate(1, candidatesA[1], true);
        slot(shapes(kTmpList), notchInvert != 0 ? 0 : 1).setVisible(false);
    }
    redisplay();
}

void cmdoHoleFiller::toggleBridgeEdge(int hole, const Edge& edge)
{
    if (selection.empty()) {
        selection = {{hole, edge.first}, {hole, edge.second}};
    } else if (selection.size() == 2) {
        const bool sameHole = hole == selection[0].first;
        if (sameHole && edge.first == selection[0].second && edge.second == selection[1].second) {
            selection.clear();
        } else if (sameHole && (edge.first == selection[1].second || edge.second == selection[0].second)) {
            outputMessage("!" + text(L"Error.HoleFillerE8"));
            return;
        } else {
            selection.emplace_back(hole, edge.first);
            selection.emplace_back(hole, edge.second);
        }
    } else if (selection.size() == 4) {
        const auto is = [&](std::size_t k) {
            return hole == selection[k].first && edge.first == selection[k].second &&
                   edge.second == selection[k + 1].second;
        };
        if (is(0))
            selection = {selection[2], selection[3]};
        else if (is(2))
            selection.resize(2);
    }
    showBridgeSelection(true);
}

void cmdoHoleFiller::toggleBridgeVertex(int hole, int position)
{
    const auto held = std::find(selection.begin(), selection.end(), Pair(hole, position));
    if (held != selection.end()) {
        selection.erase(held);
    } else if (selection.size() >= 4) {
        return;
    } else {
        const std::size_t n = selection.size();
        if (n == 2 && selection[0].first != selection[1].first && hole != selection[0].first &&
            hole != selection[1].first) {
            outputMessage("!" + text(L"Error.HoleFillerE9"));
            showBridgeSelection(true);
            return;
        }
        if (n == 3) {
            const int h0 = selection[0].first;
            const int h1 = selection[1].first;
            const int h2 = selection[2].first;
            const char* refusal = nullptr;
            if (h0 == h1 && h1 == h2) {
                if (hole != h0)
                    refusal = "Error.HoleFillerE10";
            } else if (hole == h0) {
                if (h0 == h1)
                    refusal = "Error.HoleFillerE11";
            } else if (hole == h2) {
                if (h1 == h2)
                    refusal = "Error.HoleFillerE11";
            } else {
                refusal = "Error.HoleFillerE9";
            }
            if (refusal != nullptr) {
                outputMessage("!" + text(toWide(refusal)));
                showBridgeSelection(true);
                return;
            }
        }
        selection.emplace_back(hole, position);
        std::sort(selection.begin(), selection.end());
    }
    showBridgeSelection(true);
}

void cmdoHoleFiller::buildPreviewLoop()
{
    const auto shorter = [this](int h, int a, int b) {
        return arcLength(h, a, b) <= arcLength(h, b, a) ? arcIds(h, a, b) : arcIds(h, b, a);
    };
    std::vector<std::int32_t> ids;
    if (selection.size() == 3 && selection[0].first != selection[1].first && selection[1].first == selection[2].first) {
        ids = shorter(selection[1].first, selection[1].second, selection[2].second);
    } else if (selection.size() == 3 && selection[0].first == selection[1].first &&
               selection[1].first == selection[2].first) {
        const int h = selection[0].first;
        const int p0 = selection[0].second;
        const int p1 = selection[1].second;
        const int p2 = selection[2].second;
        const double l01 = arcLength(h, p0, p1);
        const double l12 = arcLength(h, p1, p2);
        const double l20 = arcLength(h, p2, p0);
        if (l12 > l01 && l20 > l01)
            ids = arcIds(h, p0, p1);
        else if (l20 > l12)
            ids = arcIds(h, p1, p2);
        else
            ids = arcIds(h, p2, p0);
    } else {
        ids = shorter(selection[0].first, selection[0].second, selection[1].second);
    }
    replaceCandidates(candidatesA, {loopOf(ids)});
}

void cmdoHoleFiller::buildBridgeLoops(bool allowRotation)
{
    const auto join = [](std::vector<std::int32_t> a, const std::vector<std::int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    if (selection[2].first == selection[0].first) {
        const int h = selection[0].first;
        const int n = holes[static_cast<std::size_t>(h)]->getNumberOfVertices();
        std::vector<std::int32_t> arcs[4];
        double lengths[4];
        bool single[4];
        for (int i = 0; i < 4; ++i) {
            const int from = selection[static_cast<std::size_t>(i)].second;
            const int to = selection[static_cast<std::size_t>((i + 1) % 4)].second;
            arcs[i] = arcIds(h, from, to);
            lengths[i] = arcLength(h, from, to);
            single[i] = to == (from + 1) % n;
        }
        int preferred = 0;
        if (bridgeKind == 0) {
            preferred = lengths[2] > lengths[0] ? 0 : 2;
        } else {
            int best = -1;
            for (int i = 0; i < 4; ++i)
                if (single[i] && (best < 0 || lengths[i] < lengths[best]))
                    best = i;
            if (best < 0)
                for (int i = 0; i < 4; ++i)
                    if (best < 0 || lengths[i] < lengths[best])
                        best = i;
            preferred = best;
        }
        replaceCandidates(candidatesA, {loopOf(join(arcs[0], arcs[2])), loopOf(arcs[1]), loopOf(arcs[3])});
        replaceCandidates(candidatesB, {loopOf(join(arcs[1], arcs[3])), loopOf(arcs[0]), loopOf(arcs[2])});
        if (allowRotation && (preferred == 1 || preferred == 3)) {
            std::swap(candidatesA, candidatesB);
            std::rotate(selection.begin(), selection.begin() + 1, selection.end());
        }
        return;
    }
    struct Side {
        std::vector<std::int32_t> shortArc;
        std::vector<std::int32_t> rest;
        double shortLength = 0.0;
    };
    const auto sideOf = [this](int h, int a, int b) {
        Side side;
        const double ab = arcLength(h, a, b);
        const double ba = arcLength(h, b, a);
        if (ba >= ab) {
            side.shortArc = arcIds(h, a, b);
            side.rest = arcIds(h, b, a);
            side.shortLength = ab;
        } else {
            side.shortArc = arcIds(h, b, a);
            side.rest = arcIds(h, a, b);
            side.shortLength = ba;
        }
        return side;
    };
    const Side s1 = sideOf(selection[0].first, selection[0].second, selection[1].second);
    const Side s2 = sideOf(selection[2].first, selection[2].second, selection[3].second);
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    Point3 p0;
    Point3 p1;
    Point3 q0;
    Point3 q1;
    Facetta::PolyHedronI* mesh = model->GetPolyHedron();
    mesh->getCoordinatesOfPoint(s1.shortArc.front(), p0);
    mesh->getCoordinatesOfPoint(s1.shortArc.back(), p1);
    mesh->getCoordinatesOfPoint(s2.shortArc.front(), q0);
    mesh->getCoordinatesOfPoint(s2.shortArc.back(), q1);
    if ((q1 - q0).dot(p1 - p0) <= 0.0)
        replaceCandidates(candidatesA, {loopOf(join(s1.shortArc, s2.shortArc)), loopOf(join(s1.rest, s2.rest))});
    else if (s2.shortLength >= s1.shortLength)
        replaceCandidates(candidatesA, {loopOf(join(s1.shortArc, s2.rest)), loopOf(join(s1.rest, s2.shortArc))});
    else
        replaceCandidates(candidatesA, {loopOf(join(s2.shortArc, s1.rest)), loopOf(join(s1.shortArc, s2.rest))});
}

void cmdoHoleFiller::showBridgeSelection(bool allowRotation)
{
    for (const char* name : {kTmpList, kVtxList})
        for (Shape& shape : shapes(name))
            shape.clear();
    if (selection.empty()) {
        resetDisplay();
        return;
    }
    const auto showAll = [this](bool shown) {
        for (int i = 0; i < static_cast<int>(holes.size()); ++i)
            showHole(i, shown);
    };
    double point[3];
    double other[3];
    const std::size_t n = selection.size();
    if (bridgeKind == 0) {
        if (n == 2) {
            showAll(true);
            if (holePoint(selection[0].first, selection[0].second, point) &&
                holePoint(selection[1].first, selection[1].second, other)) {
                Shape& line = slot(shapes(kTmpList), 0);
                line.setLine(kCandidateLineType, kSelectionColor, point, other);
                const double middle[3] = {(point[0] + other[0]) / 2, (point[1] + other[1]) / 2,
                                          (point[2] + other[2]) / 2};
                drawMarkerAt(0, middle);
            }
        } else if (n == 4) {
            showAll(false);
            for (std::size_t k : {std::size_t(0), std::size_t(2)})
                if (holePoint(selection[k].first, selection[k].second, point) &&
                    holePoint(selection[k + 1].first, selection[k + 1].second, other)) {
                    const double middle[3] = {(point[0] + other[0]) / 2, (point[1] + other[1]) / 2,
                                              (point[2] + other[2]) / 2};
                    drawMarkerAt(static_cast<int>(k), middle);
                }
            buildBridgeLoops(allowRotation);
            for (std::size_t i = 0; i < candidatesA.size() && i < 3; ++i)
                drawCandidate(static_cast<int>(i), candidatesA[i], true);
            if (notchInvert != 0) {
                slot(shapes(kTmpList), 0).setVisible(false);
            } else {
                slot(shapes(kTmpList), 1).setVisible(false);
                slot(shapes(kTmpList), 2).setVisible(false);
            }
        }
    } else {
        if (n == 1) {
            showAll(true);
        } else if (n == 2) {
            if (selection[0].first == selection[1].first) {
                showAll(true);
                buildPreviewLoop();
                drawCandidate(0, candidatesA.empty() ? nullptr : candidatesA[0], false);
            } else {
                for (int i = 0; i < static_cast<int>(holes.size()); ++i)
                    showHole(i, i == selection[0].first || i == selection[1].first);
            }
        } else if (n == 3) {
            showAll(false);
            showHole(selection[0].first == selection[1].first ? selection[2].first : selection[0].first, true);
            buildPreviewLoop();
            drawCandidate(0, candidatesA.empty() ? nullptr : candidatesA[0], false);
        } else if (n == 4) {
            showHole(selection[0].first, false);
            showHole(selection[2].first, false);
            buildBridgeLoops(allowRotation);
            drawCandidate(0, candidatesA[0], true);
            const bool oneHole = selection[2].first == selection[0].first;
            drawCandidate(1, oneHole ? candidatesB[0] : candidatesA[1], true);
            slot(shapes(kTmpList), notchInvert != 0 ? 0 : 1).setVisible(false);
        }
        for (std::size_t k = 0; k < n; ++k)
            if (holePoint(selection[k].first, selection[k].second, point))
                drawMarkerAt(static_cast<int>(k), point);
    }
    redisplay();
}

// --- dragging -------------------------------------------------------------------

void cmdoHoleFiller::moveStart(const std::string&)
{
    if (runActive() || !vertexMover)
        return;
    const auto& start = vertexMover->getGrabPoint();
    std::copy(start.begin(), start.end(), grabPoint);
    const auto& hits = vertexMover->getHits().empty() ? vertexMover->getGrabbedHits() : vertexMover->getHits();
    grabbedMarker = hits.empty() ? -1 : hits.front().shapeIndex;
    if (grabbedMarker < 0 || static_cast<std::size_t>(grabbedMarker) >= selection.size()) {
        grabbedMarker = -1;
        return;
    }
    const int m = grabbedMarker;
    const int last = static_cast<int>(selection.size()) - 1;
    if (fillMethod == 2 && bridgeKind == 1 && selection.size() >= 3 && selection[2].first == selection[0].first) {
        grabPrevPos = selection[static_cast<std::size_t>(m == 0 ? last : m - 1)].second;
        grabNextPos = selection[static_cast<std::size_t>(m == last ? 0 : m + 1)].second;
    }
}

bool cmdoHoleFiller::dragLine(double point[3], double direction[3])
{
    if (!vertexMover)
        return false;
    const auto& a = vertexMover->getCurrentPoint();
    const auto& b = vertexMover->getViewCenterPoint();
    Point3 d(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    const double length = d.length();
    for (int i = 0; i < 3; ++i) {
        point[i] = a[static_cast<std::size_t>(i)];
        direction[i] = length >= kTiny ? d[i] / length : d[i];
    }
    return true;
}

void cmdoHoleFiller::dragTo(const double point[3], const double direction[3])
{
    const int m = grabbedMarker;
    if (m < 0 || static_cast<std::size_t>(m) >= selection.size())
        return;
    const int h = selection[static_cast<std::size_t>(m)].first;
    Facetta::PolyLoopI* loop = holes[static_cast<std::size_t>(h)];
    if (loop == nullptr)
        return;
    const int n = loop->getNumberOfVertices();
    ResultPoint result;
    int q = -1;
    double squared = 0.0;
    if (!loop->getNearestVertexToLine(Point3(point), Point3(direction), result.result) || !result.read(q, squared))
        return;
    if (fillMethod == 1) {
        if (selection.size() == 2) {
            const int other = selection[static_cast<std::size_t>(1 - m)].second;
            if (q == other || q == (other + 1) % n || q == (other + n - 1) % n)
                return;
        }
        selection[static_cast<std::size_t>(m)] = {h, q};
        showPartSelection();
        return;
    }
    if (fillMethod != 2)
        return;
    if (bridgeKind == 0) {
        Edge edge;
        if (!edgeFromPoint(h, q, point, edge))
            return;
        if (selection.size() == 2) {
            selection[0] = {h, edge.first};
            selection[1] = {h, edge.second};
        } else if (selection.size() == 4 && (m == 0 || m == 2)) {
            const std::size_t o = static_cast<std::size_t>(2 - m);
            if (selection[0].first == selection[2].first) {
                const int a = selection[o].second;
                const int b = selection[o + 1].second;
                if ((edge.first == a && edge.second == b) || edge.first == a || edge.first == b ||
                    edge.second == a || edge.second == b)
                    return;
            }
            selection[static_cast<std::size_t>(m)] = {h, edge.first};
            selection[static_cast<std::size_t>(m + 1)] = {h, edge.second};
        }
        showBridgeSelection(false);
        return;
    }
    const std::size_t count = selection.size();
    const bool oneHole = std::all_of(selection.begin(), selection.end(),
                                     [&](const Pair& p) { return p.first == selection[0].first; });
    bool refused = false;
    if (count == 2) {
        refused = oneHole && q == selection[static_cast<std::size_t>(1 - m)].second;
    } else if (oneHole) {
        if (grabPrevPos >= grabNextPos)
            refused = q >= grabNextPos && q <= grabPrevPos;
        else
            refused = q <= grabPrevPos || q >= grabNextPos;
    } else if (count == 3) {
        for (std::size_t k = 0; k < 3; ++k)
            if (k != static_cast<std::size_t>(m) && selection[k].first == h && selection[k].second == q)
                refused = true;
    } else if (count == 4) {
        const int partner = m < 2 ? 1 - m : 5 - m;
        refused = q == selection[static_cast<std::size_t>(partner)].second;
    }
    if (refused)
        return;
    selection[static_cast<std::size_t>(m)].second = q;
    showBridgeSelection(false);
}

void cmdoHoleFiller::moveMotion(const std::string&, bool pending)
{
    if (pending || runActive())
        return;
    double point[3];
    double direction[3];
    if (dragLine(point, direction))
        dragTo(point, direction);
}

void cmdoHoleFiller::moveEnd(const std::string&)
{
    if (runActive() || !vertexMover || grabbedMarker < 0 ||
        static_cast<std::size_t>(grabbedMarker) >= selection.size())
        return;
    const auto& end = vertexMover->getEndPoint();
    const bool moved = end[0] != grabPoint[0] || end[1] != grabPoint[1] || end[2] != grabPoint[2];
    if (moved) {
        const auto& b = vertexMover->getViewCenterPoint();
        Point3 d(end[0] - b[0], end[1] - b[1], end[2] - b[2]);
        const double length = d.length();
        double point[3];
        double direction[3];
        for (int i = 0; i < 3; ++i) {
            point[i] = end[static_cast<std::size_t>(i)];
            direction[i] = length >= kTiny ? d[i] / length : d[i];
        }
        dragTo(point, direction);
        return;
    }
    const Pair pair = selection[static_cast<std::size_t>(grabbedMarker)];
    if (fillMethod == 1) {
        togglePartVertex(pair.first, pair.second);
    } else if (fillMethod == 2 && bridgeKind == 1) {
        toggleBridgeVertex(pair.first, pair.second);
    } else if (fillMethod == 2 && static_cast<std::size_t>(grabbedMarker) + 1 < selection.size()) {
        toggleBridgeEdge(pair.first, {pair.second, selection[static_cast<std::size_t>(grabbedMarker) + 1].second});
    }
    grabbedMarker = -1;
}

// --- fill direction ---------------------------------------------------------

bool cmdoHoleFiller::directionPick(const double point[3], std::int32_t faceId)
{
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    std::vector<std::int32_t> corners;
    if (mesh->getVerticesOfFace(faceId, corners, true) != 0 || corners.empty())
        return false;
    const Point3 p(point);
    std::string unused;
    if (edgePickMode) {
        std::size_t best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Point3 a;
            Point3 b;
            mesh->getCoordinatesOfPoint(corners[i], a);
            mesh->getCoordinatesOfPoint(corners[(i + 1) % corners.size()], b);
            const double d = lineDistance(a, b, p);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        const std::int32_t a = corners[best];
        const std::int32_t b = corners[(best + 1) % corners.size()];
        pickedEdges.emplace_back(std::max(a, b), std::min(a, b));
        Point3 pa;
        Point3 pb;
        mesh->getCoordinatesOfPoint(a, pa);
        mesh->getCoordinatesOfPoint(b, pb);
        const Point3 d = pb - pa;
        const double length = d.length();
        if (length > 0.0)
            for (int i = 0; i < 3; ++i)
                fillDirection[i] = d[i] / length;
        pickedVertices.clear();
        callWebUiFunction("toggleEdgePickMode", kPage, "", unused);
        edgePickMode = false;
        registerPicks();
        drawDirection(true);
        return true;
    }
    std::int32_t nearestVertex = corners[0];
    double best = std::numeric_limits<double>::max();
    for (const std::int32_t v : corners) {
        Point3 q;
        mesh->getCoordinatesOfPoint(v, q);
        if (q.squaredDistance(p) < best) {
            best = q.squaredDistance(p);
            nearestVertex = v;
        }
    }
    const auto held = std::find(pickedVertices.begin(), pickedVertices.end(), nearestVertex);
    if (held != pickedVertices.end())
        pickedVertices.erase(held);
    else
        pickedVertices.push_back(nearestVertex);
    if (pickedVertices.size() >= 2) {
        Point3 a;
        Point3 b;
        mesh->getCoordinatesOfPoint(pickedVertices[0], a);
        mesh->getCoordinatesOfPoint(pickedVertices[1], b);
        const Point3 d = b - a;
        const double length = d.length();
        if (length > 0.0)
            for (int i = 0; i < 3; ++i)
                fillDirection[i] = d[i] / length;
        pickedEdges.clear();
        callWebUiFunction("toggleVertexPickMode", kPage, "", unused);
        vertexPickMode = false;
        registerPicks();
    }
    drawDirection(true);
    return true;
}

void cmdoHoleFiller::drawDirection(bool writeText)
{
    for (double& c : fillDirection)
        if (c != 0.0 && std::fabs(c) < 1e-14)
            c = 0.0;
    if (writeText) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%.3f,%.3f,%.3f", fillDirection[0], fillDirection[1], fillDirection[2]);
        setControlStringValue(kPage, "fillDir", buffer);
    }
    ShapeList& arrows = shapes(kArrowList);
    arrows.clear();
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (model == nullptr || model->GetPolyHedron() == nullptr)
        return;
    const Facetta::PolyHedronI& mesh = *model->GetPolyHedron();
    if (!pickedEdges.empty())
        drawEdges(mesh, pickedEdges, arrows, false);
    if (!pickedVertices.empty()) {
        std::vector<Point3> points;
        for (const std::int32_t v : pickedVertices) {
            Point3 p;
            if (mesh.getCoordinatesOfPoint(v, p) == 0)
                points.push_back(p);
        }
        drawPoints(points, arrows, commandColor, kMarkerType, nullptr, nullptr);
    }
    std::unique_ptr<TrivanApi::TvDisplayShellI> shell(TrivanApi::TvDisplayShellI::createDisplayShell());
    if (!shell) {
        redisplay();
        return;
    }
    const double g = modelTolerance * 20000.0;
    TrivanApi::ArrowParameters arrow;
    arrow.headLength = g * 0.25;
    arrow.headRadius = g / 12.0;
    arrow.shaftRadius = g / 12.0 * 0.5;
    arrow.segments = 32;
    const TrivanApi::TvColorS yellow{1.0f, 1.0f, 0.0f};
    ShapeList& lines = shapes(kHoleList);
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (holes[i] == nullptr || i >= lines.size() || !sameColor(lines[i].getColor(), kSelectionColor))
            continue;
        std::vector<Point3> points;
        if (!holes[i]->getCoordinatesOfVertices(points) || points.empty())
            continue;
        Point3 c;
        for (const Point3& p : points)
            c = c + p;
        c = c * (1.0 / static_cast<double>(points.size()));
        const Point3 tip = c + Point3(fillDirection) * g;
        if (shell->addArrow(c, tip, yellow, &arrow))
            drawColorMesh(*shell, arrows, 3);
        shell->clear();
    }
    redisplay();
}

// --- the run -------------------------------------------------------------------

int cmdoHoleFiller::progressMask(int holeCount)
{
    if (holeCount < 32)
        return 0;
    const int exponent = static_cast<int>(std::floor(std::log2(static_cast<double>(holeCount))));
    return (1 << (exponent - 4)) - 1;
}

int cmdoHoleFiller::progressPercent(int k, int holeCount)
{
    const float share = static_cast<float>(k + 1) / static_cast<float>(holeCount) * 100.0f;
    return static_cast<int>(std::ceil(share));
}

void cmdoHoleFiller::inProgress(const std::string&)
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (!hasModelWithFaces()) {
        outputMessage("!" + text(L"APCommon.Error.TargetModelNotFound"));
        return;
    }
    if (holes.empty())
        return;
    if (fillMethod == 0 && selection.empty()) {
        outputMessage("!" + text(L"Error.HoleFillerE2"));
        return;
    }
    if (fillMethod == 1 && selection.size() != 2) {
        outputMessage("!" + text(L"Error.HoleFillerE3"));
        return;
    }
    if (fillMethod == 2 && selection.size() != 4) {
        if (bridgeKind == 0)
            outputMessage("!" + text(L"Error.HoleFillerE4"));
        else if (bridgeKind == 1)
            outputMessage("!" + text(L"Error.HoleFillerE5"));
        return;
    }
    if (fillMethod < 0 || fillMethod > 2)
        return;

    // Everything the worker reads is fixed here, on the loop thread.
    RunPlan plan;
    plan.method = fillMethod;
    const int mode = getControlIntValue(kPage, "radio2");
    plan.remesh = mode > 0 && mode != std::numeric_limits<int>::min();
    plan.fair = mode == 2;
    plan.ratio = getControlRealValue(kPage, "rmsRatio");
    plan.useDirection = useDirection;
    std::copy(fillDirection, fillDirection + 3, plan.direction);
    const auto ids = [](const Facetta::PolyLoopI* loop) {
        std::vector<std::int32_t> v;
        if (loop != nullptr)
            loop->getVertexIds(v);
        return v;
    };
    if (fillMethod == 0) {
        for (const Pair& pair : selection)
            plan.wholeHoles.emplace_back(pair.first, ids(holes[static_cast<std::size_t>(pair.first)]));
    } else if (fillMethod == 1) {
        if (candidatesA.size() < 2)
            return;
        plan.holeA = selection[0].first;
        plan.target = ids(candidatesA[static_cast<std::size_t>(notchInvert)]);
        plan.remainingSides = {ids(candidatesA[static_cast<std::size_t>(1 - notchInvert)])};
    } else {
        const bool fourOnOne = bridgeKind == 1 && selection[2].first == selection[0].first;
        if (fourOnOne && notchInvert != 0) {
            std::swap(candidatesA, candidatesB);
            notchInvert = 0;
        }
        if (candidatesA.size() < 2 || static_cast<std::size_t>(notchInvert) >= candidatesA.size())
            return;
        plan.holeA = selection[0].first;
        plan.holeB = selection[2].first != selection[0].first ? selection[2].first : -1;
        plan.target = ids(candidatesA[static_cast<std::size_t>(notchInvert)]);
        if (notchInvert != 0 && candidatesA.size() >= 3)
            plan.secondTarget = ids(candidatesA[2]);
        if (fourOnOne || notchInvert == 0) {
            plan.remainingSides.push_back(ids(candidatesA[1]));
            if (candidatesA.size() >= 3)
                plan.remainingSides.push_back(ids(candidatesA[2]));
        } else {
            plan.remainingSides.push_back(ids(candidatesA[0]));
        }
    }

    // A new run: nothing of an earlier one counts.
    fillStatus = 0;
    fillWarning = false;
    runThrew = false;
    runOutcome = RunOutcome();
    runPlan = std::move(plan);

    progressManager->updateProgress(1);
    delete runStopwatch;
    runStopwatch = new ScopeTimer("#HoleFiller");
    workingModel = Ioxen::CreateDAOPolyHedron(*model);
    if (workingModel == nullptr) {
        delete runStopwatch;
        runStopwatch = nullptr;
        progressManager->updateProgress(0);
        outputMessage("!" + text(L"Error.HoleFillerE1"));
        return;
    }
    workerThread = std::thread([this] {
        meshbench::runWorkerBody(*this, getName(), [this] { fillHoles(runPlan); });
    });
}

void cmdoHoleFiller::startProgress()
{
    outputMessage(text(L"Information.HoleFillerI5"));
    StageBaseCommand1::startProgress();
}

bool cmdoHoleFiller::fillOne(Facetta::PolyHoleFillerI& filler, const RunPlan& plan,
                             const std::vector<std::int32_t>& ids, std::vector<std::int32_t>* created)
{
    Facetta::PolyHedronI* mesh = workingModel->GetPolyHedron();
    std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(mesh, ids));
    filler.setLoop(loop.get(), false);
    filler.setParameters(plan.remesh, plan.fair, plan.ratio);
    const Point3 direction(plan.direction);
    if (plan.useDirection && direction.squaredLength() > 0.0)
        filler.setDirection(&direction);
    else
        filler.setDirection(nullptr);
    filler.execute();
    fillStatus = filler.getStatus();
    if (fillStatus < 0) {
        std::printf("ERROR on PolyHedronOperator::fillHole!! status= %d\n", fillStatus);
        return false;
    }
    if (fillStatus == 256)
        throw Facetta::PolyDemandedCancel();
    if (fillStatus == 2)
        fillWarning = true;
    std::vector<std::int32_t> faces;
    filler.getFaces(faces);
    if (!faces.empty()) {
        drawFaces(*mesh, faces, shapes(kHoleList), &commandColor, 1);
        redisplay();
    }
    if (created != nullptr)
        created->insert(created->end(), faces.begin(), faces.end());
    return true;
}

void cmdoHoleFiller::fillHoles(const RunPlan& plan)
{
    for (const char* name : {kHoleList, kAuxList, kTmpList, kVtxList})
        shapes(name).clear();
    redisplay();
    std::unique_ptr<Facetta::PolyHoleFillerI> filler(Facetta::createHoleFiller());
    if (!filler) {
        std::printf("ERROR at createHoleFiller()\n");
        fillStatus = -10;
        return;
    }
    Facetta::PolyHedronI* mesh = workingModel->GetPolyHedron();
    if (plan.method == 0) {
        const int n = static_cast<int>(plan.wholeHoles.size());
        const int mask = progressMask(n);
        std::vector<int> filled;
        for (int k = 0; k < n; ++k) {
            if (!fillOne(*filler, plan, plan.wholeHoles[static_cast<std::size_t>(k)].second, nullptr))
                return;
            filled.push_back(plan.wholeHoles[static_cast<std::size_t>(k)].first);
            if ((k & mask) == 0) {
                const int percent = progressPercent(k, n);
                if (percent >= 2 && percent <= 99)
                    progressManager->updateProgress(percent);
            }
        }
        runOutcome.filledHoles = filled;
        return;
    }
    std::vector<std::int32_t> created;
    if (!fillOne(*filler, plan, plan.target, &created))
        return;
    if (plan.method == 1) {
        std::vector<std::int32_t> side = plan.remainingSides.front();
        const std::vector<Chain> chains = collectOpenBorderChains(*mesh, created);
        if (!chains.empty() && !side.empty() && side.back() == chains[0].front().first) {
            for (std::size_t e = 1; e < chains[0].size(); ++e)
                side.push_back(chains[0][e].first);
            runOutcome.replacedHoles.emplace_back(plan.holeA, side);
        }
        return;
    }
    std::vector<Chain> chains = collectOpenBorderChains(*mesh, created);
    if (!plan.secondTarget.empty()) {
        std::vector<std::int32_t> more;
        if (!fillOne(*filler, plan, plan.secondTarget, &more))
            return;
        const std::vector<Chain> moreChains = collectOpenBorderChains(*mesh, more);
        chains.insert(chains.end(), moreChains.begin(), moreChains.end());
    }
    if (plan.holeB >= 0)
        runOutcome.replacedHoles.emplace_back(plan.holeB, std::nullopt);
    std::vector<std::vector<std::int32_t>> sides = plan.remainingSides;
    spliceChains(sides, chains);
    std::optional<std::vector<std::int32_t>> first;
    if (!sides.empty() && sides[0].size() >= 3)
        first = sides[0];
    runOutcome.replacedHoles.emplace_back(plan.holeA, first);
    if (sides.size() >= 2 && sides[1].size() >= 3)
        runOutcome.appendedHoles.push_back(sides[1]);
}

std::vector<cmdoHoleFiller::Chain> cmdoHoleFiller::collectOpenBorderChains(const Facetta::PolyHedronI& mesh,
                                                                           const std::vector<std::int32_t>& faceIds)
{
    std::map<std::pair<std::int32_t, std::int32_t>, Edge> edges;
    for (const std::int32_t face : faceIds) {
        std::vector<std::int32_t> corners;
        if (mesh.getVerticesOfFace(face, corners, true) != 0)
            continue;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const std::int32_t a = corners[i];
            const std::int32_t b = corners[(i + 1) % corners.size()];
            edges.emplace(std::make_pair(std::max(a, b), std::min(a, b)), Edge(a, b));
        }
    }
    std::map<std::int32_t, Edge> byFirst;
    for (const auto& [key, edge] : edges) {
        (void)key;
        std::vector<std::int32_t> faces;
        if (mesh.getAdjacentFacesOfEdge(edge.first, edge.second, faces) == 0 && faces.size() == 1)
            byFirst.emplace(edge.first, edge);
    }
    std::vector<Chain> chains;
    while (!byFirst.empty()) {
        Chain chain{byFirst.begin()->second};
        byFirst.erase(byFirst.begin());
        for (auto next = byFirst.find(chain.back().second); next != byFirst.end();
             next = byFirst.find(chain.back().second)) {
            chain.push_back(next->second);
            byFirst.erase(next);
        }
        chains.push_back(chain);
    }
    for (std::size_t r = 0; r < chains.size(); ++r) {
        if (chains[r].empty())
            continue;
        for (std::size_t q = 0; q < chains.size(); ++q) {
            if (q == r || chains[q].empty() || chains[r].empty())
                continue;
            if (chains[q].front().first == chains[r].back().second) {
                chains[r].insert(chains[r].end(), chains[q].begin(), chains[q].end());
                chains[q].clear();
            }
        }
    }
    std::vector<Chain> result;
    for (Chain& chain : chains)
        if (!chain.empty())
            result.push_back(std::move(chain));
    return result;
}

void cmdoHoleFiller::spliceChains(std::vector<std::vector<std::int32_t>>& sides, const std::vector<Chain>& chains)
{
    for (const Chain& chain : chains) {
        if (chain.empty())
            continue;
        for (std::vector<std::int32_t>& side : sides) {
            const auto at = std::find(side.begin(), side.end(), chain.front().first);
            if (at == side.end())
                continue;
            std::vector<std::int32_t> inserted;
            for (std::size_t e = 1; e < chain.size(); ++e)
                inserted.push_back(chain[e].first);
            side.insert(at + 1, inserted.begin(), inserted.end());
            break;
        }
    }
}

void cmdoHoleFiller::workerException(const std::string& argument)
{
    runThrew = true;
    StageBaseCommand1::workerException(argument);
}

void cmdoHoleFiller::applyOutcome()
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    Facetta::PolyHedronI* mesh = model != nullptr ? model->GetPolyHedron() : nullptr;
    const auto drop = [this](int hole) {
        if (hole < 0 || static_cast<std::size_t>(hole) >= holes.size())
            return false;
        delete holes[static_cast<std::size_t>(hole)];
        holes[static_cast<std::size_t>(hole)] = nullptr;
        return true;
    };
    for (const int hole : runOutcome.filledHoles)
        drop(hole);
    for (const auto& [hole, ids] : runOutcome.replacedHoles)
        if (drop(hole) && ids && mesh != nullptr)
            holes[static_cast<std::size_t>(hole)] = Facetta::PolyLineFactory::createPolyLoop(mesh, *ids);
    for (const auto& ids : runOutcome.appendedHoles) {
        if (mesh == nullptr)
            break;
        holes.push_back(Facetta::PolyLineFactory::createPolyLoop(mesh, ids));
        holeVertexCounts.push_back(static_cast<int>(ids.size()));
    }
    runOutcome = RunOutcome();
}

void cmdoHoleFiller::endProgress()
{
    // The run's members are read only after the worker has ended.
    joinWorker();
    progressManager->updateProgress(100);
    resultMessage.clear();
    const bool stopped = checkStopApp(false);
    if (!stopped && fillStatus < 0 && workingModel != nullptr)
        Ioxen::DeleteDAOPolyHedron(workingModel);
    Ioxen::CDAOPolyHedronI* copy = workingModel;
    StageBaseCommand1::endProgress();
    // Success only when the copy is the current model now.
    const bool handedOver = !stopped && copy != nullptr && meshbench::currentModel() == copy;
    if (stopped)
        resultMessage = text(L"Information.HoleFillerI2");
    else if (!handedOver || runThrew || fillStatus < 0)
        resultMessage = "!" + text(L"Error.HoleFillerE1");
    else if (fillWarning)
        resultMessage = "?" + text(L"Warning.HoleFillerW1");
    else
        resultMessage = text(L"Information.HoleFillerI1");
    if (handedOver)
        applyOutcome();
    else
        runOutcome = RunOutcome();
    if (!resultMessage.empty())
        outputMessage(resultMessage);
    progressManager->updateProgress(0);
}
