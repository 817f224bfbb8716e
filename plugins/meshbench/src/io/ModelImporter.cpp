#include "io/ModelImporter.h"

#include "frame/CommandConfig.h"
#include "frame/MessageFormat.h"
#include "frame/PluginContext.h"
#include "frame/ScopeTimer.h"
#include "frame/StageProgressManagerI.h"
#include "frame/TextConversion.h"
#include "history/ModelHistory.h"

#include <basekit/LockerBox.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/DAOGLBFileReaderI.h>
#include <ioxen/EIoxenReturn.h>
#include <panelport/Panelport.h>
#include <platform/ProgramFolder.h>

#include <cstdio>
#include <memory>
#include <cwctype>
#include <filesystem>

namespace meshbench {

namespace {

constexpr std::int32_t kMaterialGroupAttribute = 10002;
constexpr const wchar_t* kReadOptions = L"merge_multi_solid,merge_same_uv";
constexpr const wchar_t* kImportSender = L"ImportPolygonTest01";
constexpr const wchar_t* kOpenFilter =
    L"Model Files(*.stl,*.obj,*.ply,*.off,*.nas,*.bdf,*.blk,*.wrl)|*.stl;*.obj;*.ply;*.off;*.nas;*.bdf;*.blk;*.wrl|"
    L"STL Files(*.stl)|*.stl|OBJ Files(*.obj)|*.obj|PLY Files(*.ply)|*.ply|OFF Files(*.off)|*.off|"
    L"VRML Files(*.wrl)|*.wrl|Bulk Files(*.nas,*.bdf,*.blk)|*.nas;*.bdf;*.blk||";
// The owner of the work bench's extra view volume.
const wchar_t kWorkBenchOwner[] = L"DisplayWorkBench";

constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

void releaseModel(Ioxen::CDAOPolyHedronI*& model)
{
    if (model != nullptr)
        Ioxen::DeleteDAOPolyHedron(model);
    model = nullptr;
}

bool hasFaces(Ioxen::CDAOPolyHedronI* model)
{
    return model != nullptr && model->GetPolyHedron() != nullptr && model->GetPolyHedron()->getNumberOfFaces() > 0;
}

// A code-10 read of a UV mesh continues with a model of its 3D part.
void keepThreeDimensionalPart(Ioxen::CDAOPolyHedronI*& model)
{
    auto* parameterized = dynamic_cast<Facetta::ParameterizedPolyHedronI*>(model->GetPolyHedron());
    if (parameterized == nullptr || !parameterized->isParameterized() || parameterized->get3DPolyHedron() == nullptr)
        return;
    Facetta::PolyHedronI* copy = Facetta::PolyHedronFactory::createPolyHedron(*parameterized->get3DPolyHedron(), true);
    if (Ioxen::CDAOPolyHedronI* threeD = Ioxen::CreateDAOPolyHedron(copy)) {
        releaseModel(model);
        model = threeD;
    }
    delete copy;
}

// Makes the material-group attribute of `to` agree with `from`: enabled with
// -1 on every face where `from` has it and `to` does not.
bool enableMaterialGroups(Facetta::PolyHedronI& to, bool setEverySlot)
{
    Facetta::FaceAttributeU initial{};
    initial.iValue = -1;
    if (to.enableAttribute(kMaterialGroupAttribute, &initial) < 0)
        return false;
    if (!setEverySlot)
        return true;
    int index = -1;
    if (!to.isEnabledAttribute(kMaterialGroupAttribute, &index))
        return false;
    for (int face = 0; face < to.getNumberOfFaceSlots(); ++face)
        if (to.isEffectiveFace(face))
            to.setAttributeByIndex(face, index, initial, false);
    return true;
}

std::string narrowPath(const std::wstring& path)
{
    return toNarrow(path);
}

} // namespace

std::shared_ptr<std::wstring> takeTextFromLockerBox(std::uint64_t boxId)
{
    return takeLockerBox<std::wstring>(boxId, L"std::wstring");
}

std::shared_ptr<std::vector<std::wstring>> takeTextListFromLockerBox(std::uint64_t boxId)
{
    return takeLockerBox<std::vector<std::wstring>>(boxId, L"std::vector<std::wstring>");
}

ModelImporter::ModelImporter() : texts_(std::make_unique<CommandConfig>(kPluginNameWide, L"DataIO")) {}

ModelImporter::~ModelImporter() = default;

std::string ModelImporter::message(const wchar_t* key)
{
    return texts_->getNarrowText(key);
}

std::wstring ModelImporter::extensionOf(const std::wstring& path)
{
    const std::wstring name = fileNameOf(path);
    const auto dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return std::wstring();
    std::wstring extension = name.substr(dot + 1);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return extension;
}

std::wstring ModelImporter::fileNameOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool ModelImporter::acceptedForSeveralFiles(const std::wstring& extension)
{
    for (const wchar_t* accepted : {L"stl", L"off", L"ply", L"obj", L"bdf", L"nas", L"blk", L"pat", L"wrl", L"iges",
                                    L"igs"})
        if (extension == accepted)
            return true;
    return false;
}

bool ModelImporter::acceptedForOneFile(const std::wstring& extension)
{
    return extension == L"glb" || acceptedForSeveralFiles(extension);
}

bool ModelImporter::confirmDiscard(int style)
{
    if (!isCurrentModelModified())
        return true;
    return showMessageBox(message(L"Warning.CurrentMeshIsModified"), message(L"Information.ConfirmCaption"), style) !=
           kAnswerCancel;
}

void ModelImporter::run(const std::string& argument)
{
    mode_ = argument == "addShell" ? Mode::AddShell : Mode::Replace;
    if (mode_ == Mode::AddShell && currentModel() == nullptr) {
        outputMessage("!" + message(L"Error.MeshNotFound"));
        return;
    }
    if (argument.empty() || mode_ == Mode::AddShell) {
        if (mode_ != Mode::AddShell && !confirmDiscard(0x40131))
            return;
        std::wstring path;
        if (selectFileByDialogEx(1, L"stl", L"", kOpenFilter, toWide(message(L"Information.OpenFileDialogCaption")),
                                 &path) != 1 ||
            path.empty())
            return;
        openOne(path);
        return;
    }
    if (argument.front() == '+') {
        if (!confirmDiscard(0x131))
            return;
        const std::shared_ptr<std::wstring> path = takeTextFromLockerBox(std::stoull(argument.substr(1)));
        if (!path) {
            std::printf("PolygonTest01: the box holds no path.\n");
            return;
        }
        openOne(*path);
        return;
    }
    if (argument.front() == '-') {
        if (displayDataHistory().current() != nullptr || modelHistory().current() != nullptr) {
            const int answer = showMessageBox(message(L"Warning.InputComfirmation"),
                                              message(L"Information.ConfirmCaption"), 0x40033);
            if (answer == kAnswerCancel)
                return;
            if (answer == kAnswerYes) {
                mode_ = Mode::Merge;
            } else if (answer == kAnswerNo && !confirmDiscard(0x40131)) {
                return;
            }
        }
        const std::shared_ptr<std::vector<std::wstring>> paths =
            takeTextListFromLockerBox(std::stoull(argument.substr(1)));
        if (!paths) {
            std::printf("PolygonTest01: the box holds no list of paths.\n");
            return;
        }
        readSeveral(*paths);
        return;
    }
    openOne(toWide(argument));
}

void ModelImporter::openOne(std::wstring path)
{
    // A bare file name is looked for in the program's folder.
    if (path.find(L'/') == std::wstring::npos) {
        const std::filesystem::path folder = Platform::programFolder();
        if (!folder.empty())
            path = toWide(folder.string()) + L"/" + path;
    }
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(narrowPath(path)), error)) {
        outputMessage("!" + message(L"Error.FileNotFound") + narrowPath(path));
        return;
    }
    if (path.find(L'?') != std::wstring::npos) {
        outputMessage("!" + message(L"Error.InvalidFileName1") + narrowPath(path));
        return;
    }
    if (!acceptedForOneFile(extensionOf(path))) {
        outputMessage("!" + message(L"Error.InvalidFileFormat"));
        return;
    }
    readOne(path);
}

