#pragma once
// Statuses of the engine driver beyond the small codes of the stages. They sit
// in a range no stage uses, so an exit status names its cause unambiguously.

namespace loftgen {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusCannotOpen = 1;        // control or mesh file cannot be opened
inline constexpr int kStatusStlCapacity = 2;       // binary STL count above the capacity
inline constexpr int kStatusBadFileType = 101;     // "filetype=" names no known reader
inline constexpr int kStatusBadMinPoly = 102;      // "genpara.minpoly" not positive
inline constexpr int kStatusBadDenseLevel = 103;   // "super.denselevel" negative
inline constexpr int kStatusTextTooLong = 104;     // a name longer than 1023 characters
inline constexpr int kStatusStlTruncated = 105;    // binary STL shorter than its count says
inline constexpr int kStatusObjBadFace = 106;      // OBJ face outside 1..vertex count
inline constexpr int kStatusOutOfMemory = 107;     // an allocation failed
inline constexpr int kStatusNotBuilt = 120;        // a stage this build does not have
inline constexpr int kStatusRegionCount = 108;     // a stage reported more regions or surfaces than the buffers hold
inline constexpr int kExitOutOfRange = 121;        // exit code for a status outside 1..255

// Exit codes are 8 bits: a status outside 1..255 would wrap (256 exits 0).
inline int exitCodeForStatus(int status) {
  if (status == 0) return 0;
  if (status >= 1 && status <= 255) return status;
  return kExitOutOfRange;
}

}  // namespace loftgen
