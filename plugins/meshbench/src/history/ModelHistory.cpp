#include "history/ModelHistory.h"

#include "frame/CommandConfig.h"
#include "frame/CursorScope.h"
#include "frame/PluginContext.h"
#include "frame/ScopeTimer.h"
#include "frame/TextConversion.h"
#include "history/HistoryCapacity.h"

#include <basekit/CommonUtility.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/CMementoI.h>
#include <panelport/Panelport.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace meshbench {

namespace {

LoadSTLpm* pendingPreviewDisplayData = nullptr;

CommandConfig& undoRedoTexts()
{
    static CommandConfig texts(kPluginNameWide, L"UndoRedo");
    return texts;
}

void sendUndoRedoLetter()
{
    setUndoRedoMode(undoRedoLetter());
}

template <typename Entry>
void enterPreview(HistoryBuffer<Entry>& history)
{
    if (history.memoryCapacity < history.capacity)
        return;
    history.capacity = history.memoryCapacity + 1;
    history.push(nullptr);
}

template <typename Entry>
void leavePreview(HistoryBuffer<Entry>& history)
{
    if (history.memoryCapacity >= history.capacity)
        return;
    const int e = history.index;
    history.index = e - 1;
    history.cut(e < 0 ? 0 : static_cast<std::size_t>(e));
    history.capacity = history.memoryCapacity;
}

// Applies the snapshot of the current entry; the returned reverse snapshot
// takes its place. A failed swap leaves the entry as it was.
template <typename Manager>
void swapCurrent(MementoHistory& history, Manager& manager)
{
    Ioxen::CMementoI* entry = history.current();
    if (entry == nullptr)
        return;
    Ioxen::CMementoI* reverse = nullptr;
    if (manager.swapMemento(entry, reverse) == 0 && reverse != nullptr) {
        history.entries[static_cast<std::size_t>(history.index)] = reverse;
        delete entry;
    } else {
        delete reverse;
    }
}

} // namespace

ModelHistory& modelHistory()
{
    static ModelHistory history;
    return history;
}

DisplayDataHistory& displayDataHistory()
{
    static DisplayDataHistory history;
    return history;
}

MementoHistory& materialStateHistory()
{
    static MementoHistory history;
    return history;
}

MementoHistory& imageStateHistory()
{
    static MementoHistory history;
    return history;
}

Ioxen::CDAOPolyHedronI*& currentModel()
{
    static Ioxen::CDAOPolyHedronI* model = nullptr;
    return model;
}

void resetHistories(int mode)
{
    if (mode == 2) {
        // The display measures once; every history takes that one figure.
        initDisplayHistory(2);
        const int capacity = sharedHistoryCapacity();
        modelHistory().reset(2, capacity);
        displayDataHistory().reset(2, capacity);
        materialStateHistory().reset(2, capacity);
        imageStateHistory().reset(2, capacity);
        return;
    }
    modelHistory().reset(mode);
    displayDataHistory().reset(mode);
    materialStateHistory().reset(mode);
    imageStateHistory().reset(mode);
    initDisplayHistory(mode);
    if (mode == 1)
        currentModel() = nullptr;
}

void setHistoryDeleter(ModelHistory& history, const ModelHistory::Deleter& deleter)
{
    history.deleter = deleter;
}

std::string makeModelInfoText(Ioxen::CDAOPolyHedronI* model)
{
    CommandConfig texts(kPluginNameWide, L"DataIO");
    long long faces = 0;
    long long vertices = 0;
    if (model != nullptr && model->GetPolyHedron() != nullptr) {
        const Facetta::PolyHedronI* mesh = model->GetPolyHedron();
        faces = mesh->getNumberOfFaces();
        vertices = mesh->getPointCloudI()->getNumberOfEffectivePoints() - mesh->getNumberOfIsolatedVertices();
    }
    const std::string facesLabel = texts.getNarrowText(L"APCommon.Information.Faces");
    const std::string verticesLabel = texts.getNarrowText(L"APCommon.Information.Vertices");
    return facesLabel + ": " + formatNumber(faces) + "\n" + verticesLabel + ": " + formatNumber(vertices);
}

