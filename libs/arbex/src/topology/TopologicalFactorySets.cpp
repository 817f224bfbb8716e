// Factory functions of general sets.

#include <arbex/TopologicalFactory.h>

#include "topology/TplGeneralSet.h"

namespace Arbex {

TplSetI* TopologicalFactory::createTplGeneralSet(TopologicalManagerI& manager) {
    try {
        return new TplGeneralSet(manager);
    } catch (...) {
        return nullptr;
    }
}

TplSetI* TopologicalFactory::createTplGeneralSet(TopologicalManagerI& manager, int id) {
    try {
        return new TplGeneralSet(manager, id);
    } catch (...) {
        return nullptr;
    }
}

TplSetI* TopologicalFactory::createTplGeneralSet(TopologicalManagerI& manager, std::vector<TplObjectI*>& members) {
    try {
        auto* set = new TplGeneralSet(manager);
        for (TplObjectI* member : members) {
            if (!member) continue;
            // The reference lets the member's notices reach the set.
            manager.addReference(member->getId(), set->getId());
            set->addObject(member->getId());
        }
        return set;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
