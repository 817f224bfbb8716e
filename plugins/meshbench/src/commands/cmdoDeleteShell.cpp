#include "commands/cmdoDeleteShell.h"

#include "commands/RunOutcome.h"
#include "frame/CursorScope.h"
#include "history/ModelHistory.h"

#include <basekit/DisplayMutex.h>
#include <basekit/ListRootNode.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>
#include <trivanapi/TvAreaSelectI.h>

#include <algorithm>

namespace {
constexpr std::int32_t kNoColour = -10000;
}

cmdoDeleteShell::cmdoDeleteShell() : ShellChoiceCommand(L"DeleteShell", L"deleteshell.html", 384, 128) {}

void cmdoDeleteShell::Init()
{
    grid_->clear();
    CursorScope cursor('A');
    if (haveModelWithFaces()) {
        areaSelectTool->reset();
        areaSelectTool->setPolyHedron(meshbench::currentModel()->GetPolyHedron());
        clearSelection();
        // The re-listing right after a run keeps the run's message visible.
        const bool quiet = keepRunMessage_;
        if (!quiet)
            outputMessage(text(L"Information.Initializing"));
        colourGroups_.clear();
        const int largest = listShells(true);
        setControlIntValue(pageNarrow_, "faceNum", largest > 0 ? largest : 100);
        std::string ignored;
        callWebUiFunction("uncheckGridHeaderSelect", pageNarrow_, "", ignored);
        if (!reapplyGridSort("grid1"))
            sortNodeItemNumeric("#grid1,2,desc", false);
        clearChoice();
        if (!quiet)
            outputMessage("");
    } else {
        setControlIntValue(pageNarrow_, "faceNum", 100);
    }
    keepRunMessage_ = false;
    sendGrid();
    redisplay();
}

void cmdoDeleteShell::term()
{
    if (!hasWorker())
        forgetShells();
    clearShapeLists();
}

void cmdoDeleteShell::updateParam(const std::string& argument, bool pending)
{
    if (!pending && argument == "changeTab" && !hasWorker() && !shellFaces_.empty()) {
        colourGroups_.clear();
        selected_.clear();
        for (fwBaseNode* row : grid_->getChildren())
            row->setSelectState(false);
        sendGrid();
        std::string ignored;
        callWebUiFunction("uncheckGridHeaderSelect", pageNarrow_, "", ignored);
        drawChosen();
        redisplay();
        return;
    }
    ShellChoiceCommand::updateParam(argument, pending);
}

bool cmdoDeleteShell::colourPick(std::int32_t face)
{
    if (getControlStringValue(pageNarrow_, "activeTab") != "tab2")
        return false;
    const Facetta::PolyHedronI& mesh = *meshbench::currentModel()->GetPolyHedron();
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<Facetta::FaceAttributeU> values;
    if (Facetta::PolyHedronOperator::groupFaces(mesh, Facetta::eFaceAttrMaterial, groups, &values) != 0)
        groups.clear();
    int group = -1;
    for (std::size_t g = 0; g < groups.size() && group < 0; ++g)
        if (std::find(groups[g].begin(), groups[g].end(), face) != groups[g].end())
            group = static_cast<int>(g);
    if (group >= 0 && static_cast<std::size_t>(group) < values.size() &&
        values[static_cast<std::size_t>(group)].iValue == kNoColour) {
        outputMessage("!" + text(L"APCommon.Information.VtxColor"));
        return true;
    }
    if (groups.empty()) {
        // No colours at all: the pick toggles every shell.
        const bool firstTicked = !grid_->getChildren().empty() && grid_->getChildren().front()->getSelectState();
        selected_.clear();
        for (fwBaseNode* row : grid_->getChildren()) {
            row->setSelectState(!firstTicked);
            if (!firstTicked)
                selected_.insert(static_cast<int>(row->getID()));
        }
    } else if (group >= 0) {
        const auto known = std::find(colourGroups_.begin(), colourGroups_.end(), group);
        if (known != colourGroups_.end())
            colourGroups_.erase(known);
        else
            colourGroups_.push_back(group);
        selected_.clear();
        for (fwBaseNode* row : grid_->getChildren())
            row->setSelectState(false);
        for (int g : colourGroups_)
            for (std::int32_t f : groups[static_cast<std::size_t>(g)]) {
                const int shell = shellOfFace(f);
                if (shell >= 0 && selected_.insert(shell).second)
                    setRowTick(shell, true);
            }
    }
    drawChosen();
    sendHeaderState();
    return true;
}

void cmdoDeleteShell::editCopy(Facetta::PolyHedronI& mesh, const std::vector<std::vector<std::int32_t>>& faceLists)
{
    for (const auto& faces : faceLists)
        for (std::int32_t face : faces)
            mesh.deleteFace(face, false, nullptr, true);
}

void cmdoDeleteShell::endProgress()
{
    progressManager->updateProgress(100);
    clearShapeLists();
    const meshbench::RunOutcome outcome = meshbench::endRunAndJudge(*this, runFailed_);
    progressManager->updateProgress(0);
    // The worker has ended: the tables of the old model go now.
    selected_.clear();
    forgetShells();
    clearSelection();
    keepRunMessage_ = true;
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
}
