#pragma once

#include <ioxen/EIoxenReturn.h>
#include <ioxen/IoxenExport.h>

#include <cstdio>

namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Reads PATRAN neutral files: node packets become vertices (vertex id = node
// id), element packets triangles or quadrangles (face id = element id, the
// quadrangles split afterwards), property packets the face attribute 100001.
// The slot receives the new mesh only on success.
class IOXEN_EXPORT CDAOPatranAdapter {
public:
    // -104 the file cannot be opened, read or closed; otherwise the reader's status.
    static EIoxenReturn ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path);
    // 0; -104 read error; -105 no or short summary, negative count, missing or
    // short data line, an id that is negative or beyond what the file can
    // describe, an element on an undefined node; -102 no nodes or no elements
    // declared; -98 cloud or mesh not made; -50 attribute or split failed.
    static EIoxenReturn ImportFromASCIIFile(Facetta::PolyHedronI*& mesh, std::FILE* file);
};

} // namespace Ioxen
