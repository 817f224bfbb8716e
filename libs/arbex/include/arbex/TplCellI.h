#pragma once

#include <arbex/ECellType.h>
#include <arbex/TplObjectI.h>

namespace Arbex {

// A cell: vertices, points, edges, curves, surfaces, faces, point clouds and
// their variants.
class ARBEX_EXPORT TplCellI : public TplObjectI {
public:
    ~TplCellI() override;
    virtual ECellType getCellType() const = 0;
};

} // namespace Arbex
