#pragma once

// What the workbench's whole-application tests share: the replay file that
// drives the staged application, the run itself with the settings folders
// in the scratch folder, and exported meshes read back with assimp.

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "StagedAppRun.h"

namespace MeshbenchApp {

namespace fs = std::filesystem;

struct ReplayLine {
    std::string target;
    std::string command;
    std::string argument;
};

// The lines answering the next file dialog with the path and exporting there.
inline std::vector<ReplayLine> exportTo(const fs::path& path)
{
    return {{"Autouser", "answerNextDialog", path.string()}, {"Meshbench", "Export.exec", ""}};
}

inline void append(std::vector<ReplayLine>& lines, const std::vector<ReplayLine>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// Writes the replay file into the scratch folder; with close, the resident
// error list is deleted and the window closed after the lines.
inline fs::path writeReplay(const TrivantaTest::ScratchFolder& scratch, const std::vector<ReplayLine>& lines,
                            bool close = true)
{
    const fs::path replay = scratch / "replay.txt";
    std::ofstream out(replay);
    for (const ReplayLine& line : lines)
        out << "#L#\tPanelhost.test\t" << line.target << "\t" << line.command << "\t" << line.argument << "\t\n";
    if (close) {
        // The resident error list goes before the window closes.
        out << "#L#\tPanelhost.test\tMeshbench\t!ErrorList.delete\t\t\n";
        out << "#L#\tPanelhost.test\tAutouser\tcloseWindow\t\t\n";
    }
    return replay;
}

inline fs::path stagedProgram() { return fs::path(MESHBENCH_APP_STAGE) / "bin" / "Trivanta"; }

// Runs the program on the model (as named on its command line) with the
// replay file, its settings, data and cache folders in the scratch folder
// and the stage's own settings folder out of sight. workingFolder, when
// given, is its current folder.
inline TrivantaTest::ChildRun runWithReplay(const TrivantaTest::ScratchFolder& scratch, const std::string& model,
                                            const fs::path& replay, const fs::path& program = stagedProgram(),
                                            const fs::path& workingFolder = {})
{
    const std::vector<std::string> environment =
        TrivantaTest::environmentWith({{"XDG_CONFIG_HOME", (scratch / "config").string()},
                                       {"XDG_DATA_HOME", (scratch / "data").string()},
                                       {"XDG_CACHE_HOME", (scratch / "cache").string()},
                                       {"TRIVANTA_TEST_HOOK", "1"}},
                                      {"STAGE.KELDANE"});
    return TrivantaTest::runChild(program.string(), {model, "/playlog:" + replay.string()}, environment,
                                  scratch / "stdout.txt", workingFolder);
}

// The replay of the lines (closed as by writeReplay) run on the model.
inline TrivantaTest::ChildRun runReplay(const TrivantaTest::ScratchFolder& scratch, const fs::path& model,
                                        const std::vector<ReplayLine>& lines)
{
    return runWithReplay(scratch, model.string(), writeReplay(scratch, lines));
}

// An exported mesh as assimp reads it (triangulated), with corners at equal
// positions joined: STL repeats the corners of every facet.
struct WeldedMesh {
    bool read = false;
    std::vector<aiVector3D> corners;
    std::vector<std::vector<unsigned>> faces;
};

inline WeldedMesh readWelded(const fs::path& path)
{
    WeldedMesh result;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), aiProcess_Triangulate);
    if (scene == nullptr)
        return result;
    result.read = true;
    std::map<std::array<float, 3>, unsigned> corner;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        std::vector<unsigned> id(mesh->mNumVertices);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D& p = mesh->mVertices[v];
            const auto [at, added] =
                corner.emplace(std::array<float, 3>{p.x, p.y, p.z}, static_cast<unsigned>(corner.size()));
            if (added)
                result.corners.push_back(p);
            id[v] = at->second;
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            std::vector<unsigned> face;
            for (unsigned k = 0; k < mesh->mFaces[f].mNumIndices; ++k)
                face.push_back(id[mesh->mFaces[f].mIndices[k]]);
            result.faces.push_back(std::move(face));
        }
    }
    return result;
}

// Edges used by one face only.
inline unsigned openEdgeCount(const WeldedMesh& mesh)
{
    std::map<std::pair<unsigned, unsigned>, int> uses;
    for (const auto& face : mesh.faces)
        for (std::size_t k = 0; k < face.size(); ++k) {
            const unsigned a = face[k];
            const unsigned b = face[(k + 1) % face.size()];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    unsigned open = 0;
    for (const auto& [edge, count] : uses)
        open += count == 1 ? 1 : 0;
    return open;
}

} // namespace MeshbenchApp
