#include "commands/cmdoDeleteFace.h"

#include "commands/RunOutcome.h"
#include "frame/CursorScope.h"
#include "frame/ModelIdentity.h"
#include "frame/PluginContext.h"
#include "frame/ProgressScope.h"
#include "frame/ScopeTimer.h"
#include "handles/StageBoxHandle.h"
#include "history/ModelHistory.h"

#include <basekit/CommonUtility.h>
#include <basekit/DisplayMutex.h>
#include <facetta/BVHBoxTracerI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>
#include <facetta/VolumeResultS.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <panelport/Panelport.h>
#include <trivanapi/TvAreaSelectI.h>
#include <trivanapi/TvInputToolFactory.h>
#include <trivanapi/TvSystemOperator.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <system_error>

namespace {

const char* const kPage = "deleteface.html";
const char* const kFacesList = "DeleteFace";
const char* const kBoxList = "DeleteFace_BOX";

std::vector<stagefw::display::Shape>& displayList(const char* name)
{
    return stagefw::display::getTemporaryShapeList(name, 0, 0);
}

double number(const std::vector<std::string>& fields, std::size_t index)
{
    return index < fields.size() ? std::strtod(fields[index].c_str(), nullptr) : 0.0;
}

// Every field, a trailing empty one too ("x,1," has three).
std::vector<std::string> allFields(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::vector<std::int32_t> sortedUnion(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b)
{
    std::vector<std::int32_t> x = a;
    std::vector<std::int32_t> y = b;
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    std::vector<std::int32_t> out;
    std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out));
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

cmdoDeleteFace::cmdoDeleteFace() : StageBaseCommand1(L"DeleteFace", L"deleteface.html", 803, 2)
{
    progressManager = new StageProgressManagerI("DeleteFace", &previewQueue);
    addShapeListName(kFacesList);
    addShapeListName(kBoxList);
    addShapeListName("DeleteFace_TEMP");
    areaSelectTool = TrivanApi::TvInputToolFactory::createAreaSelecet();
    if (areaSelectTool == nullptr)
        throw std::bad_alloc();
    boxHandle_ = new StageBoxHandle(this);
    boxHandle_->glyphSize = 0.3;
    boxHandle_->arrowShape = ArrowShape{0.06, 0.0375, 0.01875, 16};
    boxHandle_->dragFactor = dragFactor_;
    boxControls_ = {"xMin-val", "yMin-val", "zMin-val", "xMax-val", "yMax-val", "zMax-val"};
}

cmdoDeleteFace::~cmdoDeleteFace()
{
    if (workerThread.joinable())
        workerThread.join();
    reset();
    delete progressManager;
    progressManager = nullptr;
    delete areaSelectTool;
    areaSelectTool = nullptr;
    delete faceTree_;
    faceTree_ = nullptr;
    delete boxHandle_;
    boxHandle_ = nullptr;
}

void cmdoDeleteFace::release()
{
    releaseClearingMessage();
}

bool cmdoDeleteFace::haveModelWithFaces() const
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    return model != nullptr && model->GetPolyHedron() != nullptr && model->GetPolyHedron()->getNumberOfFaces() > 0;
}

bool cmdoDeleteFace::valid(const std::string& control)
{
    std::string answer;
    callWebUiFunction("validateTextBox", kPage, control, answer);
    return answer == "true";
}

void cmdoDeleteFace::reset()
{
    if (areaSelectTool != nullptr)
        areaSelectTool->reset();
    clearSelection();
    clearShapeLists();
}

void cmdoDeleteFace::drawBox(const double* minimum, const double* maximum)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    ShapeList& list = displayList(kBoxList);
    list.clear();
    drawBoxDimensions(minimum, maximum, list, true);
}

void cmdoDeleteFace::updateBox()
{
    std::copy(box_, box_ + 3, boxHandle_->boxMinimum);
    std::copy(box_ + 3, box_ + 6, boxHandle_->boxMaximum);
    boxHandle_->activate();
    drawBox(box_, box_ + 3);
    if (selectByBox())
        redisplay();
}

