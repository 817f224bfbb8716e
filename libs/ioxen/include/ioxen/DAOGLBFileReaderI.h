#pragma once

#include <string>

#include <ioxen/IoxenExport.h>

class ProgressManagerI;

namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Reads a binary glTF 2.0 file (GLB) into one mesh, in two steps: Read loads
// and checks the file, registers one material per glTF material in the
// process-wide material registry (base colour factor, or base colour texture
// registered in the image registry); Transfer builds the mesh, UV-parameterised
// when a texture was read, with each face's material id in face attribute 10002.
class IOXEN_EXPORT DAOGLBFileReaderI {
public:
    virtual ~DAOGLBFileReaderI() = default;
    // 0 loaded; 4 the file cannot be opened for reading; -105 not a GLB by
    // content, or a file the loader rejects, or an index, byte range or vertex
    // index out of range (nothing is registered then). The progress sink is
    // not used.
    virtual int Read(const std::wstring& path, ProgressManagerI* progress) = 0;
    // Builds the mesh from what Read collected and hands it over: the mesh the
    // caller held is deleted and replaced. -105 when nothing was read (the
    // caller's pointer is left), -98 the mesh cannot be made, -50 an attribute
    // cannot be set (the caller's pointer is left in both cases).
    virtual int Transfer(Facetta::PolyHedronI*& mesh, ProgressManagerI* progress) = 0;

    // A new reader, null when it cannot be made; delete it when done.
    static DAOGLBFileReaderI* CreateGLBFileReader();
};

} // namespace Ioxen
