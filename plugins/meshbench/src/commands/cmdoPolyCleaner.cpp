#include "commands/cmdoPolyCleaner.h"

#include "commands/CleanOrderList.h"
#include "commands/MessageText.h"
#include "errorlist/MyListRootNode.h"
#include "errorlist/ViewingLeaf.h"
#include "errorlist/cmdoErrorList.h"
#include "frame/CommandConfig.h"
#include "frame/CursorScope.h"
#include "frame/ModelIdentity.h"
#include "frame/PluginContext.h"
#include "frame/ProgressScope.h"
#include "frame/ScopeTimer.h"
#include "frame/TextConversion.h"
#include "history/ModelHistory.h"

#include <basekit/CommonUtility.h>
#include <basekit/DisplayMutex.h>
#include <basekit/ListRootNode.h>
#include <basekit/StringLeaf.h>
#include <facetta/PolyCleanerI.h>
#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyInspectOrderI.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>
#include <facetta/ResultPolyCleanerI.h>
#include <facetta/SubPolyS.h>
#include <glyphport/Glyphport.h>
#include <glyphport/ShapeList.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/AABBT.h>
#include <panelport/Panelport.h>
#include <trivanapi/TvAreaSelectI.h>
#include <trivanapi/TvInputToolFactory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <system_error>

namespace {

const char* const kPage = "PolyCleaner.html";
const char* const kOwnList = "PolyCleaner";
constexpr int kStopStatus = 256;

std::vector<stagefw::display::Shape>& displayList(const std::string& name, int part)
{
    return stagefw::display::getTemporaryShapeList(name, static_cast<stagefw::display::HistoryType>(part),
                                                   static_cast<stagefw::display::DispTargetType>(0));
}

// Shells hand their faces to the base's face drawing through this.
class FaceListResult : public Facetta::PolyInspectResultI {
public:
    explicit FaceListResult(const std::vector<std::int32_t>& faces) : faces_(faces) {}
    Facetta::PolyInspectionItem identity() const override { return Facetta::PolyInspectionItem::SmallShell; }
    int getNumber(int*) const override { return static_cast<int>(faces_.size()); }
    const std::vector<std::int32_t>* getFaces() const override { return &faces_; }

private:
    const std::vector<std::int32_t>& faces_;
};

struct CleanerDeleter {
    void operator()(Facetta::PolyCleanerI* cleaner) const { delete cleaner; }
};
struct CleanerResultDeleter {
    void operator()(Facetta::ResultPolyCleanerI* result) const { delete result; }
};
using CleanerPtr = std::unique_ptr<Facetta::PolyCleanerI, CleanerDeleter>;
using CleanerResultPtr = std::unique_ptr<Facetta::ResultPolyCleanerI, CleanerResultDeleter>;

std::vector<std::int32_t> shellFaces(Facetta::PolyShellI& shell)
{
    return shell.getSubPoly().mFaceIds;
}

void releaseShellList(std::vector<Facetta::PolyShellI*>& shells)
{
    for (Facetta::PolyShellI* shell : shells)
        delete shell;
    shells.clear();
}

} // namespace

cmdoPolyCleaner::cmdoPolyCleaner() : StageBaseCommand1(L"PolyCleaner", L"PolyCleaner.html")
{
    areaSelectTool = TrivanApi::TvInputToolFactory::createAreaSelecet();
    if (areaSelectTool == nullptr)
        throw std::bad_alloc();
    progressManager = new StageProgressManagerI("PolyCleaner", &previewQueue);
    addShapeListName(kOwnList);
    for (int i = 0; i < meshbench::kCleanResultLists; ++i)
        addShapeListName(meshbench::cleanResultListName(i));
}

cmdoPolyCleaner::~cmdoPolyCleaner()
{
    // The worker reads the bridge and the backup: it ends first.
    if (workerThread.joinable())
        workerThread.join();
    Facetta::setPolyProgressManager(nullptr);
    // A check of the whole model works on the current model, which is not ours.
    if (workingModel != nullptr && ownsWorkingModel_)
        Ioxen::DeleteDAOPolyHedron(workingModel);
    workingModel = nullptr;
    regionEvent.clear();
    delete areaSelectTool;
    areaSelectTool = nullptr;
    delete progressManager;
    progressManager = nullptr;
    delete backupMesh_;
    backupMesh_ = nullptr;
    delete boundingBox_;
    boundingBox_ = nullptr;
    releaseShells();
    if (shellGrid_ != nullptr)
        shellGrid_->deleteInstanse();
    shellGrid_ = nullptr;
}

// ---- helpers -------------------------------------------------------------

std::string cmdoPolyCleaner::keyText(const std::string& key)
{
    return text(toWide(key));
}

void cmdoPolyCleaner::message(const std::string& text)
{
    outputMessage(text);
}

bool cmdoPolyCleaner::haveModelWithFaces() const
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    return model != nullptr && model->GetPolyHedron() != nullptr && model->GetPolyHedron()->getNumberOfFaces() > 0;
}

void cmdoPolyCleaner::emptyList(const std::string& name)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    displayList(name, 0).clear();
}

double cmdoPolyCleaner::meanEdgeLength()
{
    if (!std::isfinite(meanEdgeLength_) && haveModelWithFaces()) {
        int count = 0;
        double mean = 0.0;
        double maximum = 0.0;
        double minimum = 0.0;
        if (meshbench::currentModel()->GetPolyHedron()->getLengthOfEdges(count, mean, maximum, minimum) == 0)
            meanEdgeLength_ = mean;
    }
    return std::isfinite(meanEdgeLength_) ? meanEdgeLength_ : 0.0;
}