int ModelImporter::readFile(const std::wstring& path, Ioxen::CDAOPolyHedronI*& model, bool& binary, void* sink)
{
    model = nullptr;
    binary = false;
    const std::wstring extension = extensionOf(path);
    if (extension == L"iges" || extension == L"igs") {
        // No IGES reader is part of the system yet: the file is not taken as
        // a mesh file.
        return Ioxen::eIoxenNotRecognised;
    }
    if (extension == L"glb") {
        // The GLB reader in its two steps; the sink is not passed to it.
        std::unique_ptr<Ioxen::DAOGLBFileReaderI> reader(Ioxen::DAOGLBFileReaderI::CreateGLBFileReader());
        if (!reader)
            return Ioxen::eIoxenStepFailed;
        const int read = reader->Read(path, nullptr);
        if (read < 0)
            return read;
        Facetta::PolyHedronI* mesh = nullptr;
        const int transfer = reader->Transfer(mesh, nullptr);
        if (transfer < 0)
            return transfer;
        model = Ioxen::CreateDAOPolyHedron(mesh);
        delete mesh;
        if (model == nullptr)
            return Ioxen::eIoxenNotCreated;
        return read;
    }
    return Ioxen::ImportFileDAOPolyHedron(model, path.c_str(), kReadOptions, nullptr,
                                          static_cast<StageProgressManagerI*>(sink), &binary);
}

