#pragma once

#include <cmath>

#include <flexora/VolumeFunctionI.h>

namespace VectoraTest {

using Point3 = Numerix::PointT<double, 3>;

// Deformation fields written out by hand: F(p) = p + t for a translation,
// s p for a scaling, and a smooth non-linear field with closed-form first and
// second derivatives. The PointT forms run the array forms.
class TestField : public Flexora::VolumeFunctionI {
public:
    enum Kind { eIdentity, eTranslation, eScaling, eBent };

    explicit TestField(Kind kind) : m_kind(kind) {}

    bool failDeriv1 = false;
    bool failPoint = false;

    bool evalPoint(const double* p, double* out) const override {
        if (failPoint) return false;
        const double x = p[0], y = p[1], z = p[2];
        switch (m_kind) {
        case eIdentity: out[0] = x, out[1] = y, out[2] = z; break;
        case eTranslation: out[0] = x + 1.5, out[1] = y - 2.0, out[2] = z + 0.25; break;
        case eScaling: out[0] = 2 * x, out[1] = 2 * y, out[2] = 2 * z; break;
        case eBent:
            out[0] = x + kA * y * y;
            out[1] = y + kB * std::sin(z);
            out[2] = z + kC * x * y;
            break;
        }
        return true;
    }
    bool evalPoint(const Point3& p, Point3& out) const override { return evalPoint(p.data(), out.data()); }

    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return true; }
    bool isValid() const override { return true; }

    bool evalDeriv1(const double* p, const double* w, double* out) const override {
        if (failDeriv1) return false;
        const double x = p[0], y = p[1], z = p[2];
        const double w0 = w[0], w1 = w[1], w2 = w[2];
        switch (m_kind) {
        case eIdentity:
        case eTranslation: out[0] = w0, out[1] = w1, out[2] = w2; break;
        case eScaling: out[0] = 2 * w0, out[1] = 2 * w1, out[2] = 2 * w2; break;
        case eBent:
            out[0] = w0 + 2 * kA * y * w1;
            out[1] = w1 + kB * std::cos(z) * w2;
            out[2] = w2 + kC * (y * w0 + x * w1);
            break;
        }
        return true;
    }
    bool evalDeriv1(const Point3& p, const Point3& w, Point3& out) const override {
        return evalDeriv1(p.data(), w.data(), out.data());
    }

    bool evalDeriv2(const double* p, const double* a, const double* b, double* out) const override {
        const double z = p[2];
        if (m_kind != eBent) {
            out[0] = out[1] = out[2] = 0.0;
            return true;
        }
        const double r0 = 2 * kA * a[1] * b[1];
        const double r1 = -kB * std::sin(z) * a[2] * b[2];
        const double r2 = kC * (a[0] * b[1] + a[1] * b[0]);
        out[0] = r0, out[1] = r1, out[2] = r2;
        return true;
    }
    bool evalDeriv2(const Point3& p, const Point3& a, const Point3& b, Point3& out) const override {
        return evalDeriv2(p.data(), a.data(), b.data(), out.data());
    }

private:
    static constexpr double kA = 0.1, kB = 0.3, kC = 0.05;
    Kind m_kind;
};

} // namespace VectoraTest
