#include "TestSupport.h"

#include "history/ModelHistory.h"
#include "io/ModelImporter.h"

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

namespace testsupport {

bool openModel(const std::string& path)
{
    PolygonTest01(path.c_str(), false);
    std::lock_guard<std::mutex> lock(fake::world().mutex);
    fake::world().queue.clear();
    return meshbench::currentModel() != nullptr;
}

int currentFaces()
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    return model != nullptr && model->GetPolyHedron() != nullptr ? model->GetPolyHedron()->getNumberOfFaces() : -1;
}

int historySize()
{
    return meshbench::modelHistory().size();
}

int historyIndex()
{
    return meshbench::modelHistory().index;
}

} // namespace testsupport