void cmdoPolyCleaner::releaseShells()
{
    releaseShellList(shells_);
    faceToShell_.clear();
}

void cmdoPolyCleaner::setResultListsVisible(int index, bool visible)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    for (int i = 0; i < meshbench::kCleanResultLists; ++i) {
        if (index != -1 && index != i)
            continue;
        for (stagefw::display::Shape& shape : displayList(meshbench::cleanResultListName(i), 0))
            shape.setVisible(visible);
    }
}

// ---- the run -------------------------------------------------------------

void cmdoPolyCleaner::inProgress(const std::string& argument)
{
    if (!haveModelWithFaces()) {
        message("!" + text(L"APCommon.Error.TargetModelNotFound"));
        return;
    }
    std::string orderText;
    callWebUiFunction("getCleanOrder", kPage, "", orderText);
    if (meshbench::countCleanEntries(orderText) == 0) {
        message("!" + text(L"Error.CleaningE2"));
        return;
    }
    if (selectedShellsMode() && selectedIds_.empty()) {
        message("!" + text(L"Error.CleaningE3"));
        return;
    }
    checkStopApp(true);
    CursorScope cursor('A');
    progressManager->updateProgress(1);
    delete runStopwatch;
    runStopwatch = new ScopeTimer("#cmdoPolyCleaner");
    emptyList(kOwnList);
    badBoundary_ = false;
    workerFailed_ = false;
    shellsChanged_ = false;
    pendingMessage_.clear();
    lastStatus_ = 0;
    // The lists are emptied below: nothing is left to hand over until the run inspects again.
    resultsAvailable_ = false;

    // Everything the worker reads is fixed here.
    input_ = RunInput();
    input_.orderText = orderText;
    const int limit = getControlIntValue(kPage, "maxNum_tempFig");
    input_.drawLimit = limit < 1 ? std::numeric_limits<int>::max() : limit;
    input_.onSelectionTab = tabNumber_ == 0;
    input_.selectedShellsOnly = selectedShellsMode();
    input_.selectedIds = selectedIds_;
    input_.modelTolerance = modelTolerance_;
    input_.meanEdgeLength = input_.selectedShellsOnly ? meanEdgeLength() : 0.0;
    input_.check = argument == "c";
    if (input_.selectedShellsOnly) {
        for (Facetta::PolyShellI* shell : shells_)
            input_.shellFaces.push_back(shellFaces(*shell));
        input_.faceToShell = faceToShell_;
    }

    Ioxen::CDAOPolyHedronI* current = meshbench::currentModel();
    if (input_.check) {
        runMode_ = 0;
        repairPhase_ = 0;
        skipInspection_ = false;
        if (input_.selectedShellsOnly) {
            Facetta::SubPolyS part;
            part.mMasterSP = current->GetPolyHedron();
            for (int id : input_.selectedIds)
                if (id >= 0 && static_cast<std::size_t>(id) < input_.shellFaces.size())
                    part.mFaceIds.insert(part.mFaceIds.end(), input_.shellFaces[static_cast<std::size_t>(id)].begin(),
                                         input_.shellFaces[static_cast<std::size_t>(id)].end());
            workingModel = Ioxen::CreateDAOPolyHedron(part);
            ownsWorkingModel_ = true;
        } else {
            workingModel = current;
            ownsWorkingModel_ = false;
        }
    } else {
        runMode_ = 1;
        repairPhase_ = 1;
        workingModel = Ioxen::CreateDAOPolyHedron(*current);
        ownsWorkingModel_ = true;
        skipInspection_ = argument == "r";
    }
    if (workingModel == nullptr) {
        message("!" + text(L"Error.CleaningE1"));
        delete runStopwatch;
        runStopwatch = nullptr;
        progressManager->updateProgress(0);
        return;
    }
    clearShapeLists();
    try {
        workerThread = std::thread(&cmdoPolyCleaner::workerMain, this);
    } catch (const std::system_error&) {
        if (ownsWorkingModel_)
            Ioxen::DeleteDAOPolyHedron(workingModel);
        workingModel = nullptr;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
}

void cmdoPolyCleaner::workerMain()
{
    const bool stopped = meshbench::runWorkerBody(*this, "", [this] {
        try {
            runCleaning();
        } catch (const Facetta::PolyDemandedCancel&) {
            std::printf("Facetta::PolyDemandedCancel\n");
        }
    });
    (void)stopped;
}

void cmdoPolyCleaner::runCleaning()
{
    modificationCount_ = 0;
    emptyList("UnColoredHole");
    emptyList("LargeHole");
    records_.clear();
    drawnIds_.fill({0, 0});
    inspectedSomething_ = false;
    Facetta::PolyHedronI* mesh = workingModel->GetPolyHedron();
    if (runMode_ == 1) {
        if (!runRepairPhase(mesh))
            return;
    }
    if (!skipInspection_)
        runInspectionPhase(workingModel->GetPolyHedron());
}

bool cmdoPolyCleaner::runRepairPhase(Facetta::PolyHedronI*& mesh)
{
    meshbench::CleanOrderContext context{input_.selectedShellsOnly, input_.modelTolerance, input_.meanEdgeLength};
    meshbench::CleanOrderList list = meshbench::buildCleanOrders(input_.orderText, Facetta::PolyInspectMode::Correct,
                                                                 context);
    holeNumber_ = list.holeNumber;
    CleanerPtr cleaner(Facetta::createCleaner());
    if (!cleaner)
        throw std::bad_alloc();
    cleaner->setPolyHedron(mesh);

    const bool restricted = input_.selectedShellsOnly && !input_.selectedIds.empty() && !input_.shellFaces.empty();
    if (restricted) {
        for (std::size_t i = 0; i < input_.shellFaces.size(); ++i) {
            if (std::find(input_.selectedIds.begin(), input_.selectedIds.end(), static_cast<int>(i)) !=
                input_.selectedIds.end())
                continue;
            mesh->deleteFaces(input_.shellFaces[i], false, nullptr, false);
            ++modificationCount_;
        }
    }

    const std::size_t orderCount = list.orders.size();
    for (std::size_t step = 0; step < orderCount; ++step) {
        Facetta::PolyInspectOrderI* order = list.orders[step].release();
        const int kind = static_cast<int>(order->identity());
        cleaner->addOrder(order);
        message(keyText(meshbench::cleanResultListName(kind)) + text(L"Information.CleaningI8"));
        CleanerResultPtr result(cleaner->execute());
        lastStatus_ = result ? result->getStatus() : -10;
        if (lastStatus_ < 0) {
            std::wcout << L"ERROR on Cleaner!! status= " << lastStatus_.load() << std::endl;
            message("!" + text(L"Error.CleaningE1"));
            delete backupMesh_;
            backupMesh_ = nullptr;
            return false;
        }
        if (lastStatus_ == kStopStatus)
            throw Facetta::PolyDemandedCancel();
        int fixed = 0;
        if (Facetta::PolyInspectResultI* found = result->getResult(0)) {
            fixed = found->getNumber(nullptr);
            if (found->identity() == Facetta::PolyInspectionItem::Hole) {
                if (const auto* loops = found->getColorNGLoops())
                    drawLoops(*loops, static_cast<int>(loops->size()), 13, input_.drawLimit, true);
                if (const auto* loops = found->getLargeLoops())
                    drawLoops(*loops, static_cast<int>(loops->size()), 14, input_.drawLimit, true);
            }
        }
        result.reset();
        // The backup comes before the stop check: a stop right after a fixing
        // order keeps what that order did.
        modificationCount_ += fixed;
        if (fixed > 0) {
            delete backupMesh_;
            backupMesh_ = Facetta::PolyHedronFactory::createPolyHedron(*mesh, true);
        }
        progressManager->updateProgress(static_cast<int>((step + 1) * 50 / orderCount));
        if (progressManager->checkStopRequest())
            throw Facetta::PolyDemandedCancel();
        cleaner->clearOrders();
    }
    if (restricted)
        reassignPieces(*mesh);
    delete backupMesh_;
    backupMesh_ = nullptr;
    cleaner.reset();
    if (modificationCount_ > 0) {
        Ioxen::CDAOPolyHedronI* compact = Ioxen::CreateNonHomeomorphicDAOPolyHedron(*workingModel);
        if (compact == nullptr)
            throw std::bad_alloc();
        Ioxen::DeleteDAOPolyHedron(workingModel);
        workingModel = compact;
        mesh = workingModel->GetPolyHedron();
    }
    // The shell list belongs to the model before the repair; the loop thread
    // drops it after the join (the grid may be served meanwhile).
    shellsChanged_ = true;
    return true;
}

void cmdoPolyCleaner::reassignPieces(Facetta::PolyHedronI& mesh)
{
    std::vector<Facetta::PolyShellI*> pieces;
    mesh.getShells(pieces);
    const std::size_t oldCount = input_.shellFaces.size();
    // Per old shell the pieces that belong to it, by descending face count.
    std::vector<std::vector<Facetta::PolyShellI*>> owned(oldCount);
    for (Facetta::PolyShellI* piece : pieces) {
        std::vector<int> counts(oldCount, 0);
        for (std::int32_t face : piece->getSubPoly().mFaceIds) {
            if (face < 0 || static_cast<std::size_t>(face) >= input_.faceToShell.size())
                continue;
            const int old = input_.faceToShell[static_cast<std::size_t>(face)];
            if (old >= 0 && static_cast<std::size_t>(old) < oldCount)
                ++counts[static_cast<std::size_t>(old)];
        }
        const auto best = std::max_element(counts.begin(), counts.end());
        if (best == counts.end() || *best == 0)
            continue;
        owned[static_cast<std::size_t>(best - counts.begin())].push_back(piece);
    }
    for (std::size_t old = 0; old < oldCount; ++old) {
        std::vector<Facetta::PolyShellI*>& mine = owned[old];
        std::stable_sort(mine.begin(), mine.end(), [](Facetta::PolyShellI* a, Facetta::PolyShellI* b) {
            return a->getNumberOfFaces() > b->getNumberOfFaces();
        });
        const bool selected = std::find(input_.selectedIds.begin(), input_.selectedIds.end(),
                                        static_cast<int>(old)) != input_.selectedIds.end();
        for (std::size_t k = selected ? 1 : 0; k < mine.size(); ++k)
            mesh.deleteFaces(mine[k]->getSubPoly().mFaceIds, false, nullptr, false);
    }
    releaseShellList(pieces);
}

void cmdoPolyCleaner::runInspectionPhase(Facetta::PolyHedronI* mesh)
{
    meshbench::CleanOrderContext context{input_.selectedShellsOnly, input_.modelTolerance, input_.meanEdgeLength};
    meshbench::CleanOrderList list =
        meshbench::buildCleanOrders(input_.orderText, Facetta::PolyInspectMode::Detect, context);
    if (runMode_ == 0)
        holeNumber_ = list.holeNumber;
    CleanerPtr cleaner(Facetta::createCleaner());
    if (!cleaner)
        throw std::bad_alloc();
    cleaner->setPolyHedron(mesh);
    repairPhase_ = 0;
    const std::size_t orderCount = list.orders.size();
    for (std::size_t step = 0; step < orderCount; ++step) {
        Facetta::PolyInspectOrderI* order = list.orders[step].release();
        const int kind = static_cast<int>(order->identity());
        cleaner->addOrder(order);
        message(keyText(meshbench::cleanResultListName(kind)) + text(L"Information.CleaningI7"));
        CleanerResultPtr result(cleaner->execute());
        lastStatus_ = result ? result->getStatus() : -10;
        if (lastStatus_ < 0) {
            message("!" + text(L"Error.CleaningE1"));
            return;
        }
        if (lastStatus_ == kStopStatus)
            throw Facetta::PolyDemandedCancel();
        if (Facetta::PolyInspectResultI* found = result->getResult(0)) {
            const int k = static_cast<int>(found->identity());
            const int n = found->getNumber(nullptr);
            std::string counter = meshbench::cleanCounterName(k, runMode_ == 0);
            if (input_.onSelectionTab)
                counter += "_easy";
            setControlIntValue(kPage, counter, n);
            const Facetta::PolyHedronI* drawn = result->getPolyHedron() != nullptr ? result->getPolyHedron() : mesh;
            drawResult(*drawn, *found, input_.drawLimit);
        }
        result.reset();
        const int percent = runMode_ == 0 ? static_cast<int>((step + 1) * 100 / orderCount)
                                          : 50 + static_cast<int>((step + 1) * 50 / orderCount);
        progressManager->updateProgress(percent);
        if (progressManager->checkStopRequest())
            throw Facetta::PolyDemandedCancel();
        cleaner->clearOrders();
        inspectedSomething_ = true;
    }
}

void cmdoPolyCleaner::addPlaceholderShapes(int count, ShapeList& list)
{
    for (int i = 0; i < count; ++i) {
        stagefw::display::Shape& shape = stagefw::display::addNewShape(list);
        shape.setID(nextShapeId);
        ShapePickRecord record;
        record.id = nextShapeId;
        records_.push_back(record);
        ++nextShapeId;
    }
}

void cmdoPolyCleaner::fillMissingRecords(std::uint64_t firstId)
{
    // Every drawn item keeps one record, so the error list gets one row per item.
    for (std::uint64_t id = firstId; id < nextShapeId; ++id) {
        const bool known = std::any_of(records_.begin(), records_.end(),
                                       [id](const ShapePickRecord& r) { return r.id == id; });
        if (!known) {
            ShapePickRecord record;
            record.id = id;
            records_.push_back(record);
        }
    }
    std::sort(records_.begin(), records_.end(),
              [](const ShapePickRecord& a, const ShapePickRecord& b) { return a.id < b.id; });
}

void cmdoPolyCleaner::drawLoops(const std::vector<Facetta::PolyLoopI*>& loops, int total, int kind, int limit,
                                bool markTiny)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    ShapeList& list = displayList(meshbench::cleanResultListName(kind), 0);
    const std::uint64_t first = nextShapeId;
    const int drawn = std::min<int>(limit, std::min<int>(total, static_cast<int>(loops.size())));
    for (int i = 0; i < drawn; ++i) {
        bool tiny = false;
        double length = 0.0;
        if (markTiny && loops[static_cast<std::size_t>(i)]->getLength(length))
            tiny = length < 1000.0 * input_.modelTolerance;
        const std::uint64_t before = nextShapeId;
        drawLoop(*loops[static_cast<std::size_t>(i)], list, tiny, &nextShapeId, &records_);
        if (nextShapeId == before)
            ++nextShapeId; // an unreadable loop keeps its id
    }
    fillMissingRecords(first);
    if (total > limit)
        addPlaceholderShapes(total - limit, list);
    drawnIds_[static_cast<std::size_t>(kind)] = {first, nextShapeId};
}

