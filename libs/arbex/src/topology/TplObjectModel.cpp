#include <arbex/ECellType.h>
#include <arbex/EDomainType.h>
#include <arbex/EFaceSide.h>
#include <arbex/ETplReturn.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TplCellI.h>
#include <arbex/TplDomainI.h>
#include <arbex/TplObjectI.h>
#include <arbex/TplSetI.h>

namespace Arbex {

TplObjectI::~TplObjectI() = default;
TplCellI::~TplCellI() = default;
TplDomainI::~TplDomainI() = default;
TplSetI::~TplSetI() = default;
TopologicalManagerI::~TopologicalManagerI() = default;

ETplReturn toTplReturn(Vectora::EGeoReturn status) {
    switch (static_cast<int>(status)) {
    case 0: case 1: case 2: case 3: case 4:
    case -1: case -2: case -3:
    case -98: case -99: case -100: case -101: case -103:
        return static_cast<ETplReturn>(status);
    default:
        return eTplOtherFailure;
    }
}

ETplReturn toTplReturnFromCellStatus(int status) {
    switch (status) {
    case 0: case 1: return eTplSuccess;
    case 2: return eTplManagerInformative;
    case -1: return eTplMissingPart;
    case -4: return eTplNoScratch;
    case -5: return eTplNoticeFailed;
    case -6: return eTplMissingPart;
    case -7: return eTplManagerFailed;
    default: return eTplOtherFailure;
    }
}

const wchar_t* cellTypeWord(int type) {
    switch (type) {
    case eCellVertex: return L"type:cell_vertex";
    case eCellEdge: return L"type:cell_edge";
    case eCellFace: return L"type:cell_face";
    case eCellIsolatedVertex: return L"type:cell_isolate_vertex";
    case eCellIsolatedEdge: return L"type:cell_isolate_edge";
    case eCellBundledVertex: return L"type:cell_bundled_vertex";
    case eCellBundledEdge: return L"type:cell_bundled_edge";
    case eCellBundledPoint: return L"type:cell_bundled_point";
    case eCellBundledCurve: return L"type:cell_bundled_curve";
    case eCellPoint: return L"type:cell_point";
    case eCellCurve: return L"type:cell_curve";
    case eCellSurface: return L"type:cell_surface";
    default: return L"type:!invalid_cell";
    }
}

const wchar_t* domainTypeWord(int type) {
    switch (type) {
    case eDomainFaceBoundary: return L"type:domain_face_boundary";
    case eDomainShell: return L"type:domain_shell";
    case eDomainBody: return L"type:domain_body";
    default: return L"type:!invalid_domain";
    }
}

const wchar_t* faceSideWord(int side) {
    switch (side) {
    case eFaceSideTop: return L"top";
    case eFaceSideRev: return L"rev";
    default: return L"unknown";
    }
}

} // namespace Arbex
