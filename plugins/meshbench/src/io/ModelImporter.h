#pragma once

// Opening model files: the event function PolygonTest01 and what it needs.
// Every road into it (the load and add-shell commands, the command line, the
// recent-file list, dropped files) arrives on the loop thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ioxen {
class CDAOPolyHedronI;
}

class CommandConfig;

namespace meshbench {

// The text or list deposited under the box id, taken out once; null when the
// box is missing or holds something else.
std::shared_ptr<std::wstring> takeTextFromLockerBox(std::uint64_t boxId);
std::shared_ptr<std::vector<std::wstring>> takeTextListFromLockerBox(std::uint64_t boxId);

// One import request.
class ModelImporter {
public:
    ModelImporter();
    ~ModelImporter();
    ModelImporter(const ModelImporter&) = delete;
    ModelImporter& operator=(const ModelImporter&) = delete;

    void run(const std::string& argument);

    // The lower-cased text after the last "." of the path's file name.
    static std::wstring extensionOf(const std::wstring& path);
    static bool acceptedForOneFile(const std::wstring& extension);
    static bool acceptedForSeveralFiles(const std::wstring& extension);
    // The file name part (after the last "/").
    static std::wstring fileNameOf(const std::wstring& path);

private:
    enum class Mode { Replace, AddShell, Merge };

    std::string message(const wchar_t* key);
    bool confirmDiscard(int style);
    void openOne(std::wstring path);
    void readOne(const std::wstring& path);
    void readSeveral(const std::vector<std::wstring>& paths);
    // Reads one file into a new model; the status of the read.
    int readFile(const std::wstring& path, Ioxen::CDAOPolyHedronI*& model, bool& binary, void* sink);
    // The add-shell merge on a copy of the current model; null on failure.
    Ioxen::CDAOPolyHedronI* addShell(Ioxen::CDAOPolyHedronI* shell);
    // Merges model into the collected model of a list; false when it failed
    // (the collected model then stays as it was and model is released).
    bool mergeIntoCollected(Ioxen::CDAOPolyHedronI*& collected, Ioxen::CDAOPolyHedronI* model);
    void finish(Ioxen::CDAOPolyHedronI* result, bool someFileFailed, bool textureOk);

    std::unique_ptr<CommandConfig> texts_;
    Mode mode_ = Mode::Replace;
};

} // namespace meshbench

extern "C" __attribute__((visibility("default"))) int PolygonTest01(const char* argument, bool pending);