void cmdoPolyCleaner::drawResult(const Facetta::PolyHedronI& mesh, const Facetta::PolyInspectResultI& result,
                                 int limit)
{
    using Facetta::PolyInspectionItem;
    const int k = static_cast<int>(result.identity());
    int extra = 0;
    const int number = result.getNumber(&extra);
    if (k == 0 || k == 7) {
        static const std::vector<Facetta::PolyLoopI*> none;
        const std::vector<Facetta::PolyLoopI*>* loops = result.getLoops();
        drawLoops(loops != nullptr ? *loops : none, number, k, limit, k == 7);
        if (k == 7)
            badBoundary_ = extra > 0;
        return;
    }
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    ShapeList& list = displayList(meshbench::cleanResultListName(k), 0);
    const std::uint64_t first = nextShapeId;
    int total = number;
    auto cut = [limit](const std::vector<std::int32_t>* ids) {
        std::vector<std::int32_t> out;
        if (ids != nullptr)
            out.assign(ids->begin(), ids->begin() + std::min<std::ptrdiff_t>(limit, static_cast<std::ptrdiff_t>(ids->size())));
        return out;
    };
    auto edgesOf = [](const std::vector<Facetta::PolyEdgeS>* edges, std::size_t room) {
        EdgeList out;
        if (edges != nullptr)
            for (std::size_t i = 0; i < edges->size() && i < room; ++i)
                out.emplace_back((*edges)[i][0], (*edges)[i][1]);
        return out;
    };
    switch (k) {
    case 1:
        drawFacesWithId(mesh, cut(result.getFaces()), list, true, false, &nextShapeId, &records_);
        break;
    case 2:
        drawVertices(mesh, cut(result.getVertices()), list, 8, &nextShapeId, &records_);
        break;
    case 3:
        drawEdgesWithId(mesh, edgesOf(result.getEdges(), static_cast<std::size_t>(limit)), list, true, &nextShapeId,
                        &records_);
        break;
    case 4:
    case 5:
        drawFacesWithId(mesh, cut(result.getFaces()), list, true, true, &nextShapeId, &records_);
        break;
    case 6: {
        const std::vector<std::int32_t> vertices = cut(result.getVertices());
        drawVertices(mesh, vertices, list, 6, &nextShapeId, &records_);
        if (static_cast<int>(vertices.size()) < limit)
            drawEdgesWithId(mesh, edgesOf(result.getEdges(), static_cast<std::size_t>(limit) - vertices.size()), list,
                            true, &nextShapeId, &records_);
        const std::size_t nv = result.getVertices() != nullptr ? result.getVertices()->size() : 0;
        const std::size_t ne = result.getEdges() != nullptr ? result.getEdges()->size() : 0;
        total = static_cast<int>(nv + ne);
        break;
    }
    case 8:
    case 9:
    case 10:
        if (const auto* shells = result.getShells()) {
            const int drawn = std::min<int>(limit, static_cast<int>(shells->size()));
            for (int i = 0; i < drawn; ++i) {
                const std::vector<std::int32_t> faces = shellFaces(*(*shells)[static_cast<std::size_t>(i)]);
                FaceListResult asResult(faces);
                const std::uint64_t before = nextShapeId;
                drawInspectionResult(mesh, asResult, list, true, k != 9, false, &nextShapeId, &records_, 1);
                nextShapeId = before + 1;
            }
        }
        break;
    case 11:
    case 12:
        if (const auto* lines = result.getPolyLines()) {
            const int drawn = std::min<int>(limit, static_cast<int>(lines->size()));
            for (int i = 0; i < drawn; ++i) {
                const Facetta::PolyLineI& line = *(*lines)[static_cast<std::size_t>(i)];
                double length = 0.0;
                const bool tiny = line.getLength(length) == 0 && length < 1000.0 * input_.modelTolerance;
                const std::size_t sizeBefore = list.size();
                const std::uint64_t before = nextShapeId;
                drawPolyline(line, list, tiny, &nextShapeId, &records_, false);
                if (list.size() > sizeBefore)
                    list.back().setOption(2);
                if (nextShapeId == before)
                    ++nextShapeId;
            }
        }
        break;
    default:
        break;
    }
    fillMissingRecords(first);
    if (total > limit)
        addPlaceholderShapes(total - limit, list);
    drawnIds_[static_cast<std::size_t>(k)] = {first, nextShapeId};
}

