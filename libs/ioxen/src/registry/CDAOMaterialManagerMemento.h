#pragma once

#include <chromat/MtlObjectI.h>
#include <ioxen/CMementoI.h>

#include "registry/RegistrySnapshot.h"

namespace Ioxen {

class CDAOMaterialManagerMemento final : public CMementoI {
public:
    static constexpr int kKind = 1;
    int getMementoKind() const override { return kKind; }

    RegistrySnapshot<Chromat::MtlObjectI> snapshot;
};

} // namespace Ioxen
