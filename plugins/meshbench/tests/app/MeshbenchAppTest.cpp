// The whole application from the test stage under a virtual screen: a model
// named on the command line is opened, then a replay file exports it through
// the export command and closes the window. The written file is read back
// with an independent reader.

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string cubeStl()
{
    const double v[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 4}, {2, 0, 4}, {2, 1, 4}, {0, 1, 4}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::ostringstream out;
    out << "solid cube\n";
    for (const auto& face : f) {
        out << "facet normal 0 0 0\nouter loop\n";
        for (const int i : face)
            out << "vertex " << v[i][0] << " " << v[i][1] << " " << v[i][2] << "\n";
        out << "endloop\nendfacet\n";
    }
    out << "endsolid cube\n";
    return out.str();
}

struct AppRun {
    int status = -1000;
    std::string output;
    fs::path scratch;
};

AppRun runApplication()
{
    AppRun run;
    run.scratch = fs::temp_directory_path() / ("trivanta-meshbench-app-" + std::to_string(::getpid()));
    fs::remove_all(run.scratch);
    fs::create_directories(run.scratch);
    const fs::path model = run.scratch / "cube.stl";
    std::ofstream(model) << cubeStl();
    const fs::path exported = run.scratch / "cube_out.obj";
    const fs::path replay = run.scratch / "replay.txt";
    {
        std::ofstream out(replay);
        out << "#L#\tPanelhost.test\tAutouser\treport\t\t\n";
        out << "#L#\tPanelhost.test\tAutouser\tanswerNextDialog\t" << exported.string() << "\t\n";
        out << "#L#\tPanelhost.test\tMeshbench\tExport.exec\t\t\n";
        // The resident error list is deleted before the window closes: the
        // plug-in core releases named command objects only after it has
        // freed its queue's signal, and their destructors still post.
        out << "#L#\tPanelhost.test\tMeshbench\t!ErrorList.delete\t\t\n";
        out << "#L#\tPanelhost.test\tAutouser\tcloseWindow\t\t\n";
    }

    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    environment.erase("STAGE.KELDANE");
    environment["XDG_CONFIG_HOME"] = (run.scratch / "config").string();
    environment["XDG_DATA_HOME"] = (run.scratch / "data").string();
    environment["XDG_CACHE_HOME"] = (run.scratch / "cache").string();
    environment["TRIVANTA_TEST_HOOK"] = "1";
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment)
        envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : envText)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string program = std::string(MESHBENCH_APP_STAGE) + "/bin/Trivanta";
    std::string modelArgument = model.string();
    std::string replayArgument = "/playlog:" + replay.string();
    char* argv[] = {program.data(), modelArgument.data(), replayArgument.data(), nullptr};
    const fs::path output = run.scratch / "stdout.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(output);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

TEST(MeshbenchAppTest, OpensTheModelNamedOnTheCommandLineAndExportsIt)
{
    const AppRun run = runApplication();
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("AUTOUSER faces=12"), std::string::npos);
    EXPECT_NE(run.output.find("#undo buffer size = "), std::string::npos);

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile((run.scratch / "cube_out.obj").string(), aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr);
    unsigned faces = 0;
    aiVector3D high(-1e30f, -1e30f, -1e30f);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        faces += scene->mMeshes[m]->mNumFaces;
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v)
            for (int k = 0; k < 3; ++k)
                high[k] = std::max(high[k], scene->mMeshes[m]->mVertices[v][k]);
    }
    EXPECT_EQ(faces, 12u);
    EXPECT_FLOAT_EQ(high.x, 2.0f);
    EXPECT_FLOAT_EQ(high.y, 1.0f);
    EXPECT_FLOAT_EQ(high.z, 4.0f);
    fs::remove_all(run.scratch);
}

} // namespace