LoadSTLpm* updateViewTemp(Ioxen::CDAOPolyHedronI* model, int displayFlags, const DisplayOption& option)
{
    ScopeTimer timer("create view data");
    if (model == nullptr && (displayFlags & 0x20) == 0)
        return nullptr;
    try {
        auto record = std::make_unique<LoadSTLpm>();
        const stagefw::display::StageDisplayOption display(option.text, option.name);
        if (!setDisplayDataPolyHedron(model, displayFlags, &display))
            std::printf("#display data not built (no display)\n");
        return record.release();
    } catch (const std::exception& e) {
        std::printf("*** ERROR : Update View Error. ***\n");
        outputMessage(
            "メッシュを表示することができませんでした。別名でメッシュを書出し、アプリケーションを再起動してください。");
        return nullptr;
    }
}

bool updateViewAndHistory(Ioxen::CDAOPolyHedronI* model, bool clearFirst, int displayFlags)
{
    if (model == nullptr)
        return false;
    if (clearFirst) {
        resetHistories(1);
        currentModel() = nullptr;
    }
    modelHistory().push(model);
    currentModel() = modelHistory().current();
    if (pendingPreviewDisplayData != nullptr) {
        delete pendingPreviewDisplayData;
        pendingPreviewDisplayData = nullptr;
    }
    DisplayOption option;
    option.text = makeModelInfoText(currentModel());
    LoadSTLpm* record = updateViewTemp(currentModel(), displayFlags | 4, option);
    DisplayDataHistory& display = displayDataHistory();
    display.push(record);
    if (display.index > 0 && display.entries[static_cast<std::size_t>(display.index) - 1] != nullptr) {
        if (record != nullptr)
            record->modified = 1;
        setModified(true);
    } else {
        setModified(false);
    }
    Ioxen::CMementoI* material = nullptr;
    Ioxen::CDAOMaterialManagerI::getDAOMaterialManager().takeMemento(material);
    materialStateHistory().push(material);
    Ioxen::CMementoI* image = nullptr;
    Ioxen::CDAOImageManagerI::getDAOImageManager().takeMemento(image);
    imageStateHistory().push(image);
    return true;
}

bool updateViewWithName(Ioxen::CDAOPolyHedronI* model, const std::wstring& name)
{
    DisplayOption option;
    option.text = makeModelInfoText(model);
    option.name = name;
    LoadSTLpm* record = updateViewTemp(model, 33, option);
    if (model == nullptr) {
        delete record;
        record = nullptr;
    }
    modelHistory().releaseEntry(modelHistory().sideEntry);
    modelHistory().sideEntry = model;
    displayDataHistory().releaseEntry(displayDataHistory().sideEntry);
    displayDataHistory().sideEntry = record;
    return true;
}