void cmdoDeleteFace::Init()
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (model != nullptr) {
        reset();
        Facetta::PolyHedronI* mesh = model->GetPolyHedron();
        // A new model may take a deleted one's address: identities decide.
        const bool sameModel = rememberedModel_ != nullptr && meshbench::hasIdentity(model, rememberedIdentity_);
        if (!sameModel && mesh != nullptr && mesh->getNumberOfFaces() > 0) {
            modelTolerance_ = TrivanApi::TvSystemOperator::getModelTolerance(*mesh);
            overlapThreshold_ = modelTolerance_ * 2500;
            setControlRealValue(kPage, "lap_threshold", overlapThreshold_);
            setControlRealValue(kPage, "stepG", modelTolerance_ * 500);
            setControlRealValue(kPage, "stepC", modelTolerance_ * 10000);
            delete faceTree_;
            faceTree_ = nullptr;
            Numerix::AABBT<double, 3> bound;
            Facetta::PolyHedronOperator::getBoundaryBox(*mesh, bound);
            for (int i = 0; i < 3; ++i) {
                modelBox_[i] = bound.getMin()[i];
                modelBox_[3 + i] = bound.getMax()[i];
            }
            std::copy(modelBox_, modelBox_ + 6, box_);
            for (int i = 0; i < 6; ++i)
                setControlRealValue(kPage, boxControls_[static_cast<std::size_t>(i)], box_[i]);
        } else {
            for (int i = 0; i < 6; ++i)
                box_[i] = getControlRealValue(kPage, boxControls_[static_cast<std::size_t>(i)]);
        }
        if (std::any_of(modelBox_, modelBox_ + 6, [](double v) { return v != 0.0; })) {
            auto limits = std::make_unique<BoxLimits>();
            for (int a = 0; a < 3; ++a) {
                const double centre = (modelBox_[a] + modelBox_[3 + a]) / 2;
                const double extent = modelBox_[3 + a] - modelBox_[a];
                limits->minimum[a] = centre - extent;
                limits->maximum[a] = centre + extent;
            }
            boxHandle_->limits = std::move(limits);
            const char* names[6] = {"BOX_min_X", "BOX_min_Y", "BOX_min_Z", "BOX_max_X", "BOX_max_Y", "BOX_max_Z"};
            for (int i = 0; i < 6; ++i)
                setControlRealValue(kPage, names[i], modelBox_[i]);
        }
        if (mesh != nullptr) {
            areaSelectTool->setPolyHedron(mesh);
            faceSelection.assign(static_cast<std::size_t>(std::max(0, mesh->getNumberOfFaceSlots())), false);
        }
        const std::string shown = getControlStringValue(kPage, "activeTab");
        std::string tab;
        callWebUiFunction("getTab", kPage, "", tab);
        currentTab_ = tab;
        if (!shown.empty() && shown != tab) {
            std::string ignored;
            callWebUiFunction("showTab", kPage, shown, ignored);
            currentTab_ = shown;
        }
        if (currentTab_ == "tab2") {
            boxHandle_->shown = true;
            updateBox();
        } else {
            boxHandle_->shown = false;
            boxHandle_->draw();
        }
    }
    initFlag_ = true;
}

void cmdoDeleteFace::term()
{
    seedFaces_.clear();
    rememberedModel_ = meshbench::currentModel();
    rememberedIdentity_ = meshbench::modelIdentity(rememberedModel_);
    clearShapeLists();
    clearSelection();
}

