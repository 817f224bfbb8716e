// The exported functions that make, copy, import and release models.
#include <ioxen/CDAOPolyHedron.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <new>

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/EIoxenReturn.h>

namespace Ioxen {

namespace {

// Wraps a new mesh in a model; null (and the mesh released) when there is
// no mesh or no model can be made.
CDAOPolyHedronI* adopt(Facetta::PolyHedronI* mesh) {
    if (!mesh) return nullptr;
    CDAOPolyHedronI* model = new (std::nothrow) CDAOPolyHedron(mesh);
    if (!model) delete mesh;
    return model;
}

} // namespace

CDAOPolyHedronI* CreateDAOPolyHedron(Facetta::PolyHedronI*& mesh) {
    if (!mesh) return nullptr;
    CDAOPolyHedronI* model = new (std::nothrow) CDAOPolyHedron(mesh);
    if (model) mesh = nullptr;
    return model;
}

CDAOPolyHedronI* CreateDAOPolyHedron(std::unique_ptr<Facetta::PolyHedronI> mesh) {
    try {
        auto model = std::make_unique<CDAOPolyHedron>(mesh.get());
        mesh.release();
        return model.release();
    } catch (...) {
        return nullptr;
    }
}

CDAOPolyHedronI* CreateDAOPolyHedron(const Facetta::SubPolyS& part) {
    return adopt(Facetta::PolyHedronFactory::createPolyHedron(part, nullptr, true));
}

CDAOPolyHedronI* CreateDAOPolyHedron(const Facetta::PolyShellI& shell) {
    return adopt(Facetta::PolyHedronFactory::createPolyHedron(shell, nullptr, true));
}

CDAOPolyHedronI* CreateDAOPolyHedron(const CDAOPolyHedronI& source) {
    const Facetta::PolyHedronI* mesh = source.GetPolyHedron();
    if (!mesh) return nullptr;
    return adopt(Facetta::PolyHedronFactory::createPolyHedron(*mesh, true));
}

CDAOPolyHedronI* CreateDAOParameterizedPolyHedron(const CDAOPolyHedronI& source) {
    const Facetta::PolyHedronI* mesh = source.GetPolyHedron();
    if (!mesh) return nullptr;
    return adopt(Facetta::PolyHedronFactory::createParameterizedPolyHedron(*mesh, true));
}

CDAOPolyHedronI* CreateNonHomeomorphicDAOPolyHedron(const CDAOPolyHedronI& source) {
    const Facetta::PolyHedronI* mesh = source.GetPolyHedron();
    if (!mesh) return nullptr;
    return adopt(Facetta::PolyHedronFactory::createNonHomeomorphicPolyHedron(*mesh, nullptr, true));
}

CDAOPolyHedronI* SelectDAOPolyHedron(const IDENT& /*id*/, const IDENT* /*parent*/) { return nullptr; }

void DeleteDAOPolyHedron(CDAOPolyHedronI*& model) {
    delete model;
    model = nullptr;
}

int ImportFileDAOPolyHedron(CDAOPolyHedronI*& model, const wchar_t* path, const wchar_t* options,
                            std::unordered_set<int>* materialIds, ProgressManagerI* progress, bool* isBinary) {
    std::unique_ptr<CDAOPolyHedron> fresh(new (std::nothrow) CDAOPolyHedron());
    if (!fresh) {
        model = nullptr;
        return eIoxenNotCreated;
    }
    const int status = fresh->ImportFile(path, options, &CDAOMaterialManagerI::getDAOMaterialManager(),
                                         materialIds, progress, isBinary);
    if (status != eIoxenSuccess && status != eIoxenPartlyRead) {
        model = nullptr;
        return status;
    }
    model = fresh.release();
    return status;
}

int ImportFileDAOPolyHedron(std::unique_ptr<CDAOPolyHedronI>& model, const wchar_t* path, const wchar_t* options,
                            std::unordered_set<int>* materialIds, ProgressManagerI* progress, bool* isBinary) {
    model.reset();
    CDAOPolyHedronI* made = nullptr;
    const int status = ImportFileDAOPolyHedron(made, path, options, materialIds, progress, isBinary);
    model.reset(made);
    return status;
}

} // namespace Ioxen
