#pragma once
// Readers of the engine's control file: the job keys, the four level keys and
// the parameter keys, the parameter dump into the trace log, and the surface
// colours chosen by "out.colorpattern". Each reader passes over the whole file
// on its own; a key that occurs twice takes the value of its last line.

#include <cstdint>

#include "driver/ParamRecords.h"

// Size of every text buffer of the entry; names hold at most 1023 characters.
inline constexpr int kTextBufferSize = 1024;

// Job keys: fills pathname, the mesh file, the filetype and the IGES and STEP
// names (buffers of kTextBufferSize bytes). Returns 0, 1 when the file cannot
// be opened ("Cannot open ..." on standard output), or the text-too-long
// status when a name would not fit.
int zmainReadControlFile(const char* controlFile, char* pathname, char* meshFile, char* filetype,
                         char* igesFile, char* stepFile);

// Level keys, defaults 8, 0, 0, 0. Returns 0 or 1.
int zmainReadLevelKey(const char* controlFile, std::int32_t* syslevel, std::int32_t* modeltype,
                      std::int32_t* noiselevel, std::int32_t* qualitylevel);

// Level table: fills every record from the four levels. Returns 0.
int zmainSetLevelParam(std::int32_t syslevel, std::int32_t modeltype, std::int32_t noiselevel,
                       std::int32_t qualitylevel, SysPara* sys, GenPara* gen, GenShape* shape,
                       SegPara* seg, SmoothPara* spara, SuperPara* super, SubPara* sub,
                       OutPara* out);

// Parameter keys: changes only the fields whose keys occur; a value that does
// not parse keeps the field as it was (with a warning in the trace log).
// Returns 0 or 1.
int zmainReadParamKey(const char* controlFile, SysPara* sys, GenPara* gen, GenShape* shape,
                      SegPara* seg, SuperPara* super, SubPara* sub, OutPara* out);

// Writes every parameter into the trace log inside frame 26101. Returns 0.
int zmainSnapSysParam(const char* pathname, const char* setname, const char* meshFile,
                      const char* igesFile, const char* stepFile, std::int32_t syslevel,
                      std::int32_t modeltype, std::int32_t noiselevel, std::int32_t qualitylevel,
                      const SysPara* sys, const GenPara* gen, const GenShape* shape,
                      const SegPara* seg, const SmoothPara* spara, const SuperPara* super,
                      const SubPara* sub, const OutPara* out);

// Checks the values no stage can work with. Returns 0, or a driver status
// after writing an error line to the trace log and standard error.
int zmainCheckParam(const GenPara* gen, const SuperPara* super);

// Leading fields of the attribute tables the pipeline fills.
struct ShapeAttribute {
  signed char shapeClass;
};
struct SurfaceAttribute {
  unsigned char flag;
  signed char shapeClass;
  std::int32_t shape;  // index into the shape attribute table
};
struct SurfaceColour {
  std::int32_t first;
  std::int32_t colour;  // IGES colour number, 0 = none
};

// Colour number per surface from the colour pattern. attributes holds
// nsurf + 1 records; a shape index outside 0..shapeCount-1 gives no colour.
// Returns 0.
int srfit3SetAttribute(std::int32_t pattern, std::int32_t nsurf, const unsigned char* surfFlags,
                       const ShapeAttribute* shapes, std::int32_t shapeCount,
                       const SurfaceAttribute* surfaces, SurfaceColour* attributes);
