#pragma once

#include <string>

namespace Ioxen {

// The picture file a header's texture name stands for: the name taken
// beside the PLY file (folder ends with its separator). The header has
// lower-cased the name, so when no file has that exact name the one whose
// name differs only in the case of A to Z is taken. Names that leave the
// folder (absolute, or with a ".." part) name no file. imagePath is set in
// every case; 0, or -104 when there is no such file.
int resolveTextureFile(const std::wstring& folder, const std::wstring& name, std::wstring& imagePath);

} // namespace Ioxen
