#pragma once

#include <ioxen/EIoxenReturn.h>
#include <ioxen/IoxenExport.h>

#include <array>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

class ProgressManagerI;

namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Shell property of a PSHELL card.
struct BulkShellPropertyS {
    int MID1 = 0;
    int MID2 = 0;
    int MID3 = 0;
    double T = 0.0;
    double Z1 = 0.0;
    double Z2 = 0.0;
};

// What the last NASTRAN read found beside the mesh: the faces of each
// property id, the PSHELL properties and the colours that comments assign to
// properties. One record for the process, refilled by every read; not locked.
struct BulkInfoS {
    int state = -1; // -1 never read, 0 read, 1 the read met a large-field GRID* card
    std::unordered_map<int, std::vector<int>> gBulkShell;
    std::map<int, BulkShellPropertyS> gBulkShellProperty;
    std::unordered_map<int, std::array<float, 4>> gBulkShellColor;
};

// Reads and writes NASTRAN bulk data in fixed columns: GRID and GRID* become
// vertices, CTRIA3 and CQUAD4 triangles. A read hands a new mesh to the slot
// only when it succeeds; the slot is untouched otherwise.
class IOXEN_EXPORT CDAOBulkAdapter {
public:
    // -104 the file cannot be opened or read; otherwise the reader's status.
    static EIoxenReturn ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                                   ProgressManagerI* progress);
    // 0; -104 read error; -105 no "begin bulk" line, or an element naming a
    // grid no GRID card defined; -98 mesh, vertex or face not made; -117 stopped.
    static EIoxenReturn ImportFromASCIIFile(Facetta::PolyHedronI*& mesh, std::FILE* file, const wchar_t* options,
                                            ProgressManagerI* progress);
    // 0; -104 no backup possible, cannot write or cannot restore the backup;
    // -50 no shells or no face. An earlier file survives every failure.
    static EIoxenReturn ExportFile(const Facetta::PolyHedronI* mesh, const wchar_t* path, const wchar_t* options);
    static BulkInfoS* ReferBulkInfo();

    // The small-field text (at most 8 characters) of a real value.
    static void formatSmallReal(double value, char* text);
};

} // namespace Ioxen
