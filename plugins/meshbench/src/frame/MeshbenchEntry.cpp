// The plug-in entry, the current-model accessors and the test functions
// that events can call by name.

#include "frame/CommandLine.h"
#include "frame/CursorScope.h"
#include "frame/PluginContext.h"
#include "frame/TextConversion.h"
#include "history/ModelHistory.h"

#include <basekit/DisplayMutex.h>
#include <basekit/LockerBox.h>
#include <glyphport/Glyphport.h>
#include <glyphport/ShapeList.h>
#include <modport/PluginContract.h>
#include <panelport/Panelport.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#define MESHBENCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace Ioxen {
class CDAOPolyHedronI;
}

// Exported class without data; its assignments do nothing.
class __attribute__((visibility("default"))) CMeshbench {
public:
    CMeshbench& operator=(const CMeshbench&);
    CMeshbench& operator=(CMeshbench&&) noexcept;
};

CMeshbench& CMeshbench::operator=(const CMeshbench&)
{
    return *this;
}

CMeshbench& CMeshbench::operator=(CMeshbench&&) noexcept
{
    return *this;
}

namespace meshbench {

// Hands the model named on the command line to the import through a box.
void postStartupModel(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + argument;
    std::printf("arg=%s\n", line.c_str());
    std::error_code error;
    const std::string path = startupModelArgument(arguments, std::filesystem::current_path(error).string());
    if (path.empty())
        return;
    const std::uint64_t boxId = getNewLockerBox();
    putInLockerBox(boxId, std::make_shared<std::wstring>(toWide(path)));
    postEvent(kPluginName, "%PolygonTest01", "+" + std::to_string(boxId));
}

} // namespace meshbench

MESHBENCH_EXPORT PluginInterface* createAndInitialize(EventHandler* handler)
{
    meshbench::setEventHandler(handler);
    auto* plugin = new PluginInterface();
    meshbench::postStartupModel(meshbench::processArguments());
    return plugin;
}

MESHBENCH_EXPORT Ioxen::CDAOPolyHedronI* getPolygonObject()
{
    Ioxen::CDAOPolyHedronI*& current = meshbench::currentModel();
    if (current == nullptr)
        current = meshbench::modelHistory().current();
    return current;
}

MESHBENCH_EXPORT Ioxen::CDAOPolyHedronI* setPolygonObject(Ioxen::CDAOPolyHedronI* model)
{
    Ioxen::CDAOPolyHedronI*& current = meshbench::currentModel();
    if (model == nullptr || model == current)
        return current;
    current = meshbench::modelHistory().current();
    return current;
}

MESHBENCH_EXPORT int PolygonTest110(const char* argument, bool)
{
    CursorScope cursor('A');
    outputMessage(std::string("エラーをクリックのテスト ") + argument);
    return 0;
}

MESHBENCH_EXPORT int DisplayCircle(const char* argument, bool)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::sscanf(argument, "%lf,%lf,%lf", &x, &y, &z);
    {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        std::vector<stagefw::display::Shape>& list = stagefw::display::getTemporaryShapeList("DisplayTest", 0, 0);
        list.clear();
        stagefw::display::addNewShape(list).setMarker(3, stagefw::display::Color(0, 0, 200, 255), x, y, z);
    }
    meshbench::postEvent("Glyphview", "draw");
    return 0;
}

MESHBENCH_EXPORT int DisplayTriangle(const char*, bool pending)
{
    if (!pending) {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        stagefw::display::getTemporaryShapeList("DisplayTriangle", 0, 0);
    }
    return 0;
}

MESHBENCH_EXPORT int DisplayMessage(const char* argument, bool pending)
{
    if (!pending)
        outputMessage(argument);
    return 0;
}
