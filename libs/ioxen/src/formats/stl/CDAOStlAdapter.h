#pragma once

#include <iosfwd>

#include <ioxen/IoxenExport.h>

class ProgressManagerI;

namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Reads and writes STL triangle files, binary and text. Readers weld vertices
// with exactly equal coordinates, drop facets without three distinct corners
// and store a new mesh in the slot only when they complete (the old mesh is
// then deleted); a failed or cancelled read leaves the slot as it was.
class IOXEN_EXPORT CDAOStlAdapter {
public:
    // Tells binary from text by the file's size and first two lines. isBinary
    // (may be null) tells which reader ran. "merge_multi_solid" in options
    // reads every solid of a text file into one mesh.
    static int ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                          ProgressManagerI* progress, bool* isBinary);
    static int ImportFromBinaryFile(Facetta::PolyHedronI*& mesh, std::istream& in, ProgressManagerI* progress);
    static int ImportFromASCIIFile(Facetta::PolyHedronI*& mesh, std::istream& in, const wchar_t* options,
                                   ProgressManagerI* progress);
    // Stricter text reader: lower-case keywords, blank lines anywhere.
    static int ImportFromASCIIFile2(Facetta::PolyHedronI*& mesh, std::istream& in);

    // "binary" in options writes the binary form. An existing file is kept
    // under the backup name until the new one is complete.
    static int ExportFile(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options);
    static int ExportToBinaryFile(const Facetta::PolyHedronI& mesh, std::ostream& out);
    static int ExportToASCIIFile(const Facetta::PolyHedronI& mesh, std::ostream& out);
};

} // namespace Ioxen
