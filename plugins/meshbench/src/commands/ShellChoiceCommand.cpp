#include "commands/ShellChoiceCommand.h"

#include "commands/MessageText.h"
#include "frame/CursorScope.h"
#include "frame/PluginContext.h"
#include "frame/ProgressScope.h"
#include "frame/ScopeTimer.h"
#include "frame/TextConversion.h"
#include "history/ModelHistory.h"

#include <basekit/DisplayMutex.h>
#include <basekit/ListRootNode.h>
#include <basekit/StringLeaf.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolyShellI.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>
#include <trivanapi/TvAreaSelectI.h>
#include <trivanapi/TvInputToolFactory.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <system_error>

namespace {

// A face list handed to the base's face drawing.
class FacesOnly : public Facetta::PolyInspectResultI {
public:
    explicit FacesOnly(const std::vector<std::int32_t>& faces) : faces_(faces) {}
    Facetta::PolyInspectionItem identity() const override { return Facetta::PolyInspectionItem::SmallShell; }
    int getNumber(int*) const override { return static_cast<int>(faces_.size()); }
    const std::vector<std::int32_t>* getFaces() const override { return &faces_; }

private:
    const std::vector<std::int32_t>& faces_;
};

std::wstring numberText(double value)
{
    std::wostringstream out;
    out << value;
    return out.str();
}

} // namespace

ShellChoiceCommand::ShellChoiceCommand(const std::wstring& commandName, const std::wstring& pageName,
                                       int regionTypes, int displayRegionType)
    : StageBaseCommand1(commandName, pageName, regionTypes, displayRegionType)
{
    listName_ = toNarrow(commandName);
    pageNarrow_ = toNarrow(pageName);
    progressManager = new StageProgressManagerI(listName_, &previewQueue);
    addShapeListName(listName_);
    areaSelectTool = TrivanApi::TvInputToolFactory::createAreaSelecet();
    if (areaSelectTool == nullptr)
        throw std::bad_alloc();
    grid_ = new ListRootNode();
    setGridPage(pageName);
}

ShellChoiceCommand::~ShellChoiceCommand()
{
    if (workerThread.joinable())
        workerThread.join();
    outputMessage("");
    {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        stagefw::display::getTemporaryShapeList(listName_, 0, 0).clear();
    }
    delete areaSelectTool;
    areaSelectTool = nullptr;
    delete progressManager;
    progressManager = nullptr;
    forgetShells();
    if (grid_ != nullptr)
        grid_->deleteInstanse();
    grid_ = nullptr;
}

bool ShellChoiceCommand::haveModelWithFaces() const
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    return model != nullptr && model->GetPolyHedron() != nullptr && model->GetPolyHedron()->getNumberOfFaces() > 0;
}

void ShellChoiceCommand::forgetShells()
{
    for (Facetta::PolyShellI* shell : shells_)
        delete shell;
    shells_.clear();
    shellFaces_.clear();
    focusRecords_.clear();
    faceToShell_.clear();
}

int ShellChoiceCommand::listShells(bool sortBySize)
{
    forgetShells();
    selected_.clear();
    grid_->clear();
    if (!haveModelWithFaces())
        return -1;
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    mesh->getShells(shells_);
    if (sortBySize)
        std::stable_sort(shells_.begin(), shells_.end(), [](Facetta::PolyShellI* a, Facetta::PolyShellI* b) {
            return a->getNumberOfFaces() > b->getNumberOfFaces();
        });
    areaSelectTool->prepareShells(&shells_);
    faceToShell_.assign(static_cast<std::size_t>(std::max(0, mesh->getNumberOfFaceSlots())), -1);
    int largest = 0;
    registerGrid(L"grid1", grid_);
    grid_->setTitle(L"id", 0);
    grid_->setTitle(L"faceNum", 1);
    grid_->setTitle(L"area", 2);
    grid_->setTitle(L"volume", 3);
    for (std::size_t i = 0; i < shells_.size(); ++i) {
        Facetta::PolyShellI& shell = *shells_[i];
        const std::int64_t id = static_cast<std::int64_t>(i);
        if (!shellPlane(shell, &id, focusRecords_)) {
            ShellPlaneRecord record;
            record.value = id;
            focusRecords_.push_back(record);
        }
        std::vector<std::int32_t> faces;
        shell.getAllFace(faces);
        double area = 0.0;
        for (std::int32_t face : faces) {
            double a = 0.0;
            if (mesh->getAreaOfFace(face, a))
                area += a;
            if (face >= 0 && static_cast<std::size_t>(face) < faceToShell_.size() &&
                faceToShell_[static_cast<std::size_t>(face)] < 0)
                faceToShell_[static_cast<std::size_t>(face)] = static_cast<int>(i);
        }
        largest = std::max(largest, static_cast<int>(faces.size()));
        auto* row = new StringLeaf();
        row->setID(i);
        row->setData(0, std::to_wstring(i));
        row->setData(1, std::to_wstring(faces.size()));
        row->setData(2, numberText(area));
        row->setData(3, numberText(shell.isClosed() ? shell.getVolume() : 0.0));
        row->setSelectState(false);
        grid_->add(row);
        shellFaces_.push_back(std::move(faces));
    }
    return largest;
}

