#include <ioxen/CDAOPolyHedron.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <new>
#include <vector>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloud.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/LoggerI.h>

#include "model/FormatDispatch.h"

namespace Ioxen {

namespace {

constexpr int kTreeLeafSize = 1000;
constexpr int kTreeDepthLimit = 20;
constexpr int kTreeBuildMode = 0;

// A to Z only, as the file names are compared.
std::wstring lowerExtension(const wchar_t* path) {
    std::wstring extension = getExtendCord(path);
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return extension;
}

// Edit count of the library's own meshes (a UV-parameterised mesh by its 3D
// side); none for a mesh that does not count its edits.
std::optional<std::uint64_t> meshEdits(const Facetta::PolyHedronI* mesh) {
    if (const auto* uv = dynamic_cast<const Facetta::ParameterizedPolyHedronI*>(mesh)) mesh = uv->get3DPolyHedron();
    if (const auto* own = dynamic_cast<const Facetta::PolyHedron*>(mesh)) return own->getEditCount();
    return std::nullopt;
}

std::optional<std::uint64_t> cloudEdits(const Facetta::PointCloudI* cloud) {
    if (const auto* own = dynamic_cast<const Facetta::PointCloud*>(cloud)) return own->getEditCount();
    return std::nullopt;
}

// A tree made for another state of what it was built over is dropped.
template <typename Tree>
void dropIfEdited(Tree*& tree, const std::optional<std::uint64_t>& madeAt, const std::optional<std::uint64_t>& now) {
    if (tree && madeAt && now && *madeAt != *now) {
        delete tree;
        tree = nullptr;
    }
}

} // namespace

CDAOI::~CDAOI() = default;

CDAOPolyHedron::CDAOPolyHedron() = default;

CDAOPolyHedron::CDAOPolyHedron(Facetta::PolyHedronI* mesh) : m_mesh(mesh) {}

CDAOPolyHedron::~CDAOPolyHedron() {
    delete m_pointTree;
    delete m_faceTree;
    m_filePath.clear();
    delete m_mesh;
}

bool CDAOPolyHedron::GetIdent(IDENT& out) const {
    if (!m_identSet) return false;
    out = m_ident;
    return true;
}

int CDAOPolyHedron::ReservedA() { return 0; }

int CDAOPolyHedron::CheckIdent() const { return m_identSet ? eIoxenSuccess : eIoxenMissingInput; }

int CDAOPolyHedron::SetIdent(const IDENT& id) {
    m_ident = id;
    m_identSet = true;
    return eIoxenSuccess;
}

int CDAOPolyHedron::ReservedB() { return 0; }

int CDAOPolyHedron::ExportFile(const wchar_t* options) { return ExportFile(m_filePath.c_str(), options); }

int CDAOPolyHedron::ExportFile(const wchar_t* path, const wchar_t* options) {
    if (!m_mesh) return eIoxenMissingInput;
    if (!path || !*path) return eIoxenEmptyPath;
    const std::wstring extension = lowerExtension(path);
    if (extension.empty()) return eIoxenNoExtension;
    const MeshExportFormat* format = findExportFormat(extension);
    if (!format) return eIoxenUnsupportedExtension;
    try {
        return format->write(*m_mesh, path, options, &CDAOMaterialManagerI::getDAOMaterialManager());
    } catch (const std::bad_alloc&) {
        return eIoxenNotCreated;
    } catch (const std::exception& e) {
        GetLogger().printLine(6, L"CDAOPolyHedron::ExportFile. !! %hs !!", e.what());
        return eIoxenStepFailed;
    }
}

bool CDAOPolyHedron::HasTexture() {
    if (!m_mesh) return false;
    return hasTexturedMaterials(*m_mesh, CDAOMaterialManagerI::getDAOMaterialManager());
}

Facetta::PolyHedronI* CDAOPolyHedron::GetPolyHedron(Facetta::PolyHedronI*& mesh) {
    mesh = m_mesh;
    return m_mesh;
}

const Facetta::PolyHedronI* CDAOPolyHedron::GetPolyHedron(const Facetta::PolyHedronI*& mesh) const {
    mesh = m_mesh;
    return m_mesh;
}

const Facetta::PolyHedronI* CDAOPolyHedron::GetPolyHedron() const { return m_mesh; }

Facetta::PolyHedronI* CDAOPolyHedron::GetPolyHedron() { return m_mesh; }

void* CDAOPolyHedron::ReservedC() { return nullptr; }

const wchar_t* CDAOPolyHedron::GetFilePath() const { return m_filePath.c_str(); }

Facetta::BVHFaceI* CDAOPolyHedron::GetBVHFace() {
    const std::optional<std::uint64_t> edits = meshEdits(m_mesh);
    dropIfEdited(m_faceTree, m_faceTreeEdits, edits);
    if (m_faceTree) return m_faceTree;
    if (!m_mesh) return nullptr;
    std::unique_ptr<Facetta::BVHFaceI> tree;
    try {
        tree.reset(Facetta::BVHFactory::createBVHFace(m_mesh));
        if (!tree || tree->create(kTreeLeafSize, kTreeDepthLimit, kTreeBuildMode) < 0) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    m_faceTree = tree.release();
    m_faceTreeEdits = edits;
    return m_faceTree;
}

Facetta::BVHPointI* CDAOPolyHedron::GetBVHPoint() {
    const std::optional<std::uint64_t> edits = m_mesh ? cloudEdits(m_mesh->getPointCloudI()) : std::nullopt;
    dropIfEdited(m_pointTree, m_pointTreeEdits, edits);
    if (m_pointTree) return m_pointTree;
    if (!m_mesh) return nullptr;
    std::unique_ptr<Facetta::BVHPointI> tree;
    try {
        tree.reset(Facetta::BVHFactory::createBVHPoint(m_mesh->getPointCloudI()));
        if (!tree || tree->create(kTreeLeafSize, kTreeDepthLimit, kTreeBuildMode) < 0) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    m_pointTree = tree.release();
    m_pointTreeEdits = edits;
    return m_pointTree;
}

int CDAOPolyHedron::ImportFile(const wchar_t* path, const wchar_t* options, Chromat::MaterialManagerI* materials,
                               std::unordered_set<int>* materialIds, ProgressManagerI* progress, bool* isBinary) {
    if (!path || !*path) return eIoxenEmptyPath;
    if (materialIds) materialIds->clear();
    const std::wstring extension = lowerExtension(path);
    if (extension.empty()) return eIoxenNoExtension;
    const MeshImportFormat* format = findImportFormat(extension);
    if (!format) return eIoxenUnsupportedExtension;

    MeshImportRequest request;
    request.path = path;
    request.options = options;
    request.materials = materials;
    request.materialIds = materialIds;
    request.progress = progress;
    request.isBinary = isBinary;
    Facetta::PolyHedronI* const before = m_mesh;
    int status = eIoxenSuccess;
    try {
        status = format->read(m_mesh, request);
    } catch (const Facetta::PolyDemandedCancel&) {
        throw;
    } catch (const std::bad_alloc&) {
        status = eIoxenNotCreated;
    } catch (const std::exception& e) {
        GetLogger().printLine(6, L"CDAOPolyHedron::ImportFile. !! %hs !!", e.what());
        status = eIoxenStepFailed;
    }
    const bool replaced = m_mesh && m_mesh != before;
    // Callers test < 0: a success or remark must come with a new mesh, and
    // any other positive status (the data ended early; the reader built
    // nothing) must not look like success.
    if (status == eIoxenSuccess || status == eIoxenPartlyRead) {
        if (!replaced) return eIoxenNotCreated;
    } else if (status > 0) {
        return eIoxenNotRecognised;
    }
    if (replaced) {
        // Trees of the replaced mesh are gone with it.
        delete m_pointTree;
        m_pointTree = nullptr;
        delete m_faceTree;
        m_faceTree = nullptr;
    }
    if (status != eIoxenSuccess) return status;

    if (isBinary && !format->setsBinaryFlag) *isBinary = false;
    m_filePath = path;
    deleteUnusedVertices();
    return eIoxenSuccess;
}

void CDAOPolyHedron::deleteUnusedVertices() {
    if (!m_mesh) return;
    Facetta::PointCloudI* cloud = m_mesh->getPointCloudI();
    if (!cloud) return;
    std::vector<std::int32_t> unused;
    const std::int32_t slots = cloud->getNumberOfPointSlots();
    for (std::int32_t i = 0; i < slots; ++i)
        if (cloud->isEffectivePoint(i) && m_mesh->isIsolatedVertex(i)) unused.push_back(i);
    for (std::int32_t id : unused) cloud->deletePoint(id, false);
}

} // namespace Ioxen
