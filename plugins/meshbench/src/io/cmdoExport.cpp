#include "io/cmdoExport.h"

#include "frame/PluginContext.h"
#include "frame/ScopeTimer.h"
#include "frame/TextConversion.h"
#include "history/ModelHistory.h"
#include "io/ExportFormatPanel.h"

#include <basekit/CommonUtility.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/DAOGLBFileWriterI.h>
#include <panelport/Panelport.h>

#include <memory>

namespace {
const char kPage[] = "export.html";
}

cmdoExport::cmdoExport() : StageBaseCommand1(L"Export", L"export.html")
{
    progressManager = new StageProgressManagerI("Export", &previewQueue);
    shapeListNames.push_back("Export");
}

cmdoExport::~cmdoExport()
{
    outputMessage("");
    delete progressManager;
    progressManager = nullptr;
}

void cmdoExport::Init()
{
    const std::string word = exportFormatPanel::modelFormatWord(currentModelPath);
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (model != nullptr) {
        setControlStringValue(kPage, "radio1", binaryOutputFlag ? "0" : "1");
        if (model != lastModel) {
            textureFlag.reset();
            if (word == "PLY")
                textureFlag = model->HasTexture();
        }
    }
    std::string unused;
    callWebUiFunction("changeFormat", kPage, word, unused);
    if (word == "PLY")
        exportFormatPanel::switchPlyControls(kPage, textureFlag);
}

void cmdoExport::term()
{
    lastModel = meshbench::currentModel();
    clearShapeLists();
}

void cmdoExport::inProgress(const std::string&)
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (model == nullptr || model->GetPolyHedron() == nullptr || model->GetPolyHedron()->getNumberOfFaces() == 0) {
        outputMessage("!" + text(L"APCommon.Error.TargetModelNotFound"));
        return;
    }
    outputMessage("");
    exportFormatPanel::Target target;
    if (!exportFormatPanel::chooseTarget(kPage, text(L"Information.FileSaveDialogCaption"), target))
        return;
    outputMessage(text(L"Information.Processing"));
    setCursorMode('A');
    auto timer = std::make_unique<ScopeTimer>("#:ExportFileAs");
    int status = -1;
    if (target.extension == L"glb") {
        std::unique_ptr<Ioxen::DAOGLBFileWriterI> writer(Ioxen::DAOGLBFileWriterI::CreateGLBFileWriter());
        if (writer) {
            writer->SetPolyHedron(model->GetPolyHedron());
            status = writer->Write2(target.path, nullptr);
        }
    } else {
        status = model->ExportFile(target.path.c_str(), target.options.c_str());
    }
    timer.reset();
    if (status == 0) {
        // The whole model is in the file now: it is the model's file, and
        // the model counts as saved.
        const auto slash = target.path.find_last_of(L"/\\");
        setFilename(slash == std::wstring::npos ? target.path : target.path.substr(slash + 1));
        currentModelPath = target.path;
        meshbench::clearModifiedMark();
        setModified(false);
        outputMessage(text(L"Information.CompleteSuccessfully"));
    } else {
        outputMessage("!" + text(L"Error.ErrorCompletion"));
    }
    setCursorMode('P');
}

void cmdoExport::updateParam(const std::string& argument, bool)
{
    if (argument == "openManual") {
        if (openManual("Export") < 0)
            outputMessage("!" + text(L"APCommon.Error.CannotOpenCommandManual"));
        return;
    }
    const std::vector<std::string> items = split(argument, ',');
    if (items.size() < 2 || items[0] != "format" || items[1] != "PLY")
        return;
    if (!textureFlag) {
        textureFlag = false;
        if (Ioxen::CDAOPolyHedronI* model = meshbench::currentModel())
            textureFlag = model->HasTexture();
    }
    exportFormatPanel::switchPlyControls(kPage, textureFlag);
}