int ShellChoiceCommand::shellOfFace(std::int32_t face) const
{
    if (face < 0 || static_cast<std::size_t>(face) >= faceToShell_.size())
        return -1;
    return faceToShell_[static_cast<std::size_t>(face)];
}

void ShellChoiceCommand::setRowTick(int shell, bool ticked)
{
    if (fwBaseNode* row = findGridRow(L"grid1", static_cast<std::uint64_t>(shell), nullptr))
        row->setSelectState(ticked);
}

void ShellChoiceCommand::drawShell(int shell)
{
    if (shell < 0 || static_cast<std::size_t>(shell) >= shellFaces_.size() || !haveModelWithFaces())
        return;
    commandColor = stagefw::display::Color(0, 200, 0, 255);
    FacesOnly faces(shellFaces_[static_cast<std::size_t>(shell)]);
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    drawInspectionResult(*meshbench::currentModel()->GetPolyHedron(), faces,
                         stagefw::display::getTemporaryShapeList(listName_, 0, 0), true, false, false, nullptr,
                         nullptr, 1);
}

void ShellChoiceCommand::drawChosen()
{
    {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        stagefw::display::getTemporaryShapeList(listName_, 0, 0).clear();
    }
    std::vector<int> ordered(selected_.begin(), selected_.end());
    std::sort(ordered.begin(), ordered.end());
    for (int shell : ordered)
        drawShell(shell);
}

void ShellChoiceCommand::sendHeaderState()
{
    std::string ignored;
    const bool all = !shellFaces_.empty() && selected_.size() == shellFaces_.size();
    callWebUiFunction(all ? "checkGridHeaderSelect" : "uncheckGridHeaderSelect", pageNarrow_, "", ignored);
}

void ShellChoiceCommand::sendGrid()
{
    sendGridData(L"grid1", gridPage, gridWindowStart, gridWindowRows);
}

void ShellChoiceCommand::clearChoice()
{
    selected_.clear();
    for (fwBaseNode* row : grid_->getChildren())
        row->setSelectState(false);
    drawChosen();
}

void ShellChoiceCommand::selectByThreshold(bool warn)
{
    const int threshold = getControlIntValue(pageNarrow_, "faceNum");
    CursorScope cursor('A');
    clearChoice();
    int count = 0;
    for (fwBaseNode* row : grid_->getChildren()) {
        const int faces = std::atoi(toNarrow(row->getData(1)).c_str());
        if (faces < threshold) {
            row->setSelectState(true);
            const int shell = static_cast<int>(row->getID());
            selected_.insert(shell);
            drawShell(shell);
            ++count;
        }
    }
    redisplay();
    sendHeaderState();
    sendGrid();
    if (warn && count == 0)
        outputMessage("?" + meshbench::withNumber(text(L"Warning.NotFound"), threshold));
    else
        outputMessage(meshbench::withNumber(text(L"Information.Selected"), threshold));
}

void ShellChoiceCommand::updateParam(const std::string& argument, bool pending)
{
    if (pending || argument.empty())
        return;
    if (argument == "openManual") {
        if (openManual(listName_) < 0)
            outputMessage("!" + text(L"APCommon.Error.CannotOpenCommandManual"));
        return;
    }
    // The worker edits the shells fixed at "exec"; the choice waits.
    if (hasWorker() || shellFaces_.empty())
        return;
    selectByThreshold(argument == "select");
}

void ShellChoiceCommand::locate(const std::string& argument)
{
    if (hasWorker())
        return;
    const auto start = std::chrono::steady_clock::now();
    CursorScope cursor('A');
    float a[3];
    float b[3];
    unsigned picked = 0;
    if (std::sscanf(argument.c_str(), "%f,%f,%f:%f,%f,%f:%u", &a[0], &a[1], &a[2], &b[0], &b[1], &b[2], &picked) ==
        7) {
        const int face = callLoadedModel(static_cast<int>(picked));
        if (!colourPick(face)) {
            clearSelection();
            std::vector<std::int32_t> work;
            if (!pickSelect(face, work, false, false, nullptr)) {
                std::printf("setSelect error.\n");
                return;
            }
            const int shell = shellOfFace(face);
            if (shell >= 0) {
                const bool was = selected_.count(shell) != 0;
                if (was)
                    selected_.erase(shell);
                else
                    selected_.insert(shell);
                setRowTick(shell, !was);
            }
            drawChosen();
            sendHeaderState();
        }
    }
    redisplay();
    outputMessage("");
    sendGrid();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("処理時間:%lld[ms]\n", static_cast<long long>(elapsed));
}