void ModelImporter::readOne(const std::wstring& path)
{
    outputMessage(message(L"Information.Loading"));
    setCursorMode('A');
    Ioxen::CDAOPolyHedronI* result = nullptr;
    bool textureOk = true;
    {
        ScopeTimer timer("#Ioxen::ImportFileDAOPolyHedron");
        PreviewQueue unusedQueue;
        auto sink = std::make_unique<StageProgressManagerI>("dataIO", &unusedQueue);
        Facetta::setPolyProgressManager(sink.get());
        setAppThreadStatus("START");
        saveManagerStates();

        Ioxen::CDAOPolyHedronI* model = nullptr;
        bool binary = false;
        const int code = readFile(path, model, binary, sink.get());
        setAppThreadStatus("END");
        checkStopApp(true);

        bool failed = true;
        if (code == Ioxen::eIoxenCancelled) {
            outputMessage("?" + message(L"Warning.Abort"));
            checkStopApp(true);
        } else if (code == Ioxen::eIoxenSuccess) {
            if (model != nullptr && model->GetPolyHedron() != nullptr)
                failed = false;
            else
                outputMessage("!" + message(L"Error.ErrorCompletion"));
        } else if (code == Ioxen::eIoxenPartlyRead && model != nullptr && model->GetPolyHedron() != nullptr) {
            textureOk = false;
            keepThreeDimensionalPart(model);
            failed = false;
        } else if (code == Ioxen::eIoxenNotRecognised) {
            outputMessage("!" + message(L"Error.ErrorFileFormat"));
        } else {
            outputMessage("!" + message(L"Error.ErrorCompletion"));
        }
        if (!failed && !hasFaces(model)) {
            outputMessage("!" + message(L"Error.Failed_NoFace"));
            failed = true;
        }
        if (!failed && mode_ == Mode::AddShell) {
            result = addShell(model);
            model = nullptr;
            if (result == nullptr) {
                outputMessage("!" + message(L"Error.ErrorCompletion"));
                failed = true;
            } else {
                postEvent(kPluginName, "CheckUndoRedoMode");
            }
        } else if (!failed) {
            binaryOutputFlag = binary;
            resetHistories(1);
            setHistoryDeleter(modelHistory(), [](Ioxen::CDAOPolyHedronI* entry) { Ioxen::DeleteDAOPolyHedron(entry); });
            result = model;
            model = nullptr;
            currentModelPath = path;
            setFilename(path);
            postEvent(kPluginName, "CheckUndoRedoMode");
            postEvent(kPluginName, "!ErrorList.updateParam", "LOAD_MODEL");
        }
        if (failed) {
            releaseModel(model);
            restoreManagerStates();
        }
        Facetta::setPolyProgressManager(nullptr);
    }
    setCursorMode('P');
    if (result != nullptr)
        finish(result, false, textureOk);
}

