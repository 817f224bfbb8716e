// The loop-thread side of a command's worker run.

#include "frame/CommandConfig.h"
#include "frame/CursorScope.h"
#include "frame/PluginContext.h"
#include "frame/ScopeTimer.h"
#include "frame/StageBaseCommand1.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>

#include <cstdio>
#include <cstdlib>

void StageBaseCommand1::joinWorker()
{
    if (workerThread.joinable())
        workerThread.join();
    Facetta::setPolyProgressManager(nullptr);
}

void StageBaseCommand1::startProgress()
{
    setAppThreadStatus("START");
    if (Ioxen::CDAOMaterialManagerI::getDAOMaterialManager().createMemento())
        Ioxen::CDAOImageManagerI::getDAOImageManager().createMemento();
}

void StageBaseCommand1::endProgress()
{
    setAppThreadStatus("END");
    joinWorker();
    bool handedOver = false;
    // The request is cleared in any case: a stale one would stop the next run.
    const bool stopRequested = checkStopApp(true);
    if (keepPartialOnStop && stopRequested) {
        // Stopped: the last preview is kept, the unfinished copy is not.
        if (workingModel != nullptr)
            Ioxen::DeleteDAOPolyHedron(workingModel);
        if (previewModel != nullptr) {
            workingModel = Ioxen::CreateNonHomeomorphicDAOPolyHedron(*previewModel);
            if (meshbench::inPreviewMode())
                previewModel = nullptr; // still the history's preview entry
            else
                Ioxen::DeleteDAOPolyHedron(previewModel);
            handedOver = meshbench::updateViewAndHistory(workingModel, false, 1);
        } else {
            // Nothing enters the history: the registries go back as they were.
            meshbench::restoreManagerStates();
        }
    } else if (workingModel != nullptr) {
        handedOver = meshbench::updateViewAndHistory(workingModel, false, 1);
    }
    const std::string message = text(L"APCommon.Information.Done");
    if (!handedOver)
        meshbench::postEvent("Glyphview", "draw");
    if (!handedOver && workingModel != nullptr)
        Ioxen::DeleteDAOPolyHedron(workingModel);
    workingModel = nullptr;
    // A preview model cut from the history when the preview mode was left
    // belongs to no one else now.
    if (previewModel != nullptr && !meshbench::inPreviewMode())
        Ioxen::DeleteDAOPolyHedron(previewModel);
    previewModel = nullptr;
    delete runStopwatch;
    runStopwatch = nullptr;
    meshbench::postEvent(meshbench::kPluginName, "CheckUndoRedoMode");
    outputMessage(message);
}

void StageBaseCommand1::updateModel()
{
    std::lock_guard<std::mutex> lock(previewQueue.mutex);
    if (previewQueue.meshes.size() == 1) {
        Facetta::PolyHedronI*& mesh = previewQueue.meshes.front();
        std::printf("#Command::updateModel (faces=%d)\n", mesh != nullptr ? mesh->getNumberOfFaces() : 0);
        Ioxen::CDAOPolyHedronI* model = Ioxen::CreateDAOPolyHedron(mesh);
        meshbench::ModelHistory& history = meshbench::modelHistory();
        if (model != nullptr && history.index >= 0 && history.index < history.size()) {
            Ioxen::CDAOPolyHedronI*& entry = history.entries[static_cast<std::size_t>(history.index)];
            if (entry != nullptr)
                Ioxen::DeleteDAOPolyHedron(entry);
            entry = model;
        } else if (model != nullptr) {
            Ioxen::DeleteDAOPolyHedron(model);
        }
        previewModel = history.current();
        meshbench::showPreviewDisplayData(previewModel);
    }
    if (!previewQueue.meshes.empty()) {
        delete previewQueue.meshes.front();
        previewQueue.meshes.pop_front();
    }
}

void StageBaseCommand1::workerException(const std::string& argument)
{
    const std::string caption = text(L"APCommon.Error.CommandErrorCaption");
    std::string message;
    switch (std::atoi(argument.c_str())) {
    case STAGE_WT_EXCEPTION_BADALLOC:
        std::printf("STAGE_WT_EXCEPTION_BADALLOC\n");
        message = text(L"APCommon.Error.BadAllocError");
        break;
    case STAGE_WT_EXCEPTION_SEO:
        std::printf("STAGE_WT_EXCEPTION_SEO\n");
        message = text(L"APCommon.Error.OtherError");
        break;
    case STAGE_WT_EXCEPTION_MFC_BADALLOC:
        std::printf("STAGE_WT_EXCEPTION_MFC_BADALLOC\n");
        message = text(L"APCommon.Error.BadAllocError");
        break;
    case STAGE_WT_EXCEPTION_MFC_OTHER:
        std::printf("STAGE_WT_EXCEPTION_MFC_OTHER\n");
        message = text(L"APCommon.Error.OtherError");
        break;
    default:
        break;
    }
    showMessageBox(message, caption, 0);
    setAppThreadStatus("END");
    joinWorker();
    // The copies of a failed run may be half-edited: they are released, and
    // the registries go back to the state before the run.
    if (workingModel != nullptr)
        Ioxen::DeleteDAOPolyHedron(workingModel);
    if (previewModel != nullptr && !meshbench::inPreviewMode())
        Ioxen::DeleteDAOPolyHedron(previewModel);
    workingModel = nullptr;
    previewModel = nullptr;
    meshbench::restoreManagerStates();
    delete runStopwatch;
    runStopwatch = nullptr;
    delete busyCursor;
    busyCursor = nullptr;
    outputMessage(text(L"APCommon.Error.UnexpectedError"));
}

bool StageBaseCommand1::previewFaceRemoval(const std::vector<std::int32_t>& faceIds)
{
    Ioxen::CDAOPolyHedronI* state = meshbench::modelHistory().current();
    setIVRviewMode(1, false, true);
    if (state == nullptr)
        return true;
    Ioxen::CDAOPolyHedronI* copy = Ioxen::CreateNonHomeomorphicDAOPolyHedron(*state);
    if (copy == nullptr)
        return true;
    meshbench::ModelHistory& history = meshbench::modelHistory();
    Ioxen::CDAOPolyHedronI*& entry = history.entries[static_cast<std::size_t>(history.index)];
    if (entry != nullptr)
        Ioxen::DeleteDAOPolyHedron(entry);
    entry = copy;
    previewModel = copy;
    Facetta::PolyHedronI* mesh = copy->GetPolyHedron();
    for (const std::int32_t faceId : faceIds)
        mesh->deleteFace(faceId, false, nullptr, true);
    meshbench::showPreviewDisplayData(previewModel);
    return true;
}
