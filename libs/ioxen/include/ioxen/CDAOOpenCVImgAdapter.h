#pragma once

#include <opencv2/core/mat.hpp>

#include <ioxen/IoxenExport.h>

namespace Ioxen {

// Reads and writes picture files for the image registry. Matrices handed in
// and out are 8-bit red, green, blue with the first row at the bottom of the
// picture; files keep their own order. Formats are OpenCV's.
class IOXEN_EXPORT CDAOOpenCVImgAdapter {
public:
    // 0; -104 the file cannot be opened or decoded; -105 the file is empty.
    static int ImportFile(cv::Mat& image, const wchar_t* path);
    // 0, or -104 when the file was not written; a file that was there before
    // is then back under its name. The file type follows the extension.
    static int ExportFile(const cv::Mat& image, const wchar_t* path);
};

} // namespace Ioxen