Ioxen::CDAOPolyHedronI* ModelImporter::addShell(Ioxen::CDAOPolyHedronI* shell)
{
    // The current model stays as it is (it is a state of the history): every
    // change is made on copies.
    Ioxen::CDAOPolyHedronI* current = currentModel();
    Facetta::PolyHedronI* shellMesh = shell->GetPolyHedron();
    const Facetta::PolyHedronI* currentMesh = current->GetPolyHedron();
    if (currentMesh->isParameterized() && !shellMesh->isParameterized()) {
        Ioxen::CDAOPolyHedronI* base = Ioxen::CreateDAOPolyHedron(*current);
        const int status =
            base != nullptr ? base->GetPolyHedron()->mergePolyHedron(shellMesh, false, nullptr, 0.0) : -1;
        releaseModel(shell);
        if (status < 0)
            releaseModel(base);
        return base;
    }
    Ioxen::CDAOPolyHedronI* currentCopy = nullptr;
    bool ok = true;
    const bool shellHasGroups = shellMesh->isEnabledAttribute(kMaterialGroupAttribute);
    const bool currentHasGroups = currentMesh->isEnabledAttribute(kMaterialGroupAttribute);
    if (shellHasGroups && !currentHasGroups) {
        currentCopy = Ioxen::CreateDAOPolyHedron(*current);
        ok = currentCopy != nullptr && enableMaterialGroups(*currentCopy->GetPolyHedron(), false);
        if (ok)
            currentMesh = currentCopy->GetPolyHedron();
    } else if (currentHasGroups && !shellHasGroups) {
        ok = enableMaterialGroups(*shellMesh, true);
    }
    if (ok)
        ok = shellMesh->mergePolyHedron(currentMesh, false, nullptr, 0.0) >= 0;
    releaseModel(currentCopy);
    if (!ok)
        releaseModel(shell);
    return shell;
}

bool ModelImporter::mergeIntoCollected(Ioxen::CDAOPolyHedronI*& collected, Ioxen::CDAOPolyHedronI* model)
{
    Facetta::PolyHedronI* base = collected->GetPolyHedron();
    Facetta::PolyHedronI* added = model->GetPolyHedron();
    if (base->isParameterized() && !added->isParameterized()) {
        const bool ok = base->mergePolyHedron(added, false, nullptr, 0.0) >= 0;
        releaseModel(model);
        return ok;
    }
    bool ok = true;
    const bool addedHasGroups = added->isEnabledAttribute(kMaterialGroupAttribute);
    const bool baseHasGroups = base->isEnabledAttribute(kMaterialGroupAttribute);
    if (addedHasGroups && !baseHasGroups)
        ok = enableMaterialGroups(*base, false);
    else if (baseHasGroups && !addedHasGroups)
        ok = enableMaterialGroups(*added, true);
    if (ok)
        ok = added->mergePolyHedron(base, false, nullptr, 0.0) >= 0;
    if (!ok) {
        releaseModel(model);
        return false;
    }
    releaseModel(collected);
    collected = model;
    return true;
}