void resetDisplayData()
{
    setDisplayDataSTL(L"", 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    postEvent("Glyphview", "draw");
}

bool saveManagerStates()
{
    if (!Ioxen::CDAOMaterialManagerI::getDAOMaterialManager().createMemento())
        return false;
    return Ioxen::CDAOImageManagerI::getDAOImageManager().createMemento();
}

void restoreManagerStates()
{
    Ioxen::CDAOMaterialManagerI::getDAOMaterialManager().restoreMemento();
    Ioxen::CDAOImageManagerI::getDAOImageManager().restoreMemento();
}

void showPreviewDisplayData(Ioxen::CDAOPolyHedronI* model)
{
    DisplayOption option;
    option.text = makeModelInfoText(model);
    LoadSTLpm* record = updateViewTemp(model, 2, option);
    DisplayDataHistory& display = displayDataHistory();
    if (record != nullptr && display.index >= 0 && display.index < display.size()) {
        delete display.entries[static_cast<std::size_t>(display.index)];
        display.entries[static_cast<std::size_t>(display.index)] = record;
    } else {
        delete record;
    }
    pendingPreviewDisplayData = display.current();
}

void setPreviewMode(int mode, bool withPreview, bool direct)
{
    if (mode == 1) {
        const int value = withPreview ? -1 : -3;
        if (direct)
            setViewmode(static_cast<unsigned>(value));
        else
            postEvent("Glyphview", "viewmode", std::to_string(value));
        postEvent("Glyphview", "draw");
        enterPreview(modelHistory());
        enterPreview(displayDataHistory());
        return;
    }
    if (direct)
        setViewmode(static_cast<unsigned>(-2));
    else
        postEvent("Glyphview", "viewmode", "-2");
    resetDisplayData();
    postEvent("Glyphview", "draw");
    // The entries cut here stay with their holders: the model is the running
    // command's preview model and the record the pending preview display data.
    leavePreview(modelHistory());
    leavePreview(displayDataHistory());
}

bool inPreviewMode()
{
    return modelHistory().memoryCapacity < modelHistory().capacity;
}

char undoRedoLetter()
{
    const ModelHistory& history = modelHistory();
    if (history.index == -1 || history.entries.empty() || history.current() == nullptr)
        return 'N';
    const int last = history.size() - 1;
    if (history.index < last)
        return history.index < 1 ? 'R' : 'W';
    return history.index > 0 ? 'U' : 'N';
}

bool isCurrentModelModified()
{
    const LoadSTLpm* record = displayDataHistory().current();
    return record != nullptr && record->modified != 0;
}

void clearModifiedMark()
{
    if (LoadSTLpm* record = displayDataHistory().current())
        record->modified = 0;
}

void undo()
{
    CommandConfig& texts = undoRedoTexts();
    if (currentModel() == nullptr) {
        outputMessage(texts.getNarrowText(L"Error.NoFigure"));
        return;
    }
    {
        CursorScope cursor('A');
        outputMessage(texts.getNarrowText(L"Information.Undo"));
        ModelHistory& models = modelHistory();
        if (models.size() >= 1 && models.index > 0) {
            --models.index;
            currentModel() = models.current();
            DisplayDataHistory& display = displayDataHistory();
            if (display.index > 0)
                --display.index;
            MementoHistory& materials = materialStateHistory();
            swapCurrent(materials, Ioxen::CDAOMaterialManagerI::getDAOMaterialManager());
            if (materials.index > 0)
                --materials.index;
            MementoHistory& images = imageStateHistory();
            swapCurrent(images, Ioxen::CDAOImageManagerI::getDAOImageManager());
            if (images.index > 0)
                --images.index;
            undoDisplay(false);
        }
    }
    sendUndoRedoLetter();
}

void redo()
{
    CommandConfig& texts = undoRedoTexts();
    if (currentModel() == nullptr) {
        outputMessage(texts.getNarrowText(L"Error.NoFigure"));
        return;
    }
    {
        CursorScope cursor('A');
        outputMessage(texts.getNarrowText(L"Information.Redo"));
        ModelHistory& models = modelHistory();
        if (models.size() >= 1 && models.index < models.size() - 1) {
            ++models.index;
            currentModel() = models.current();
            DisplayDataHistory& display = displayDataHistory();
            if (display.index < display.size() - 1)
                ++display.index;
            MementoHistory& materials = materialStateHistory();
            if (materials.index < materials.size() - 1)
                ++materials.index;
            swapCurrent(materials, Ioxen::CDAOMaterialManagerI::getDAOMaterialManager());
            MementoHistory& images = imageStateHistory();
            if (images.index < images.size() - 1)
                ++images.index;
            swapCurrent(images, Ioxen::CDAOImageManagerI::getDAOImageManager());
            redoDisplay(false);
        }
    }
    sendUndoRedoLetter();
}

} // namespace meshbench

extern "C" {

int PolygonTestUndo(const char*, bool)
{
    meshbench::undo();
    return 0;
}

int PolygonTestRedo(const char*, bool)
{
    meshbench::redo();
    return 0;
}

int CheckUndoRedoMode(const char*, bool)
{
    setUndoRedoMode(meshbench::undoRedoLetter());
    return 0;
}

meshbench::ModelHistory* GetHistoryObject()
{
    return &meshbench::modelHistory();
}

meshbench::DisplayDataHistory* GetLoaderHistoryObject()
{
    return &meshbench::displayDataHistory();
}

int ResetIRV()
{
    meshbench::resetDisplayData();
    return 0;
}

int UpdateView(Ioxen::CDAOPolyHedronI* model, bool clearFirst, int flags)
{
    meshbench::updateViewAndHistory(model, clearFirst, flags);
    return 0;
}

int UpdateProgress(Ioxen::CDAOPolyHedronI* model, int)
{
    meshbench::showPreviewDisplayData(model);
    return 0;
}

} // extern "C"