void cmdoPolyCleaner::startProgress()
{
    message(text(L"Information.CleaningI6"));
    StageBaseCommand1::startProgress();
}

void cmdoPolyCleaner::workerException(const std::string& argument)
{
    // The base joins the worker first; the run's copy is ours to drop.
    Ioxen::CDAOPolyHedronI* mine = workingModel;
    workingModel = nullptr;
    StageBaseCommand1::workerException(argument);
    if (mine != nullptr && ownsWorkingModel_)
        Ioxen::DeleteDAOPolyHedron(mine);
    ownsWorkingModel_ = false;
    delete backupMesh_;
    backupMesh_ = nullptr;
    workerFailed_ = true;
}

void cmdoPolyCleaner::endProgress()
{
    progressManager->updateProgress(100);
    pendingMessage_.clear();
    joinWorker();
    const bool stopped = checkStopApp(true);
    const bool repair = runMode_ == 1;
    if (workerFailed_) {
        pendingMessage_ = "!" + text(L"APCommon.Error.UnexpectedError");
    } else if (stopped) {
        pendingMessage_ = repair ? text(repairPhase_ == 1 ? L"Information.CleaningI4" : L"Information.CleaningI5")
                                 : text(L"Information.CleaningI3");
        if (backupMesh_ != nullptr) {
            Facetta::PolyHedronI* restored =
                Facetta::PolyHedronFactory::createNonHomeomorphicPolyHedron(*backupMesh_, nullptr, true);
            if (workingModel != nullptr && ownsWorkingModel_)
                Ioxen::DeleteDAOPolyHedron(workingModel);
            workingModel = restored != nullptr ? Ioxen::CreateDAOPolyHedron(restored) : nullptr;
            ownsWorkingModel_ = workingModel != nullptr;
            delete backupMesh_;
            backupMesh_ = nullptr;
        }
    } else if (lastStatus_ < 0) {
        pendingMessage_ = "!" + text(L"Error.CleaningE1");
        if (workingModel != nullptr && ownsWorkingModel_)
            Ioxen::DeleteDAOPolyHedron(workingModel);
        workingModel = nullptr;
    } else {
        const bool uncolored = drawnIds_[13].second > drawnIds_[13].first;
        const bool large = drawnIds_[14].second > drawnIds_[14].first;
        if (uncolored)
            pendingMessage_ = "?" + text(L"Warning.CleaningW1");
        else if (badBoundary_)
            pendingMessage_ = "?" + text(L"Warning.BadBoundary");
        else
            pendingMessage_ = text(L"Information.CleaningI1");
        if (repair && large) {
            if (tabNumber_ == 0) {
                // The language text is shown as it stands around the number,
                // never used as a format.
                showMessageBox(meshbench::withNumber(text(L"Information.LargeHole"), holeNumber_),
                               text(L"Information.Confirm"), 0);
            }
            emptyList("LargeHole");
            drawnIds_[14] = {0, 0};
        }
    }
    // Only a repair that changed something enters the history.
    if (workingModel != nullptr && (!repair || modificationCount_ == 0)) {
        if (ownsWorkingModel_)
            Ioxen::DeleteDAOPolyHedron(workingModel);
        workingModel = nullptr;
    }
    Ioxen::CDAOPolyHedronI* handed = workingModel;
    ownsWorkingModel_ = false;
    StageBaseCommand1::endProgress();
    const bool entered = handed != nullptr && meshbench::currentModel() == handed;
    if (repair && handed != nullptr && !entered && !workerFailed_)
        pendingMessage_ = "!" + text(L"Error.CleaningE1");
    if (entered) {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        for (int i = 0; i < meshbench::kCleanResultLists; ++i) {
            const char* name = meshbench::cleanResultListName(i);
            std::swap(displayList(name, 1), displayList(name, 0));
        }
    }
    if (repair && shellsChanged_) {
        releaseShells();
        if (shellGrid_ != nullptr)
            shellGrid_->clear();
        selectedIds_.clear();
    }
    if (inspectedSomething_ && !workerFailed_ && lastStatus_ >= 0)
        resultsAvailable_ = true;
    if (!pendingMessage_.empty())
        message(pendingMessage_);
    progressManager->updateProgress(0);
}