bool cmdoDeleteFace::selectByBox()
{
    boxFaces_.clear();
    if (!haveModelWithFaces())
        return drawSelection();
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    Facetta::BVHFaceI* tree = areaSelectTool != nullptr ? areaSelectTool->getBVHFace() : nullptr;
    if (tree == nullptr) {
        if (faceTree_ == nullptr) {
            Facetta::BVHFaceI* fresh = Facetta::BVHFactory::createBVHFace(mesh);
            if (fresh == nullptr)
                throw std::bad_alloc();
            fresh->create(10, std::numeric_limits<int>::max(), 1);
            faceTree_ = fresh;
        }
        tree = faceTree_;
    }
    std::unique_ptr<Facetta::BVHBoxTracerI> tracer(Facetta::BVHFactory::createBVHBoxTracer());
    if (!tracer)
        throw std::bad_alloc();
    double query[6];
    std::copy(box_, box_ + 6, query);
    bool widen = true;
    for (int a = 0; a < 3; ++a)
        widen = widen && box_[a] - modelTolerance_ / 2 <= box_[3 + a] + modelTolerance_ / 2;
    if (widen)
        for (int a = 0; a < 3; ++a) {
            query[a] -= modelTolerance_ / 2;
            query[3 + a] += modelTolerance_ / 2;
        }
    std::vector<std::int32_t> found;
    bool inconsistent = false;
    for (int a = 0; a < 3; ++a)
        inconsistent = inconsistent || query[a] > query[3 + a];
    if (inconsistent) {
        outputMessage("?" + text(L"Warning.InconsistentBox"));
    } else {
        std::vector<Facetta::VolumeResultS> hits;
        tracer->setResultContainer(&hits);
        tracer->setBox(Numerix::AABBT<double, 3>(Numerix::PointT<double, 3>(query[0], query[1], query[2]),
                                                 Numerix::PointT<double, 3>(query[3], query[4], query[5])));
        if (tree->search(tracer.get(), nullptr) == 0)
            for (const auto& hit : hits)
                found.push_back(hit.id);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    if (getControlBoolValue(kPage, "reverse-chk")) {
        std::vector<std::int32_t> all;
        mesh->getAllIdOfFace(all);
        std::sort(all.begin(), all.end());
        std::set_difference(all.begin(), all.end(), found.begin(), found.end(), std::back_inserter(boxFaces_));
    } else {
        boxFaces_ = found;
    }
    return drawSelection();
}

bool cmdoDeleteFace::drawSelection()
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    ShapeList& list = displayList(kFacesList);
    list.clear();
    if (!haveModelWithFaces())
        return true;
    const Facetta::PolyHedronI& mesh = *meshbench::currentModel()->GetPolyHedron();
    const stagefw::display::Color green(0, 200, 0, 255);
    if (currentTab_ == "tab2") {
        if (boxFaces_.empty())
            return true;
        const int step = boxFaces_.size() <= 1000000 ? 1 : boxFaces_.size() <= 5000000 ? 2 : 4;
        return drawFaces(mesh, boxFaces_, list, &green, step);
    }
    if (!selectionHistory.empty())
        return drawFaces(mesh, selectionHistory.front().faces, list, &green, 1);
    return true;
}

void cmdoDeleteFace::overlapUpdate(const std::vector<std::int32_t>& work)
{
    if (selectionHistory.empty()) {
        SelectionHistoryEntry entry;
        selectionHistory.push_front(entry);
    }
    auto mark = [this](std::int32_t face, bool state) {
        if (face >= 0 && static_cast<std::size_t>(face) < faceSelection.size())
            faceSelection[static_cast<std::size_t>(face)] = state;
    };
    if (selectionHistory.size() < 2) {
        for (std::int32_t face : seedFaces_)
            mark(face, false);
        for (std::int32_t face : work)
            mark(face, true);
        selectionHistory.front().faces = work;
        workFaces_.clear();
        return;
    }
    const std::vector<std::int32_t>& previous = selectionHistory[1].faces;
    for (std::int32_t face : seedFaces_)
        if (!std::binary_search(previous.begin(), previous.end(), face))
            mark(face, false);
    for (std::int32_t face : work)
        mark(face, true);
    selectionHistory.front().faces = sortedUnion(work, previous);
}

bool cmdoDeleteFace::reselectOverlap()
{
    workFaces_.clear();
    areaSelectTool->getOverLapped(seedFaces_, workFaces_, overlapThreshold_);
    overlapUpdate(workFaces_);
    return drawSelection();
}

