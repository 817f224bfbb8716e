#include <vectora/GeoSingleValuedFunctionGeneratorI.h>

#include <algorithm>
#include <cmath>
#include <new>

#include <vectora/EGeoReturn.h>

#include "geometry/GeoSingleValuedCubicBezierFunction.h"

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;

constexpr double kTiny = 2.220446049250313e-16;
constexpr double kHandleScale = 0.6666666666666666;

double dot(const Point2& a, const Point2& b) {
    return a[0] * b[0] + a[1] * b[1];
}

class GeoSingleValuedFunctionGenerator final : public GeoSingleValuedFunctionGeneratorI {
public:
    bool addPoint(double x, double value, const Point2& direction) override {
        m_samples.push_back({x, value, true, direction});
        return true;
    }
    bool addPoint(double x, double value) override {
        m_samples.push_back({x, value, false, Point2(0.0, 0.0)});
        return true;
    }
    bool addPoints(const std::vector<double>& x, const std::vector<double>& values,
                   const std::vector<Point2>& directions) override {
        if (x.size() != values.size() || x.size() != directions.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) addPoint(x[i], values[i], directions[i]);
        return true;
    }
    bool addPoints(const std::vector<double>& x, const std::vector<double>& values) override {
        if (x.size() != values.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) addPoint(x[i], values[i]);
        return true;
    }
    void setStartCondition(int condition) override { m_startCondition = condition; }
    void setEndCondition(int condition) override { m_endCondition = condition; }
    void setExtremumFlattening(bool on) override { m_flattenExtrema = on ? 1 : 0; }
    void clearPoints() override { m_samples.clear(); }

    int generate(std::unique_ptr<Numerix::RealValuedFunctionI>& function) override {
        try {
            std::vector<Point2> polygon;
            const int status = controlPolygon(polygon);
            if (status != eGeoSuccess) return status;
            function = std::make_unique<GeoSingleValuedCubicBezierFunction>(polygon);
            return eGeoSuccess;
        } catch (...) {
            return eGeoNoScratch;
        }
    }

private:
    struct Sample {
        double x;
        double value;
        bool hasDirection;
        Point2 direction;
    };

    int controlPolygon(std::vector<Point2>& polygon) const {
        if (m_samples.size() < 2) return eGeoNotSetUp;
        std::vector<Sample> s = m_samples;
        const std::size_t n = s.size();
        // Every prescribed direction points towards growing x.
        for (Sample& sample : s) {
            if (!sample.hasDirection) continue;
            const double length = sample.direction.length();
            if (length >= kTiny) sample.direction = sample.direction * (1.0 / length);
            if (sample.direction[0] < 0.0) sample.direction = sample.direction * -1.0;
        }
        std::stable_sort(s.begin(), s.end(), [](const Sample& a, const Sample& b) { return a.x < b.x; });

        std::vector<Point2> p(n);
        for (std::size_t k = 0; k < n; ++k) p[k] = Point2(s[k].x, s[k].value);
        std::vector<Point2> in(n);
        std::vector<Point2> out(n);
        if (n == 2) {
            in[0] = in[1] = (p[0] - p[1]) * 0.5;
            out[0] = out[1] = (p[1] - p[0]) * 0.5;
        } else {
            // Chord midpoints blended by chord length at the inner samples.
            std::vector<Point2> mid(n - 1);
            std::vector<double> len(n - 1);
            for (std::size_t k = 0; k + 1 < n; ++k) {
                mid[k] = (p[k] + p[k + 1]) * 0.5;
                len[k] = (p[k + 1] - p[k]).length();
            }
            for (std::size_t k = 1; k + 1 < n; ++k) {
                const double total = len[k - 1] + len[k];
                const Point2 blend = total > 0.0 ? (mid[k - 1] * len[k] + mid[k] * len[k - 1]) * (1.0 / total)
                                                 : p[k];
                in[k] = mid[k - 1] - blend;
                out[k] = mid[k] - blend;
            }
            out[0] = (p[1] - p[0]) + in[1];
            in[0] = out[0] * -1.0;
            in[n - 1] = (p[n - 2] - p[n - 1]) + out[n - 2];
            out[n - 1] = in[n - 1] * -1.0;
        }
        for (std::size_t k = 0; k < n; ++k) {
            in[k] = in[k] * kHandleScale;
            out[k] = out[k] * kHandleScale;
        }

        const Point2 horizontal(1.0, 0.0);
        if (m_startCondition == 1) s[0].hasDirection = true, s[0].direction = horizontal;
        if (m_endCondition == 1) s[n - 1].hasDirection = true, s[n - 1].direction = horizontal;
        if (m_flattenExtrema && n >= 3) {
            for (std::size_t k = 1; k + 1 < n; ++k) {
                const double v = s[k].value;
                const double before = s[k - 1].value;
                const double after = s[k + 1].value;
                if ((v >= before && v >= after) || (v <= before && v <= after)) {
                    s[k].hasDirection = true;
                    s[k].direction = horizontal;
                }
            }
        }
        const auto project = [&](std::size_t k, const Point2& d) {
            in[k] = d * dot(d, in[k]);
            out[k] = d * dot(d, out[k]);
        };
        for (std::size_t k = 0; k < n; ++k)
            if (s[k].hasDirection) project(k, s[k].direction);
        // Free samples turn their handles onto one line, leaning towards the
        // control points of flagged neighbours.
        for (std::size_t k = 0; k < n; ++k) {
            if (s[k].hasDirection) continue;
            const Point2 a = k > 0 && s[k - 1].hasDirection ? (p[k - 1] + out[k - 1]) - p[k] : in[k];
            const Point2 w = k + 1 < n && s[k + 1].hasDirection ? (p[k + 1] + in[k + 1]) - p[k] : out[k];
            const Point2 d = a - w;
            const double length = d.length();
            if (length >= kTiny) project(k, d * (1.0 / length));
        }

        polygon.clear();
        polygon.reserve(3 * n - 2);
        polygon.push_back(p[0]);
        polygon.push_back(p[0] + out[0]);
        for (std::size_t k = 1; k + 1 < n; ++k) {
            polygon.push_back(p[k] + in[k]);
            polygon.push_back(p[k]);
            polygon.push_back(p[k] + out[k]);
        }
        polygon.push_back(p[n - 1] + in[n - 1]);
        polygon.push_back(p[n - 1]);
        return eGeoSuccess;
    }

    std::vector<Sample> m_samples;
    int m_startCondition = 0;
    int m_endCondition = 0;
    unsigned char m_flattenExtrema = 0;
};

} // namespace

GeoSingleValuedFunctionGeneratorI::~GeoSingleValuedFunctionGeneratorI() = default;

GeoSingleValuedFunctionGeneratorI* GeoSingleValuedFunctionGeneratorI::createSingleValuedFunctionGenerator() {
    return new (std::nothrow) GeoSingleValuedFunctionGenerator();
}

} // namespace Vectora
