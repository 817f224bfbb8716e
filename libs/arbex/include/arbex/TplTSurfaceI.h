#pragma once

#include <memory>

#include <arbex/TplCellI.h>

namespace Facetta {
class PolyHedronI;
}

namespace Arbex {

// A tessellated surface (cell type 18): a mesh registered as a cell. The
// entity owns its mesh and deletes it with itself.
class ARBEX_EXPORT TplTSurfaceI : public TplCellI {
public:
    ~TplTSurfaceI() override;

    // The owned mesh or null; callers must not delete it.
    virtual const Facetta::PolyHedronI* getPolyHedron() const = 0;
    virtual Facetta::PolyHedronI* getPolyHedron() = 0;
    // Unless noNotify the update notice first (a failure is returned and
    // nothing changes); then takes the mesh out of the holder (left empty;
    // an empty holder leaves the entity without mesh) and deletes the old one.
    virtual ETplReturn setPolyHedron(std::unique_ptr<Facetta::PolyHedronI>& mesh, bool noNotify) = 0;
    virtual ETplReturn setPolyHedron(std::unique_ptr<Facetta::PolyHedronI>&& mesh, bool noNotify) = 0;
};

} // namespace Arbex
