// The whole application from the test stage under a virtual screen: a model
// named on the command line is opened, then a replay file exports it through
// the export command and closes the window. The written file is read back
// with an independent reader.

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "StagedAppRun.h"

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

// The same box as a VRML 2.0 shape with one diffuse colour.
std::string cubeVrml()
{
    return "#VRML V2.0 utf8\n"
           "Shape {\n"
           "\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\tdiffuseColor 0.8 0.2 0.1\n\t\t}\n\t}\n"
           "\tgeometry IndexedFaceSet{\n"
           "\t\tcoord Coordinate {\n\t\t\tpoint [\n"
           "0 0 0,2 0 0,2 1 0,0 1 0,0 0 4,2 0 4,2 1 4,0 1 4\n"
           "\t\t\t]\n\t\t}\n"
           "\t\tcoordIndex[\n"
           "0,2,1,-1,0,3,2,-1,4,5,6,-1,4,6,7,-1,0,1,5,-1,0,5,4,-1,"
           "1,2,6,-1,1,6,5,-1,2,3,7,-1,2,7,6,-1,3,0,4,-1,3,4,7,-1\n"
           "\t\t]\n\t}\n"
           "}\n";
}

// Starts the application on a model file (written into the scratch folder)
// with a replay file that exports it to the named file there.
TrivantaTest::ChildRun runApplication(const TrivantaTest::ScratchFolder& scratch, const std::string& modelName,
                                      const std::string& modelText, const std::string& exportName)
{
    const fs::path model = scratch / modelName;
    std::ofstream(model) << modelText;
    const fs::path exported = scratch / exportName;
    const fs::path replay = scratch / "replay.txt";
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
    const std::vector<std::string> environment =
        TrivantaTest::environmentWith({{"XDG_CONFIG_HOME", (scratch / "config").string()},
                                       {"XDG_DATA_HOME", (scratch / "data").string()},
                                       {"XDG_CACHE_HOME", (scratch / "cache").string()},
                                       {"TRIVANTA_TEST_HOOK", "1"}},
                                      {"STAGE.KELDANE"});
    return TrivantaTest::runChild(std::string(MESHBENCH_APP_STAGE) + "/bin/Trivanta",
                                  {model.string(), "/playlog:" + replay.string()}, environment,
                                  scratch / "stdout.txt");
}

// Opens a model (STL, VRML) from the command line, exports it through the
// replay and reads the exported file back with assimp: the box's faces and
// far corner.
TEST(MeshbenchAppTest, OpensTheModelNamedOnTheCommandLineAndExportsIt)
{
    const struct {
        const char* model;
        std::string text;
        const char* exported;
    } cases[] = {{"cube.stl", cubeStl(), "cube_out.obj"}, {"cube.wrl", cubeVrml(), "cube_out.obj"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const TrivantaTest::ScratchFolder scratch("trivanta-meshbench-app-");
        const TrivantaTest::ChildRun run = runApplication(scratch, c.model, c.text, c.exported);
        SCOPED_TRACE(run.output);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.output.find("AUTOUSER faces=12"), std::string::npos);
        EXPECT_NE(run.output.find("#undo buffer size = "), std::string::npos);

        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile((scratch / c.exported).string(), aiProcess_Triangulate);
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
    }
}

} // namespace
