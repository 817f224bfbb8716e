#pragma once

#include <ioxen/IoxenExport.h>
#include <ioxen/RemeshingMeshT.h>

namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Converts between a mesh and the remeshing library's mesh_t, and carries
// vertex colours (point attribute 10001) from one mesh to another; faces
// coloured by their vertices get -10000 in face attribute 10002.
class IOXEN_EXPORT DAOMeshTAdapter {
public:
    DAOMeshTAdapter() = default;
    DAOMeshTAdapter(const DAOMeshTAdapter&) = default;
    DAOMeshTAdapter& operator=(const DAOMeshTAdapter&) { return *this; }
    DAOMeshTAdapter& operator=(DAOMeshTAdapter&&) noexcept { return *this; }

    // A new mesh from the records: 0; -102 no vertex or no face; -7 a key
    // repeated or a face naming an unknown key; -98 no mesh made; -50 an
    // attribute failed (the mesh is handed out all the same). On -102, -7 and
    // -98 the caller's pointer is untouched; the mesh it held before a
    // success is the caller's to delete.
    static int ImportMeshT(const OrbaneRemeshing::mesh_t& source, Facetta::PolyHedronI*& mesh, bool hasColours);
    // Fills target (emptied first) with the vertices used by faces, keyed by
    // id + 1, and one record per face (a quadrangle gives two). 0; -102 no
    // face; -50 a vertex colour cannot be read.
    static int ExportMeshT(const Facetta::PolyHedronI& mesh, OrbaneRemeshing::mesh_t& target);
    // Gives every used vertex of destination the colour of the nearest source
    // vertex within 0.2 model units. 0; -102 the source has no vertex colours;
    // -98 no point tree; -50 an attribute or the tree failed.
    static int reColorVertices(const Facetta::PolyHedronI& source, Facetta::PolyHedronI& destination);
    // Writes the records to the process log.
    static void dump(const OrbaneRemeshing::mesh_t& mesh);
};

} // namespace Ioxen
