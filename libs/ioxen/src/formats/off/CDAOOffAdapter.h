#pragma once

#include <iosfwd>

#include <ioxen/IoxenExport.h>

class ProgressManagerI;

namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Reads OFF and COFF polygon files (colours are read over) and writes OFF.
// Quadrangles are split into triangles and larger polygons filled by the hole
// filler. A read stores a new mesh in the slot only when it completes.
class IOXEN_EXPORT CDAOOffAdapter {
public:
    static int ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, ProgressManagerI* progress);
    static int ReadOffStream(Facetta::PolyHedronI*& mesh, std::istream& in, ProgressManagerI* progress);
    static int ExportFile(const Facetta::PolyHedronI& mesh, const wchar_t* path);
    static int WriteOffStream(const Facetta::PolyHedronI& mesh, std::ostream& out);
};

} // namespace Ioxen
