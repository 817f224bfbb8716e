#include "commands/cmdoInvert.h"

#include "commands/RunOutcome.h"
#include "frame/CursorScope.h"
#include "history/ModelHistory.h"

#include <basekit/ListRootNode.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>
#include <trivanapi/TvAreaSelectI.h>

cmdoInvert::cmdoInvert() : ShellChoiceCommand(L"Invert", L"invert.html", 128, 128) {}

void cmdoInvert::Init()
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (model == nullptr)
        return;
    CursorScope cursor('A');
    areaSelectTool->reset();
    areaSelectTool->setPolyHedron(model->GetPolyHedron());
    clearSelection();
    if (runStatus_ == 1)
        outputMessage(text(L"Information.Initializing"));
    grid_->clear();
    if (haveModelWithFaces()) {
        const int largest = listShells(false);
        setControlIntValue(pageNarrow_, "faceNum", largest);
        if (runStatus_ == 1)
            outputMessage("");
        std::string ignored;
        callWebUiFunction("uncheckGridHeaderSelect", pageNarrow_, "", ignored);
        if (!reapplyGridSort("grid1"))
            sortNodeItem("#grid1,2,desc");
        clearChoice();
    }
    redisplay();
}

void cmdoInvert::term()
{
    clearShapeLists();
}

void cmdoInvert::release()
{
    if (!hasWorker())
        forgetShells();
    clearShapeLists();
    delete this;
}

void cmdoInvert::inProgress(const std::string& argument)
{
    const bool wasRunning = hasWorker();
    ShellChoiceCommand::inProgress(argument);
    // A new run starts with no verdict of its own.
    if (!wasRunning && hasWorker())
        runStatus_ = -1;
}

void cmdoInvert::editCopy(Facetta::PolyHedronI& mesh, const std::vector<std::vector<std::int32_t>>& faceLists)
{
    for (const auto& faces : faceLists)
        for (std::int32_t face : faces)
            mesh.reverseFace(face);
}

void cmdoInvert::endProgress()
{
    const meshbench::RunOutcome outcome = meshbench::endRunAndJudge(*this, runFailed_);
    clearShapeLists();
    progressManager->updateProgress(0);
    switch (outcome) {
    case meshbench::RunOutcome::Entered:
        runStatus_ = 0;
        outputMessage(text(L"Information.CompleteSuccessfully"));
        break;
    case meshbench::RunOutcome::Stopped:
        runStatus_ = 256;
        outputMessage(text(L"Information.Stopped"));
        break;
    case meshbench::RunOutcome::Failed:
        runStatus_ = -2;
        outputMessage("!" + text(L"APCommon.Error.UnexpectedError"));
        break;
    }
    selected_.clear();
    forgetShells();
    clearSelection();
}
