#pragma once

#include <ioxen/IoxenExport.h>

namespace Arbex {
class TopologicalManagerI;
}

namespace Ioxen {

// Makes the topological manager that file readers, writers and the topology
// library's callers create their entities in.
class IOXEN_EXPORT CDAOTemporaryManagerFactory {
public:
    // A new manager with the distance tolerance (coarse tolerance ten times
    // it), owned by the caller and deleted through its virtual destructor;
    // deleting it deletes every entity it holds. Null when the tolerance is
    // not greater than 0 or the manager cannot be allocated.
    static Arbex::TopologicalManagerI* CreateTemporaryTopologicalManager(double tolerance);
};

} // namespace Ioxen