// ---- page, shells and hand-over -------------------------------------------

void cmdoPolyCleaner::remember(Ioxen::CDAOPolyHedronI* model)
{
    rememberedModel_ = model;
    rememberedIdentity_ = meshbench::modelIdentity(model);
}

bool cmdoPolyCleaner::isRemembered(Ioxen::CDAOPolyHedronI* model) const
{
    // A new model may take a deleted one's address: identities decide.
    return model == nullptr ? rememberedModel_ == nullptr : meshbench::hasIdentity(model, rememberedIdentity_);
}

void cmdoPolyCleaner::initPageValues()
{
    if (haveModelWithFaces()) {
        releaseShells();
        if (shellGrid_ != nullptr)
            shellGrid_->clear();
        selectedIds_.clear();
        Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
        areaSelectTool->reset();
        areaSelectTool->setPolyHedron(mesh);
        auto* box = new Numerix::AABBT<double, 3>();
        Facetta::PolyHedronOperator::getBoundaryBox(*mesh, *box);
        delete boundingBox_;
        boundingBox_ = box;
        double tolerance = 0.01;
        if (Facetta::PolyHedronOperator::getModelTolerance(*box, tolerance) == 0 && tolerance > 0.0)
            modelTolerance_ = tolerance;
        else
            modelTolerance_ = 0.01;
        if (modelTolerance_ >= 0.0001) {
            setControlRealValue(kPage, "p2_op1", 5 * modelTolerance_);
            setControlRealValue(kPage, "p3_op1", modelTolerance_);
            setControlRealValue(kPage, "p8_op1", modelTolerance_);
        } else {
            setControlStringValue(kPage, "p2_op1", meshbench::smallToleranceText(5 * modelTolerance_, modelTolerance_));
            setControlStringValue(kPage, "p3_op1", meshbench::smallToleranceText(modelTolerance_, modelTolerance_));
            setControlStringValue(kPage, "p8_op1", meshbench::smallToleranceText(modelTolerance_, modelTolerance_));
        }
        setControlRealValue(kPage, "isect_eps", modelTolerance_);
    } else {
        modelTolerance_ = 0.01;
    }
    std::string ignored;
    callWebUiFunction("initValue", kPage, "", ignored);
}