void ShellChoiceCommand::region()
{
    if (hasWorker())
        return;
    CursorScope cursor('A');
    outputMessage(text(L"Information.Selecting"));
    std::vector<std::int32_t> faces;
    if (!regionSelect(faces, false, false, nullptr, false, nullptr)) {
        outputMessage("");
        std::printf("regionSelect error.\n");
        return;
    }
    const bool add = regionEvent.getAddFlag() != 0;
    for (std::int32_t face : faces) {
        const int shell = shellOfFace(face);
        if (shell < 0)
            continue;
        if (add)
            selected_.insert(shell);
        else
            selected_.erase(shell);
    }
    for (fwBaseNode* row : grid_->getChildren())
        row->setSelectState(selected_.count(static_cast<int>(row->getID())) != 0);
    drawChosen();
    sendHeaderState();
    sendGrid();
    redisplay();
    outputMessage("");
}

void ShellChoiceCommand::gridItemsChecked(const std::wstring&, std::vector<std::uint64_t> ids)
{
    if (hasWorker() || !haveModelWithFaces())
        return;
    CursorScope cursor('A');
    outputMessage(text(L"Information.Selecting"));
    for (std::uint64_t id : ids) {
        if (id >= shellFaces_.size())
            continue;
        if (selected_.insert(static_cast<int>(id)).second)
            drawShell(static_cast<int>(id));
    }
    bool all = !grid_->getChildren().empty();
    for (fwBaseNode* row : grid_->getChildren())
        all = all && row->getSelectState();
    std::string ignored;
    callWebUiFunction(all ? "checkGridHeaderSelect" : "uncheckGridHeaderSelect", pageNarrow_, "", ignored);
    sendGrid();
    outputMessage("");
    redisplay();
}

void ShellChoiceCommand::gridItemsUnchecked(const std::wstring&, std::vector<std::uint64_t> ids)
{
    if (hasWorker() || !haveModelWithFaces())
        return;
    CursorScope cursor('A');
    outputMessage(text(L"Information.Releasing"));
    for (std::uint64_t id : ids)
        selected_.erase(static_cast<int>(id));
    if (selected_.empty())
        clearSelection();
    drawChosen();
    outputMessage("");
    if (grid_->getChildren().size() != selected_.size()) {
        std::string ignored;
        callWebUiFunction("uncheckGridHeaderSelect", pageNarrow_, "", ignored);
        sendGrid();
    }
    redisplay();
}

void ShellChoiceCommand::gridItemFocused(const std::wstring&, std::vector<std::uint64_t> ids)
{
    if (!haveModelWithFaces() || ids.empty() || ids.front() >= focusRecords_.size())
        return;
    CursorScope cursor('A');
    const ShellPlaneRecord& record = focusRecords_[static_cast<std::size_t>(ids.front())];
    lookAtPoint(record.origin, record.normal, record.farthest, static_cast<double>(0.1f));
}

void ShellChoiceCommand::sortNodeItem(const std::string& request)
{
    sortNodeItemNumeric(request, true);
}

void ShellChoiceCommand::selectNodeItem(const std::string&) {}

void ShellChoiceCommand::inProgress(const std::string&)
{
    if (!haveModelWithFaces()) {
        outputMessage("!" + text(L"APCommon.Error.TargetModelNotFound"));
        return;
    }
    if (selected_.empty()) {
        outputMessage("!" + text(L"Error.ArgumentNotEnough"));
        return;
    }
    runFailed_ = false;
    runStopped_ = false;
    runFaces_.clear();
    std::vector<int> ordered(selected_.begin(), selected_.end());
    std::sort(ordered.begin(), ordered.end());
    for (int shell : ordered)
        if (shell >= 0 && static_cast<std::size_t>(shell) < shellFaces_.size())
            runFaces_.push_back(shellFaces_[static_cast<std::size_t>(shell)]);
    progressManager->updateProgress(1);
    delete runStopwatch;
    runStopwatch = new ScopeTimer("#" + listName_);
    workingModel = Ioxen::CreateDAOPolyHedron(*meshbench::currentModel());
    if (workingModel == nullptr) {
        outputMessage("!" + text(L"APCommon.Error.BadAllocError"));
        return;
    }
    try {
        workerThread = std::thread(&ShellChoiceCommand::runWorker, this);
    } catch (const std::system_error&) {
        Ioxen::DeleteDAOPolyHedron(workingModel);
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
}

void ShellChoiceCommand::runWorker()
{
    runStopped_ =
        meshbench::runWorkerBody(*this, getName(), [this] { editCopy(*workingModel->GetPolyHedron(), runFaces_); });
}

void ShellChoiceCommand::startProgress()
{
    startProgressWithMessage();
}

void ShellChoiceCommand::workerException(const std::string& argument)
{
    runFailed_ = true;
    StageBaseCommand1::workerException(argument);
}
