#pragma once

#include <ioxen/IoxenExport.h>

namespace Ioxen {

// A snapshot of one registry, for undo, redo and the cancelling of a command.
// Owned by whoever holds it; destroying it destroys the copies it holds.
class IOXEN_EXPORT CMementoI {
public:
    virtual ~CMementoI();
    // 1 for a material registry snapshot, 0 for an image registry snapshot.
    virtual int getMementoKind() const = 0;
};

} // namespace Ioxen