void cmdoPolyCleaner::Init()
{
    if (!haveModelWithFaces())
        return;
    Ioxen::CDAOPolyHedronI* current = meshbench::currentModel();
    if (!isRemembered(current)) {
        pendingMessage_.clear();
        meanEdgeLength_ = std::numeric_limits<double>::quiet_NaN();
        initPageValues();
    }
    remember(current);
    selectionMode_ = getControlIntValue(kPage, "radio1");
    const int tab = getControlIntValue(kPage, "cln_tabnum");
    emptyList(kOwnList);
    if (tab != tabNumber_) {
        std::string ignored;
        callWebUiFunction("showTab", kPage, tabNumber_ != 0 ? "1" : "0", ignored);
    } else if (selectedShellsMode()) {
        if (shells_.empty())
            buildShellGrid(pendingMessage_.empty());
        refreshShellSelection();
    }
    redisplay();
}

void cmdoPolyCleaner::term()
{
    emptyList(kOwnList);
    redisplay();
    remember(meshbench::currentModel());
    if (runMode_ == 1 && !hasWorker()) {
        releaseShells();
        if (shellGrid_ != nullptr)
            shellGrid_->clear();
        selectedIds_.clear();
    }
}

void cmdoPolyCleaner::interrupt()
{
    setResultListsVisible(-1, false);
    redisplay();
}

void cmdoPolyCleaner::resume()
{
    if (isRemembered(meshbench::currentModel())) {
        setResultListsVisible(-1, true);
        redisplay();
        return;
    }
    clearShapeLists();
    meanEdgeLength_ = std::numeric_limits<double>::quiet_NaN();
    initPageValues();
    remember(meshbench::currentModel());
    selectionMode_ = getControlIntValue(kPage, "radio1");
    if (selectedShellsMode() && haveModelWithFaces()) {
        if (shells_.empty())
            buildShellGrid(true);
        refreshShellSelection();
        redisplay();
    }
    resultsAvailable_ = false;
    drawnIds_.fill({0, 0});
}

