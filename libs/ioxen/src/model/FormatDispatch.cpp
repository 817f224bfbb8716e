#include "model/FormatDispatch.h"

#include <iterator>

#include "model/FormatEntryPoints.h"

namespace Ioxen {

namespace {

// Tested in this order; the first match chooses the reader.
constexpr MeshImportFormat kImportFormats[] = {
    {L"stl", importStl, true},
    {L"nas", importNastran, false},
    {L"bdf", importNastran, false},
    {L"blk", importNastran, false},
    {L"dat", importNastran, false},
    {L"pat", importPatran, false},
    {L"off", importOff, false},
    {L"obj", importObj, false},
    {L"ply", importPly, true},
    {L"wrl", importVrml, false},
};

// "dat" and "pat" are read but never written.
constexpr MeshExportFormat kExportFormats[] = {
    {L"stl", exportStl},
    {L"bdf", exportNastran},
    {L"nas", exportNastran},
    {L"blk", exportNastran},
    {L"off", exportOff},
    {L"obj", exportObj},
    {L"ply", exportPly},
    {L"wrl", exportVrml},
};

} // namespace

const MeshImportFormat* findImportFormat(const std::wstring& extension) {
    for (const MeshImportFormat& format : kImportFormats)
        if (extension == format.extension) return &format;
    return nullptr;
}

const MeshExportFormat* findExportFormat(const std::wstring& extension) {
    for (const MeshExportFormat& format : kExportFormats)
        if (extension == format.extension) return &format;
    return nullptr;
}

bool hasTexturedMaterials(const Facetta::PolyHedronI& mesh, Chromat::MaterialManagerI& materials) {
    return plyHasTexturedMaterials(mesh, materials);
}

} // namespace Ioxen
