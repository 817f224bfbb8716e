#pragma once

#include "model/FormatDispatch.h"

// The glue between the dispatch table and each format's adapter: one reader
// and one writer function per format, with the dispatch's common signature.
namespace Ioxen {

int importStl(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request);
int exportStl(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
              Chromat::MaterialManagerI* materials);
int importOff(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request);
int exportOff(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
              Chromat::MaterialManagerI* materials);
int importNastran(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request);
int exportNastran(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
                  Chromat::MaterialManagerI* materials);
int importPatran(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request);

// OBJ and PLY: next to their adapters (formats/obj, formats/ply).
int importObj(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request);
int exportObj(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
              Chromat::MaterialManagerI* materials);
int importPly(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request);
int exportPly(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
              Chromat::MaterialManagerI* materials);
// VRML: next to its adapter (vrml).
int importVrml(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request);
int exportVrml(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
               Chromat::MaterialManagerI* materials);
// The PLY adapter's test for texture-mapped material groups.
bool plyHasTexturedMaterials(const Facetta::PolyHedronI& mesh, Chromat::MaterialManagerI& materials);

} // namespace Ioxen