void cmdoDeleteFace::locate(const std::string& argument)
{
    float a[3];
    float b[3];
    unsigned picked = 0;
    if (std::sscanf(argument.c_str(), "%f,%f,%f:%f,%f,%f:%u", &a[0], &a[1], &a[2], &b[0], &b[1], &b[2], &picked) != 7)
        return;
    if (currentTab_ == "tab2" || hasWorker())
        return;
    const int face = callLoadedModel(static_cast<int>(picked));
    if (currentTab_ == "tab1") {
        if (!pickSelect(face, workFaces_, getControlBoolValue(kPage, "isFrontOnly"), true, nullptr)) {
            std::printf("setSelect error.\n");
            return;
        }
        outputMessage("");
        drawSelection();
    } else if (currentTab_ == "tab3" && valid("lap_threshold")) {
        seedFaces_ = {face};
        workFaces_.clear();
        areaSelectTool->getOverLapped(seedFaces_, workFaces_, overlapThreshold_);
        std::sort(workFaces_.begin(), workFaces_.end());
        for (std::int32_t f : workFaces_)
            if (f >= 0 && static_cast<std::size_t>(f) < faceSelection.size())
                faceSelection[static_cast<std::size_t>(f)] = true;
        SelectionHistoryEntry entry;
        entry.faces = selectionHistory.empty() ? workFaces_ : sortedUnion(workFaces_, selectionHistory.front().faces);
        while (!selectionHistory.empty() &&
               selectionHistory.size() >= static_cast<std::size_t>(std::max(selectionHistoryLimit, 1)))
            selectionHistory.pop_back();
        selectionHistory.push_front(entry);
        drawSelection();
    }
    redisplay();
}

void cmdoDeleteFace::region()
{
    if (hasWorker())
        return;
    CursorScope cursor('A');
    outputMessage(text(L"Information.TargetSelecting"));
    if (currentTab_ == "tab1") {
        if (regionEvent.getCurrentType() == 32) {
            std::vector<std::int32_t> mapped;
            for (const auto& list : regionEvent.getIdLists())
                for (float id : list)
                    mapped.push_back(callLoadedModel(static_cast<int>(id)));
            regionEvent.getIdLists().clear();
            if (!applyFaceSelection(mapped, workFaces_)) {
                std::printf("setSelect error.\n");
                return;
            }
        } else if (!regionSelect(workFaces_, getControlBoolValue(kPage, "isAll"),
                                 getControlBoolValue(kPage, "isFrontOnly"), nullptr, true, nullptr)) {
            outputMessage("");
            std::printf("regionSelect error.\n");
            return;
        }
        if (!drawSelection())
            return;
    } else if (currentTab_ == "tab3" && valid("lap_threshold")) {
        if (!regionSelect(seedFaces_, true, false, nullptr, true, nullptr)) {
            outputMessage("");
            std::printf("regionSelect error.\n");
            return;
        }
        double pa[3];
        double pb[3];
        getEventPointA(regionEvent, pa);
        getEventPointB(regionEvent, pb);
        double u[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        if (n >= 2.220446049250313e-16)
            for (double& c : u)
                c /= n;
        Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
        Facetta::SubPolyS part;
        part.mMasterSP = mesh;
        part.mFaceIds = seedFaces_;
        std::vector<Facetta::PolyShellI*> shells;
        Facetta::PolyHedronOperator::getShells(shells, part, false);
        if (shells.size() >= 2) {
            struct Span {
                double low;
                double high;
                Facetta::PolyShellI* shell;
            };
            std::vector<Span> spans;
            for (Facetta::PolyShellI* shell : shells) {
                std::vector<std::int32_t> vertices;
                shell->getAllVertices(vertices);
                Span span{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), shell};
                for (std::int32_t v : vertices) {
                    Numerix::PointT<double, 3> p;
                    if (mesh->getCoordinatesOfPoint(v, p) != 0)
                        continue;
                    const double d = p[0] * u[0] + p[1] * u[1] + p[2] * u[2];
                    span.low = std::min(span.low, d);
                    span.high = std::max(span.high, d);
                }
                spans.push_back(span);
            }
            std::stable_sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) {
                return x.low != y.low ? x.low < y.low : x.high < y.high;
            });
            seedFaces_ = spans.front().shell->getSubPoly().mFaceIds;
            for (std::size_t i = 1; i < spans.size(); ++i) {
                if (spans[i].low > spans.front().high || spans[i].high < spans.front().low)
                    break;
                const auto& faces = spans[i].shell->getSubPoly().mFaceIds;
                seedFaces_.insert(seedFaces_.end(), faces.begin(), faces.end());
            }
        }
        for (Facetta::PolyShellI* shell : shells)
            delete shell;
        workFaces_.clear();
        areaSelectTool->getOverLapped(seedFaces_, workFaces_, overlapThreshold_);
        overlapUpdate(workFaces_);
        if (!drawSelection())
            return;
    }
    redisplay();
    outputMessage("");
}

