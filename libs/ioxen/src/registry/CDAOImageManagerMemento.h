#pragma once

#include <ioxen/CMementoI.h>
#include <pixelry/ImgObjectI.h>

#include "registry/RegistrySnapshot.h"

namespace Ioxen {

// Saved copies hold no path: going back leaves the paths of the entries alone.
class CDAOImageManagerMemento final : public CMementoI {
public:
    static constexpr int kKind = 0;
    int getMementoKind() const override { return kKind; }

    RegistrySnapshot<Pixelry::ImgObjectI> snapshot;
};

} // namespace Ioxen
