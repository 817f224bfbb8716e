#include <ioxen/CDAOOpenCVImgAdapter.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/LoggerI.h>
#include <platform/TextConversion.h>

#include "text/SafeReplacement.h"

namespace Ioxen {

namespace {

// Writes the begin line now and the time, status and end lines when it ends.
class TraceFrame {
public:
    explicit TraceFrame(const wchar_t* name)
        : m_logger(GetLogger()), m_name(name), m_on(m_logger.isEnabled(name)), m_start(std::chrono::steady_clock::now()) {
        if (m_on) m_logger.printLine(4, L"--- begin %s ---", m_name);
    }
    int finish(int status) {
        if (m_on) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - m_start);
            m_logger.printLine(4, L"process time was %d msec.", static_cast<int>(elapsed.count()));
            m_logger.printLine(4, L"return status = %d", status);
            m_logger.printLine(4, L"--- end %s ---", m_name);
        }
        return status;
    }

private:
    LoggerI& m_logger;
    const wchar_t* m_name;
    bool m_on;
    std::chrono::steady_clock::time_point m_start;
};

int readPicture(cv::Mat& image, const wchar_t* path) {
    if (!path || !*path) return eIoxenFileAccess;
    const std::filesystem::path file = Platform::pathFromWide(path);
    // A folder opens as a stream on Linux but has no length to read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return eIoxenFileAccess;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return eIoxenFileAccess;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length < 0 || !in) return eIoxenFileAccess;
    if (length == 0) return eIoxenNotRecognised;
    try {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return eIoxenFileAccess;
        cv::Mat decoded = cv::imdecode(bytes, cv::IMREAD_COLOR);
        if (decoded.empty()) return eIoxenFileAccess;
        cv::cvtColor(decoded, decoded, cv::COLOR_BGR2RGB);
        cv::flip(decoded, decoded, 0);
        image = decoded;
    } catch (...) {
        return eIoxenFileAccess;
    }
    return eIoxenSuccess;
}

bool writePicture(const cv::Mat& image, const std::string& path) {
    try {
        if (image.type() != CV_8UC3) return cv::imwrite(path, image);
        cv::Mat copy;
        cv::cvtColor(image, copy, cv::COLOR_RGB2BGR);
        cv::flip(copy, copy, 0);
        return cv::imwrite(path, copy);
    } catch (...) {
        return false;
    }
}

int writePictureFile(const cv::Mat& image, const wchar_t* path) {
    if (!path || !*path) return eIoxenFileAccess;
    SafeReplacement replacement;
    if (!replacement.begin(path)) return eIoxenFileAccess;
    const std::filesystem::path target = Platform::pathFromWide(path);
    if (!replacement.hadFile() && target.has_parent_path()) {
        // One level of missing folder is made; a failure shows when writing.
        std::error_code ignored;
        std::filesystem::create_directory(target.parent_path(), ignored);
    }
    if (!writePicture(image, target.string())) {
        replacement.rollback();
        return eIoxenFileAccess;
    }
    replacement.commit();
    return eIoxenSuccess;
}

} // namespace

int CDAOOpenCVImgAdapter::ImportFile(cv::Mat& image, const wchar_t* path) {
    TraceFrame trace(L"Ioxen::CDAOOpenCVImgAdapter::ImportFile");
    return trace.finish(readPicture(image, path));
}

int CDAOOpenCVImgAdapter::ExportFile(const cv::Mat& image, const wchar_t* path) {
    TraceFrame trace(L"Ioxen::CDAOOpenCVImgAdapter::ExportFile");
    return trace.finish(writePictureFile(image, path));
}

} // namespace Ioxen
