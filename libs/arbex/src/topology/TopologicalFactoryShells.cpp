// Factory functions of shells.

#include <arbex/TopologicalFactory.h>

#include <arbex/TplFaceI.h>

#include "topology/TplShell.h"

namespace Arbex {

TplShellI* TopologicalFactory::createTplShell(TopologicalManagerI& manager) {
    try {
        return new TplShell(manager);
    } catch (...) {
        return nullptr;
    }
}

TplShellI* TopologicalFactory::createTplShell(TopologicalManagerI& manager, int id) {
    try {
        return new TplShell(manager, id);
    } catch (...) {
        return nullptr;
    }
}

TplShellI* TopologicalFactory::createTplShell(TopologicalManagerI& manager, std::vector<TplFaceI*>& faces,
                                              const std::vector<EFaceSide>& sides) {
    if (faces.size() != sides.size()) return nullptr;
    try {
        auto* shell = new TplShell(manager);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (!faces[i]) continue;
            manager.addReference(faces[i]->getId(), shell->getId());
            shell->appendEntry(faces[i]->getId(), sides[i]);
        }
        return shell;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