void cmdoPolyCleaner::buildShellGrid(bool withMessage)
{
    if (!haveModelWithFaces())
        return;
    CursorScope cursor('A');
    if (withMessage)
        message(text(L"Information.CleaningI9"));
    setAppThreadStatus("START");
    releaseShells();
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    mesh->getShells(shells_);
    std::stable_sort(shells_.begin(), shells_.end(), [](Facetta::PolyShellI* a, Facetta::PolyShellI* b) {
        return a->getNumberOfFaces() > b->getNumberOfFaces();
    });
    setAppThreadStatus("END");
    if (withMessage)
        message("");
    faceToShell_.assign(static_cast<std::size_t>(std::max(0, mesh->getNumberOfFaceSlots())), -1);
    for (std::size_t i = 0; i < shells_.size(); ++i)
        for (std::int32_t face : shells_[i]->getSubPoly().mFaceIds)
            if (face >= 0 && static_cast<std::size_t>(face) < faceToShell_.size())
                faceToShell_[static_cast<std::size_t>(face)] = static_cast<int>(i);
    if (shellGrid_ == nullptr)
        shellGrid_ = new ListRootNode();
    shellGrid_->clear();
    setGridPage(L"PolyCleaner.html");
    registerGrid(L"grid1", shellGrid_);
    shellGrid_->setTitle(L"id", 0);
    shellGrid_->setTitle(L"nface", 1);
    shellGrid_->setTitle(L"volume", 2);
    shellGrid_->setTitle(L"area", 3);
    for (std::size_t i = 0; i < shells_.size(); ++i) {
        auto* row = new StringLeaf();
        row->setID(i);
        row->setData(0, std::to_wstring(i));
        row->setData(1, std::to_wstring(shells_[i]->getNumberOfFaces()));
        std::wostringstream volume;
        volume << (shells_[i]->isClosed() ? shells_[i]->getVolume() : 0.0);
        row->setData(2, volume.str());
        std::wostringstream area;
        area << shells_[i]->getArea();
        row->setData(3, area.str());
        shellGrid_->add(row);
    }
    sendGridData(L"grid1", gridPage, gridWindowStart, gridWindowRows);
}

void cmdoPolyCleaner::refreshShellSelection()
{
    emptyList(kOwnList);
    selectedIds_.clear();
    if (shellGrid_ != nullptr)
        for (fwBaseNode* row : shellGrid_->getChildren())
            if (row->getSelectState())
                selectedIds_.push_back(static_cast<int>(row->getID()));
    if (haveModelWithFaces()) {
        const Facetta::PolyHedronI& mesh = *meshbench::currentModel()->GetPolyHedron();
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        ShapeList& list = displayList(kOwnList, 0);
        for (int id : selectedIds_) {
            if (id < 0 || static_cast<std::size_t>(id) >= shells_.size())
                continue;
            const std::vector<std::int32_t> faces = shellFaces(*shells_[static_cast<std::size_t>(id)]);
            FaceListResult asResult(faces);
            drawInspectionResult(mesh, asResult, list, true, false, false, nullptr, nullptr, 1);
        }
        const stagefw::display::Color green(0, 200, 0, 255);
        for (stagefw::display::Shape& shape : list)
            shape.setColor(green);
    }
    std::string ignored;
    callWebUiFunction("setGridHeader", kPage,
                      !shells_.empty() && shells_.size() == selectedIds_.size() ? "true" : "false", ignored);
    sendGridData(L"grid1", gridPage, gridWindowStart, gridWindowRows);
}

void cmdoPolyCleaner::locate(const std::string& argument)
{
    if (hasWorker() || !selectedShellsMode())
        return;
    float a[3];
    float b[3];
    unsigned faceId = 0;
    if (std::sscanf(argument.c_str(), "%f,%f,%f:%f,%f,%f:%u", &a[0], &a[1], &a[2], &b[0], &b[1], &b[2], &faceId) != 7)
        return;
    message("");
    const int face = callLoadedModel(static_cast<int>(faceId));
    if (face < 0 || static_cast<std::size_t>(face) >= faceToShell_.size())
        return;
    const int shell = faceToShell_[static_cast<std::size_t>(face)];
    if (shell < 0 || static_cast<std::size_t>(shell) >= shells_.size())
        return;
    fwBaseNode* row = findGridRow(L"grid1", static_cast<std::uint64_t>(shell), nullptr);
    if (row == nullptr)
        return;
    row->setSelectState(!row->getSelectState());
    sendGridData(L"grid1", gridPage, gridWindowStart, gridWindowRows);
    refreshShellSelection();
    redisplay();
}

void cmdoPolyCleaner::region()
{
    if (hasWorker() || !selectedShellsMode())
        return;
    CursorScope cursor('A');
    message(text(L"APCommon.Information.SelectingRegion"));
    std::vector<std::int32_t> faces;
    const bool ok = regionSelect(faces, false, false, nullptr, false, nullptr);
    message("");
    if (!ok) {
        std::printf("regionSelect error.\n");
        return;
    }
    const bool add = regionEvent.getAddFlag() != 0;
    for (std::int32_t face : faces) {
        const int shell = face >= 0 && static_cast<std::size_t>(face) < faceToShell_.size()
                              ? faceToShell_[static_cast<std::size_t>(face)]
                              : -1;
        if (shell < 0)
            continue;
        if (fwBaseNode* row = findGridRow(L"grid1", static_cast<std::uint64_t>(shell), nullptr))
            row->setSelectState(add);
    }
    sendGridData(L"grid1", gridPage, gridWindowStart, gridWindowRows);
    refreshShellSelection();
    redisplay();
}

void cmdoPolyCleaner::gridItemsChecked(const std::wstring&, std::vector<std::uint64_t>)
{
    message("");
    if (hasWorker())
        return;
    refreshShellSelection();
    redisplay();
}

