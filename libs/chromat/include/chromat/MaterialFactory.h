#pragma once

#include <chromat/ChromatExport.h>

namespace Chromat {

class MaterialI;
class MaterialManagerI;

class CHROMAT_EXPORT MaterialFactory {
public:
    // A new general material registered with manager, which owns it from then
    // on; the caller keeps its id. Null when it cannot be made or registered.
    static MaterialI* createGeneralMaterial(MaterialManagerI& manager);
};

} // namespace Chromat