void ModelImporter::readSeveral(const std::vector<std::wstring>& paths)
{
    auto timer = std::make_unique<ScopeTimer>("#Ioxen::ImportFileDAOPolyHedron");
    setCursorMode('A');
    setAppThreadStatus("START");
    saveManagerStates();
    Ioxen::CDAOPolyHedronI* collected = nullptr;
    if (mode_ == Mode::Merge && currentModel() != nullptr)
        collected = Ioxen::CreateDAOPolyHedron(*currentModel());
    bool anyAccepted = false;
    bool someFileFailed = false;
    bool textureOk = true;
    // What a replace will set once it has a result; a list that fails or is
    // cancelled changes neither.
    std::wstring collectedPath = currentModelPath;
    bool collectedBinary = binaryOutputFlag;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::wstring& path = paths[i];
        if (!acceptedForSeveralFiles(extensionOf(path))) {
            someFileFailed = true;
            continue;
        }
        anyAccepted = true;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::path(narrowPath(path)), error) ||
            path.find(L'?') != std::wstring::npos) {
            someFileFailed = true;
            continue;
        }
        outputMessage(formatIntegers(message(L"Information.MultiFilesLoading"),
                                     {static_cast<long long>(i + 1), static_cast<long long>(paths.size())}));
        PreviewQueue unusedQueue;
        auto sink = std::make_unique<StageProgressManagerI>("dataIO", &unusedQueue);
        Facetta::setPolyProgressManager(sink.get());
        Ioxen::CDAOPolyHedronI* model = nullptr;
        bool binary = false;
        const int code = readFile(path, model, binary, sink.get());
        if (code == Ioxen::eIoxenCancelled) {
            outputMessage("?" + message(L"Warning.Abort"));
            restoreManagerStates();
            Facetta::setPolyProgressManager(nullptr);
            checkStopApp(true);
            sink.reset();
            releaseModel(model);
            releaseModel(collected);
            setAppThreadStatus("END");
            setCursorMode('P');
            return;
        }
        const bool read = (code == Ioxen::eIoxenSuccess || code == Ioxen::eIoxenPartlyRead) && model != nullptr &&
                          model->GetPolyHedron() != nullptr;
        if (code == Ioxen::eIoxenPartlyRead && read)
            textureOk = false;
        if (!read || !hasFaces(model)) {
            releaseModel(model);
            someFileFailed = true;
        } else if (collected == nullptr) {
            collected = model;
            collectedBinary = binary;
            collectedPath = path;
        } else if (mergeIntoCollected(collected, model)) {
            collectedBinary = binary;
            collectedPath = path;
        } else {
            std::printf("マージに失敗してる。\n");
            someFileFailed = true;
        }
        Facetta::setPolyProgressManager(nullptr);
    }
    setAppThreadStatus("END");
    checkStopApp(true);
    if (!anyAccepted) {
        outputMessage("!" + message(L"Error.InvalidFileFormat"));
        restoreManagerStates();
        releaseModel(collected);
        setCursorMode('P');
        return;
    }
    postEvent(kPluginName, "CheckUndoRedoMode");
    setCursorMode('P');
    timer.reset();
    if (collected != nullptr) {
        binaryOutputFlag = collectedBinary;
        currentModelPath = collectedPath;
        if (mode_ == Mode::Replace) {
            // Replaced only now that the list gave a model.
            resetHistories(1);
            setHistoryDeleter(modelHistory(), [](Ioxen::CDAOPolyHedronI* entry) { Ioxen::DeleteDAOPolyHedron(entry); });
            postEvent(kPluginName, "!ErrorList.updateParam", "LOAD_MODEL");
        }
    } else {
        restoreManagerStates();
    }
    finish(collected, someFileFailed, textureOk);
}

void ModelImporter::finish(Ioxen::CDAOPolyHedronI* result, bool someFileFailed, bool textureOk)
{
    setFilename(fileNameOf(currentModelPath));
    if (updateViewAndHistory(result, false, 16)) {
        postEventFrom(kImportSender, L"Glyphview", L"setView", L"I");
        postEventFrom(kImportSender, L"Glyphview", L"%setClipPlane", L"");
        outputMessage("done.");
    }
    if (someFileFailed) {
        outputMessage("?" + message(L"Warning.SomeFilesCannotRead"));
    } else if (!textureOk) {
        outputMessage("?" + message(L"APCommon.Warning.InvalidTextureImage"));
    } else if (Ioxen::CDAOPolyHedronI* current = currentModel(); current != nullptr && current->GetPolyHedron()) {
        Numerix::AABBT<double, 3> box;
        Facetta::PolyHedronOperator::getBoundaryBox(*current->GetPolyHedron(), box);
        outputMessage(formatDoubles(message(L"Information.CompleteSuccessfully"),
                                    {box.getMax()[0] - box.getMin()[0], box.getMax()[1] - box.getMin()[1],
                                     box.getMax()[2] - box.getMin()[2]}));
    }
    setExtraViewVolume(kWorkBenchOwner, std::vector<float>());
    postEventFrom(kImportSender, L"Panelhost", L"choreman", L"a" + currentModelPath);
    resetHistories(2);
}

} // namespace meshbench

int PolygonTest01(const char* argument, bool)
{
    meshbench::ModelImporter importer;
    importer.run(argument != nullptr ? argument : "");
    return 0;
}
