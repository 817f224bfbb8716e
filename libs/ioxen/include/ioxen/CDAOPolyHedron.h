#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/IoxenExport.h>

namespace Chromat {
class MaterialManagerI;
}

namespace Ioxen {

// The one implementation of the model object.
class IOXEN_EXPORT CDAOPolyHedron : public CDAOPolyHedronI {
public:
    CDAOPolyHedron();
    // Takes the mesh over (may be null).
    explicit CDAOPolyHedron(Facetta::PolyHedronI* mesh);
    ~CDAOPolyHedron() override;
    CDAOPolyHedron(const CDAOPolyHedron&) = delete;
    CDAOPolyHedron& operator=(const CDAOPolyHedron&) = delete;

    bool GetIdent(IDENT& out) const override;
    int ReservedA() override;
    int CheckIdent() const override;
    int SetIdent(const IDENT& id) override;
    int ReservedB() override;
    int ExportFile(const wchar_t* options) override;
    int ExportFile(const wchar_t* path, const wchar_t* options) override;
    bool HasTexture() override;

    Facetta::PolyHedronI* GetPolyHedron(Facetta::PolyHedronI*& mesh) override;
    const Facetta::PolyHedronI* GetPolyHedron(const Facetta::PolyHedronI*& mesh) const override;
    const Facetta::PolyHedronI* GetPolyHedron() const override;
    Facetta::PolyHedronI* GetPolyHedron() override;
    void* ReservedC() override;
    const wchar_t* GetFilePath() const override;
    // The trees are made on first use and dropped once the mesh has been
    // edited since (seen at the next request): a pointer handed out before is
    // then no longer valid. For a mesh that does not count its edits the
    // tree stays as made.
    Facetta::BVHFaceI* GetBVHFace() override;
    Facetta::BVHPointI* GetBVHPoint() override;

    // Reads the file into this model by the lower-cased extension. The mesh
    // is replaced only by a complete read; the path is recorded and vertices
    // without faces are deleted only after 0.
    int ImportFile(const wchar_t* path, const wchar_t* options, Chromat::MaterialManagerI* materials,
                   std::unordered_set<int>* materialIds, ProgressManagerI* progress, bool* isBinary);

private:
    void deleteUnusedVertices();

    Facetta::PolyHedronI* m_mesh = nullptr;
    IDENT m_ident;
    std::wstring m_filePath;
    bool m_identSet = false;
    Facetta::BVHFaceI* m_faceTree = nullptr;
    Facetta::BVHPointI* m_pointTree = nullptr;
    // Edit counts of the mesh and of its points when the trees were made.
    std::optional<std::uint64_t> m_faceTreeEdits;
    std::optional<std::uint64_t> m_pointTreeEdits;
};

} // namespace Ioxen