void cmdoPolyCleaner::gridItemsUnchecked(const std::wstring&, std::vector<std::uint64_t>)
{
    if (hasWorker())
        return;
    refreshShellSelection();
    redisplay();
}

void cmdoPolyCleaner::sortNodeItem(const std::string& request)
{
    if (hasWorker())
        return;
    sortNodeItemNumeric(request, false);
}

void cmdoPolyCleaner::saveResultToErrorList()
{
    meshbench::CleanOrderContext context{selectedShellsMode(), modelTolerance_, meanEdgeLength()};
    std::string orderText;
    callWebUiFunction("getCleanOrder", kPage, "", orderText);
    meshbench::CleanOrderList orders =
        meshbench::buildCleanOrders(orderText, Facetta::PolyInspectMode::Detect, context);
    std::uint64_t group = 1;
    std::map<std::wstring, MyListRootNode*> groups;
    std::vector<std::string> names;
    // The ids each kind drew, as recorded while drawing: the display's lists
    // need not be readable here (another thread's, or no display at all).
    auto makeGroup = [&](int kind, float distance, bool always) {
        const std::string name = meshbench::cleanResultListName(kind);
        const auto [firstId, endId] = drawnIds_[static_cast<std::size_t>(kind)];
        const bool drawn = endId > firstId;
        if (!always && !drawn)
            return;
        auto* node = new MyListRootNode();
        node->setID(group);
        node->setData(0, std::to_wstring(group));
        node->setData(1, toWide(name));
        node->setData(2, commandConfig != nullptr ? commandConfig->getText(toWide(name)) : std::wstring());
        if (drawn) {
            names.push_back(name);
            for (const ShapePickRecord& record : records_) {
                if (record.id < firstId || record.id >= endId)
                    continue;
                auto* leaf = new ViewingLeaf();
                leaf->setID(record.id);
                leaf->setCenter(record.origin[0], record.origin[1], record.origin[2]);
                leaf->setNormal(record.normal[0], record.normal[1], record.normal[2]);
                leaf->setFarPoint(record.reference[0], record.reference[1], record.reference[2]);
                const bool directed = record.normal[0] != 0.0 || record.normal[1] != 0.0 || record.normal[2] != 0.0;
                leaf->setViewFactor(directed ? distance : 0.0);
                node->add(leaf);
            }
        }
        MyListRootNode*& slot = groups[node->getData(1)];
        if (slot != nullptr)
            slot->deleteInstanse();
        slot = node;
        ++group;
    };
    for (const auto& order : orders.orders) {
        const int kind = static_cast<int>(order->identity());
        makeGroup(kind, meshbench::cleanViewDistance(kind), true);
    }
    makeGroup(13, 0.1f, false);
    makeGroup(14, 0.1f, false);
    postErrorListData(groups);
    postErrorShapeList(names);
}

void cmdoPolyCleaner::updateParam(const std::string& argument, bool pending)
{
    if (pending || argument.empty())
        return;
    const std::vector<std::string> fields = split(argument, ',');
    const std::string code = fields.empty() ? std::string() : fields[0];
    const bool model = haveModelWithFaces();
    if (code == "openManual") {
        if (openManual("PolyCleaner") < 0)
            message("!" + text(L"APCommon.Error.CannotOpenCommandManual"));
        return;
    }
    // The worker reads what "exec" fixed; the page waits for its end.
    if (hasWorker())
        return;
    if (code == "saveResult") {
        if (model && resultsAvailable_) {
            saveResultToErrorList();
            resultsAvailable_ = false;
            callSubCommandWindow("ErrorList");
        }
        redisplay();
    } else if (code == "changeTab") {
        tabNumber_ = fields.size() > 1 ? std::atoi(fields[1].c_str()) : 0;
        if (!model)
            return;
        if (tabNumber_ != 0 || selectionMode_ == 0) {
            selectedIds_.clear();
            emptyList(kOwnList);
        } else {
            if (shells_.empty())
                buildShellGrid(true);
            refreshShellSelection();
        }
        redisplay();
    } else if (code == "changeMode") {
        if (!model)
            return;
        if (getControlIntValue(kPage, "cln_tabnum") == tabNumber_) {
            const int old = selectionMode_;
            selectionMode_ = fields.size() > 1 ? std::atoi(fields[1].c_str()) : 0;
            const bool rows = shellGrid_ != nullptr && !shellGrid_->getChildren().empty();
            bool anySelected = false;
            if (rows)
                for (fwBaseNode* row : shellGrid_->getChildren())
                    anySelected = anySelected || row->getSelectState();
            if (selectionMode_ == 0 || (rows && !anySelected)) {
                selectedIds_.clear();
                emptyList(kOwnList);
            } else if (old == 0 || !rows) {
                if (shells_.empty())
                    buildShellGrid(true);
                refreshShellSelection();
            }
        }
        redisplay();
    } else if (model) {
        redisplay();
    }
}

int PolygonTest111(const char* argument, bool)
{
    const std::string text = argument != nullptr ? argument : "";
    // Anything but a visibility, a separator and an index -1 to 14 does nothing.
    if (text.size() < 3)
        return -1;
    char* end = nullptr;
    const long index = std::strtol(text.c_str() + 2, &end, 10);
    if (end == text.c_str() + 2 || *end != '\0' || index < -1 || index > 14)
        return -1;
    CursorScope cursor('A');
    const bool visible = std::atoi(text.c_str()) != 0;
    cmdoPolyCleaner::setResultListsVisible(static_cast<int>(index), visible);
    meshbench::postEvent("Glyphview", "draw");
    return 0;
}
