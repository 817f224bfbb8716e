#include <arbex/GeoPolylineArea.h>

#include <numerix/LoggerI.h>

namespace Vectora {

GeoPolylineArea::~GeoPolylineArea() = default;

bool GeoPolylineArea::addBoundary(const std::vector<Numerix::PointT<double, 3>>* points, int reversed) {
    if (!points || points->size() < 2) return false;
    m_boundaries.push_back(points);
    m_reversed.push_back(reversed);
    return true;
}

int GeoPolylineArea::getOrientation() const {
    if (m_boundaries.empty()) return 1;
    double sum = 0.0;
    for (std::size_t b = 0; b < m_boundaries.size(); ++b) {
        const auto* points = m_boundaries[b];
        if (!points) return 2;
        double s = 0.0;
        for (std::size_t k = 0; k + 1 < points->size(); ++k) {
            const auto& p = (*points)[k];
            const auto& q = (*points)[k + 1];
            s += p[0] * q[1] - p[1] * q[0];
        }
        sum += m_reversed[b] ? -s : s;
    }
    return sum < 0.0 ? 0 : 1;
}

void GeoPolylineArea::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout AreaS ---");
    for (std::size_t b = 0; b < m_boundaries.size(); ++b) {
        const auto* points = m_boundaries[b];
        if (!points) {
            logger.printLine(level, L"--! boundary [%d] was invalid !--", static_cast<int>(b));
            continue;
        }
        const std::size_t n = points->size();
        for (std::size_t k = 0; k < n; ++k) {
            const auto& p = (*points)[m_reversed[b] ? n - 1 - k : k];
            logger.printLine(level, L"\t%.4f, %.4f", p[0], p[1]);
        }
    }
    logger.printLine(level, L"--- end snapout AreaS ---");
}

} // namespace Vectora