void cmdoDeleteFace::moveStart(const std::string&)
{
    boxHandle_->startDrag();
    draggedPart_ = boxHandle_->activeFace;
    redisplay();
}

void cmdoDeleteFace::moveMotion(const std::string&, bool pending)
{
    if (pending || draggedPart_ < 0 || boxHandle_->activeEvent == nullptr)
        return;
    const auto& p = boxHandle_->activeEvent->getCurrentPoint();
    const float point[3] = {p[0], p[1], p[2]};
    boxHandle_->moveMotion(point);
    const double value = draggedPart_ < 3 ? boxHandle_->workingMinimum[draggedPart_]
                                          : boxHandle_->workingMaximum[draggedPart_ - 3];
    box_[draggedPart_] = value;
    setControlRealValue(kPage, boxControls_[static_cast<std::size_t>(draggedPart_)], value);
    drawBox(boxHandle_->workingMinimum, boxHandle_->workingMaximum);
    if (selectByBox())
        redisplay();
}

void cmdoDeleteFace::moveEnd(const std::string&)
{
    if (draggedPart_ < 0 || boxHandle_->activeEvent == nullptr)
        return;
    const bool moved = boxHandle_->activeEvent->getEndPoint() != boxHandle_->activeEvent->getGrabPoint();
    const int part = draggedPart_;
    boxHandle_->endDrag();
    draggedPart_ = -1;
    if (!moved)
        return;
    const double value = part < 3 ? boxHandle_->boxMinimum[part] : boxHandle_->boxMaximum[part - 3];
    box_[part] = value;
    setControlRealValue(kPage, boxControls_[static_cast<std::size_t>(part)], value);
    drawBox(box_, box_ + 3);
    if (selectByBox())
        redisplay();
}

void cmdoDeleteFace::updateParam(const std::string& argument, bool)
{
    if (argument.empty())
        return;
    const std::vector<std::string> fields = allFields(argument);
    const std::string& code = fields[0];
    if (code == "openManual") {
        if (openManual("DeleteFace") < 0)
            outputMessage("!" + text(L"APCommon.Error.CannotOpenCommandManual"));
        return;
    }
    // The worker deletes what "exec" fixed; the choice waits for the run's end.
    if (!haveModelWithFaces() || hasWorker())
        return;
    if (code == "undo") {
        seedFaces_.clear();
        if (popSelection(workFaces_, nullptr)) {
            drawSelection();
            redisplay();
            outputMessage("");
        } else {
            outputMessage(text(L"APCommon.Information.NoMoreUndoSelection"));
        }
    } else if (code == "reverse") {
        if (fields.size() == 2) {
            if (currentTab_ == "tab2") {
                if (selectByBox())
                    redisplay();
                outputMessage("");
            }
            initFlag_ = false;
        } else if (fields.size() > 2) {
            initFlag_ = false;
        } else {
            seedFaces_.clear();
            if (!selectionHistory.empty() && selectionHistory.front().faces.empty()) {
                outputMessage(text(L"APCommon.Information.ReverseTargetIsEmpty"));
            } else if (!selectionHistory.empty()) {
                CursorScope cursor('A');
                if (invertSelection(workFaces_)) {
                    drawSelection();
                    redisplay();
                    outputMessage("");
                }
                initFlag_ = false;
            } else if (initFlag_) {
                initFlag_ = false;
            } else {
                outputMessage(text(L"APCommon.Information.ReverseTargetIsEmpty"));
            }
        }
    } else if (code == "changeTab") {
        currentTab_ = fields.size() > 1 ? fields[1] : std::string();
        seedFaces_.clear();
        if (currentTab_ == "tab1" || currentTab_ == "tab3") {
            {
                std::lock_guard<std::mutex> lock(getDisplayMutex());
                displayList(kBoxList).clear();
            }
            if (boxHandle_->shown) {
                boxHandle_->shown = false;
                boxHandle_->draw();
            }
            if (drawSelection())
                redisplay();
        } else if (currentTab_ == "tab2") {
            boxHandle_->shown = true;
            updateBox();
        }
    } else if (code == "changeThreshold") {
        overlapThreshold_ = number(fields, 1);
        if (!seedFaces_.empty() && reselectOverlap())
            redisplay();
    } else if (code == "caretG") {
        const double sum = number(fields, 1) + number(fields, 2);
        setControlRealValue(kPage, "lap_threshold", sum);
        if (valid("lap_threshold")) {
            overlapThreshold_ = sum;
            if (!seedFaces_.empty() && reselectOverlap())
                redisplay();
        }
    } else if (code == "caretC") {
        if (fields.size() < 2)
            return;
        const std::string& id = fields[1];
        const double sum = number(fields, 2) + number(fields, 3);
        setControlRealValue(kPage, id, sum);
        if (valid(id)) {
            const std::string head = id.substr(0, 4);
            const char* names[6] = {"xMin", "yMin", "zMin", "xMax", "yMax", "zMax"};
            for (int i = 0; i < 6; ++i)
                if (head == names[i])
                    box_[i] = sum;
            updateBox();
        }
    } else if (code == "changeValue") {
        outputMessage("");
        const std::string axis = fields.size() > 1 ? fields[1] : std::string();
        const int a = axis == "x" ? 0 : axis == "y" ? 1 : axis == "z" ? 2 : -1;
        if (a < 0)
            return;
        if (fields.size() > 2 && !fields[2].empty())
            box_[a] = number(fields, 2);
        if (fields.size() > 3)
            box_[3 + a] = number(fields, 3);
        updateBox();
    }
}

