#pragma once
// Trimmed-surface stages and the B-rep model and shell stages. Their substance
// is which topology, trimming and binding routines run, chosen by
// "sys.reformflg" and the "subpara." levels; the routines belong to the
// trimming and topology subsystems.

#include <cstdint>

#include "driver/ParamRecords.h"
#include "driver/StageRecords.h"
#include "kernel/Records.h"
#include "meshprep/MeshData.h"

int superMainGenTrimSurface(const BrepModel& brep, SysPara sys, GenPara gen, SubPara sub,
                            std::int32_t regionCount, std::int32_t* nsurf,
                            unsigned char* surfFlags, Tbsf* surfaces);
int superMainReformTrimSurface(const MeshData& mesh, std::int32_t regionCount,
                               const std::int32_t* labels, SysPara sys, GenPara gen, SubPara sub,
                               SimpleSurface* simple, unsigned char* vertexMarks,
                               std::int32_t nsurf, unsigned char* surfFlags, Tbsf* surfaces);
int superMainOptmzTrimSurface(const BrepModel& brep, SysPara sys, GenPara gen, SubPara sub,
                              SimpleSurface* simple, std::int32_t nsurf, unsigned char* surfFlags,
                              Tbsf* surfaces, ModelData* model);

int superMainGenBrepModel(const MeshData& mesh, SubPara sub, SysPara sys, GenPara gen,
                          std::int32_t regionCount, const unsigned char* regionFlags,
                          const std::int32_t* labels, unsigned char* nodeMarks, BrepModel* brep);
int superMainShellGenerator(const ModelData& model, SysPara sys, GenPara gen, SubPara sub,
                            std::int32_t nsurf, unsigned char* surfFlags, Tbsf* surfaces,
                            ModelData* newModel, ShellData* shell);
