#pragma once

#include <string>

#include <ioxen/IoxenExport.h>

class ProgressManagerI;

namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Writes one mesh as a glTF 2.0 document. Write2 writes a GLB with one
// primitive per material group, the registered materials and their texture
// pictures; Write (text glTF, geometry only) and Write0 (the same with one
// default material) write one glTF mesh per connected shell. The writer does
// not own the mesh. An existing file is kept under its name plus ".back" until
// the new one is complete.
class IOXEN_EXPORT DAOGLBFileWriterI {
public:
    virtual ~DAOGLBFileWriterI() = default;
    // 0 written; -102 no mesh or no face; -104 an existing file cannot be
    // set aside; -50 the document cannot be built or written.
    virtual int Write(const std::wstring& path, ProgressManagerI* progress) = 0;
    virtual int Write2(const std::wstring& path, ProgressManagerI* progress) = 0;
    virtual int Write0(const std::wstring& path, ProgressManagerI* progress) = 0;
    // Stores the mesh to write; 0.
    virtual int SetPolyHedron(Facetta::PolyHedronI* mesh) = 0;

    // A new writer, null when it cannot be made; delete it when done.
    static DAOGLBFileWriterI* CreateGLBFileWriter();
};

} // namespace Ioxen