void cmdoDeleteFace::inProgress(const std::string&)
{
    if (!haveModelWithFaces()) {
        outputMessage("!" + text(L"APCommon.Error.TargetModelNotFound"));
        return;
    }
    if (currentTab_ != "tab2" && getCurrentSelectionSize() == 0) {
        outputMessage("!" + text(L"Error.ArgumentNotEnough"));
        return;
    }
    if (currentTab_ == "tab2" && boxFaces_.empty()) {
        outputMessage("!" + text(L"Error.Noface"));
        return;
    }
    runFaces_ = currentTab_ == "tab2" ? boxFaces_
                                      : (selectionHistory.empty() ? std::vector<std::int32_t>()
                                                                  : selectionHistory.front().faces);
    runFailed_ = false;
    progressManager->updateProgress(1);
    delete runStopwatch;
    runStopwatch = new ScopeTimer("#DeleteFace");
    workingModel = Ioxen::CreateDAOPolyHedron(*meshbench::currentModel());
    if (workingModel == nullptr) {
        outputMessage("!" + text(L"APCommon.Error.BadAllocError"));
        return;
    }
    try {
        workerThread = std::thread(&cmdoDeleteFace::runWorker, this);
    } catch (const std::system_error&) {
        Ioxen::DeleteDAOPolyHedron(workingModel);
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
}

void cmdoDeleteFace::runWorker()
{
    meshbench::runWorkerBody(*this, getName(), [this] {
        Facetta::PolyHedronI* mesh = workingModel->GetPolyHedron();
        for (std::int32_t face : runFaces_)
            mesh->deleteFace(face, false, nullptr, true);
    });
}

void cmdoDeleteFace::startProgress()
{
    startProgressWithMessage();
}

void cmdoDeleteFace::workerException(const std::string& argument)
{
    runFailed_ = true;
    StageBaseCommand1::workerException(argument);
}

void cmdoDeleteFace::endProgress()
{
    progressManager->updateProgress(100);
    const meshbench::RunOutcome outcome = meshbench::endRunAndJudge(*this, runFailed_);
    progressManager->updateProgress(0);
    switch (outcome) {
    case meshbench::RunOutcome::Entered:
        outputMessage(text(L"Information.CompleteSuccessfully"));
        break;
    case meshbench::RunOutcome::Stopped:
        outputMessage(text(L"Information.Stopped"));
        break;
    case meshbench::RunOutcome::Failed:
        outputMessage("!" + text(L"APCommon.Error.UnexpectedError"));
        break;
    }
    reset();
    redisplay();
}
