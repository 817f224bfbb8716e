#pragma once

#include <memory>
#include <unordered_set>

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOI.h>
#include <ioxen/IoxenExport.h>

class ProgressManagerI;

namespace Facetta {
class BVHFaceI;
class BVHPointI;
class PolyShellI;
struct SubPolyS;
} // namespace Facetta

namespace Ioxen {

// The model the application holds: one mesh with the path of the file it came
// from, an optional identity and search trees built on first request. The
// model owns its mesh and trees; a tree once built is never rebuilt, so after
// changing the mesh do not rely on the cached trees.
class IOXEN_EXPORT CDAOPolyHedronI : public CDAOI {
public:
    // Four accessors of the one owned mesh (null when there is none).
    virtual Facetta::PolyHedronI* GetPolyHedron(Facetta::PolyHedronI*& mesh) = 0;
    virtual const Facetta::PolyHedronI* GetPolyHedron(const Facetta::PolyHedronI*& mesh) const = 0;
    // The one the copy functions read a const model through.
    virtual const Facetta::PolyHedronI* GetPolyHedron() const = 0;
    // The one commands use to reach the mesh they edit.
    virtual Facetta::PolyHedronI* GetPolyHedron() = 0;
    virtual void* ReservedC() = 0;
    // The imported file's path; an empty string when there is none.
    virtual const wchar_t* GetFilePath() const = 0;
    // Null without a mesh or when the tree cannot be built (tried again next time).
    virtual Facetta::BVHFaceI* GetBVHFace() = 0;
    virtual Facetta::BVHPointI* GetBVHPoint() = 0;
};

// Null when mesh is null; otherwise a model that takes the mesh over (mesh
// becomes null).
IOXEN_EXPORT CDAOPolyHedronI* CreateDAOPolyHedron(Facetta::PolyHedronI*& mesh);
// A model over the mesh (the pointer is left empty); a model without a mesh
// for an empty pointer; null when it cannot be made.
IOXEN_EXPORT CDAOPolyHedronI* CreateDAOPolyHedron(std::unique_ptr<Facetta::PolyHedronI> mesh);
// A model over a new mesh of the listed faces; null when it cannot be made.
IOXEN_EXPORT CDAOPolyHedronI* CreateDAOPolyHedron(const Facetta::SubPolyS& part);
// A model over a new mesh of the shell's faces; null when it cannot be made.
IOXEN_EXPORT CDAOPolyHedronI* CreateDAOPolyHedron(const Facetta::PolyShellI& shell);
// Deep copy of the mesh only: no path, no identity, no trees. Null when the
// source has no mesh or the copy cannot be made.
IOXEN_EXPORT CDAOPolyHedronI* CreateDAOPolyHedron(const CDAOPolyHedronI& source);
// A model over a UV-parameterised copy of the source's mesh; null when it
// cannot be made.
IOXEN_EXPORT CDAOPolyHedronI* CreateDAOParameterizedPolyHedron(const CDAOPolyHedronI& source);
// A model over a dense copy (effective faces renumbered from 0, vertices in
// order of first use); null when it cannot be made.
IOXEN_EXPORT CDAOPolyHedronI* CreateNonHomeomorphicDAOPolyHedron(const CDAOPolyHedronI& source);
// Always null: models are not kept in a table by identity.
IOXEN_EXPORT CDAOPolyHedronI* SelectDAOPolyHedron(const IDENT& id, const IDENT* parent);
// Destroys the model (when not null) and sets the pointer to null.
IOXEN_EXPORT void DeleteDAOPolyHedron(CDAOPolyHedronI*& model);

// Reads a mesh file into a new model chosen by the lower-cased extension.
// On 0 or 10 model receives the new model (its previous value is overwritten,
// not destroyed); on any other status model is set to null. A status of 0 or
// 10 always comes with a model holding a mesh. materialIds (cleared first),
// progress and isBinary may be null.
IOXEN_EXPORT int ImportFileDAOPolyHedron(CDAOPolyHedronI*& model, const wchar_t* path, const wchar_t* options,
                                         std::unordered_set<int>* materialIds, ProgressManagerI* progress,
                                         bool* isBinary);
// The same into a unique pointer, which is reset in every case: to the new
// model after 0 or 10, to empty otherwise.
IOXEN_EXPORT int ImportFileDAOPolyHedron(std::unique_ptr<CDAOPolyHedronI>& model, const wchar_t* path,
                                         const wchar_t* options, std::unordered_set<int>* materialIds,
                                         ProgressManagerI* progress, bool* isBinary);

} // namespace Ioxen
