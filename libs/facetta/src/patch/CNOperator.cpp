#include <facetta/CNOperator.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

namespace {

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
    V3() = default;
    V3(double a, double b, double c) : x(a), y(b), z(c) {}
    explicit V3(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    V3 operator-() const { return {-x, -y, -z}; }
    double dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
    V3 cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const { return std::sqrt(dot(*this)); }
    void store(double* out) const {
        out[0] = x;
        out[1] = y;
        out[2] = z;
    }
};

// Unit copy, or the fallback when the vector is not longer than 1e-10.
V3 unitOr(const V3& v, const V3& fallback) {
    const double l = v.length();
    return l > 1e-10 ? v * (1.0 / l) : fallback;
}

void straight(const V3& p0, const V3& p1, double cp[4][3]) {
    p0.store(cp[0]);
    ((p0 * 2.0 + p1) * (1.0 / 3.0)).store(cp[1]);
    ((p0 + p1 * 2.0) * (1.0 / 3.0)).store(cp[2]);
    p1.store(cp[3]);
}

enum class EndState { Plain, Averaged, Crease };

EndState endState(int mode, const V3& n, const double* other) {
    if (mode != 1 || !other) return EndState::Plain;
    const V3 v(other);
    if (v.dot(n) < 0.9999999999) return EndState::Crease;
    const bool same = std::fabs(v.x - n.x) <= 1e-10 && std::fabs(v.y - n.y) <= 1e-10 && std::fabs(v.z - n.z) <= 1e-10;
    return same ? EndState::Plain : EndState::Averaged;
}

double tangentLength(double length, double theta, double kOwn, double kOther) {
    const double share = kOther / (kOwn + kOther);
    if (theta <= 1.0471975511965979) return (2.0 * length / 3.0) * share / std::cos(theta);
    return (4.0 * length / 3.0) * share;
}

} // namespace

int CNOperator::CNSeval(const double cp[4][3], double t, double* point) {
    const double s = 1.0 - t;
    const double b[4] = {s * s * s, 3.0 * s * s * t, 3.0 * s * t * t, t * t * t};
    for (int k = 0; k < 3; ++k) {
        point[k] = 0.0;
        for (int i = 0; i < 4; ++i) point[k] += b[i] * cp[i][k];
    }
    return 0;
}

int CNOperator::CNPeval(const double cp[10][3], const double normals[3][3], const double* uvw, double* point,
                        double* normal) {
    const double u = uvw[0], v = uvw[1], w = uvw[2];
    const double m[10] = {u * u * u, u * u * v, u * v * v, v * v * v, u * u * w,
                          u * v * w, v * v * w, u * w * w, v * w * w, w * w * w};
    static const double c[10] = {1, 3, 3, 1, 3, 6, 3, 3, 3, 1};
    for (int k = 0; k < 3; ++k) {
        point[k] = 0.0;
        for (int i = 0; i < 10; ++i) point[k] += c[i] * m[i] * cp[i][k];
    }
    const double q[6] = {u * u, u * v, v * v, u * w, v * w, w * w};
    static const double qc[6] = {3, 6, 3, 6, 6, 3};
    static const int du[6] = {0, 1, 2, 4, 5, 7};
    static const int dv[6] = {1, 2, 3, 5, 6, 8};
    static const int dw[6] = {4, 5, 6, 7, 8, 9};
    V3 Du, Dv, Dw;
    for (int i = 0; i < 6; ++i) {
        const double f = qc[i] * q[i];
        Du = Du + V3(cp[du[i]]) * f;
        Dv = Dv + V3(cp[dv[i]]) * f;
        Dw = Dw + V3(cp[dw[i]]) * f;
    }
    int corner = 0;
    V3 t1, t2;
    if (u >= v && u >= w) {
        corner = 0;
    } else if (v >= u && v >= w) {
        corner = 1;
    } else if (w >= u && w >= v) {
        corner = 2;
    }
    switch (corner) {
    case 1: t1 = Dw - Dv; t2 = Du - Dv; break;
    case 2: t1 = Du - Dw; t2 = Dv - Dw; break;
    default: t1 = Dv - Du; t2 = Dw - Du; break;
    }
    const V3 n = t1.cross(t2);
    const double l = n.length();
    if (l > 1e-8) (n * (1.0 / l)).store(normal);
    else V3(normals[corner]).store(normal);
    return 0;
}

int CNOperator::CNPsegment(const double* p0, const double* p1, const double* n0, const double* n1, int flag0,
                           int flag1, int mode, const double* v0, const double* v1, double cp[4][3]) {
    for (int i = 0; i < 4; ++i) cp[i][0] = cp[i][1] = cp[i][2] = 0.0;
    const V3 P0(p0), P1(p1), N0(n0), N1(n1);
    V3 d = P1 - P0;
    const double L = d.length();
    if (L <= 1e-10) {
        straight(P0, P1, cp);
        return 0;
    }
    d = d * (1.0 / L);
    // Fallback side vector: across the axis least aligned with the chord.
    int axis = 0;
    const double a[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    if (a[1] < a[axis]) axis = 1;
    if (a[2] < a[axis]) axis = 2;
    V3 A;
    (axis == 0 ? A.x : axis == 1 ? A.y : A.z) = 1.0;
    V3 w = A.cross(d);
    const double wl = w.length();
    if (wl <= 1e-10) {
        straight(P0, P1, cp);
        return 0;
    }
    w = w * (1.0 / wl);

    const EndState s0 = endState(mode, N0, v0);
    const EndState s1 = endState(mode, N1, v1);
    auto side = [&](EndState s, const V3& n, const double* other) {
        const V3 base = s == EndState::Averaged ? (n + V3(other)) * 0.5 : n;
        return unitOr(base.cross(d), w);
    };
    V3 B;
    if (s0 == EndState::Crease && s1 == EndState::Crease) {
        B = w;
    } else if (s0 == EndState::Crease) {
        B = side(s1, N1, v1);
    } else if (s1 == EndState::Crease) {
        B = side(s0, N0, v0);
    } else {
        const V3 b0 = side(s0, N0, v0), b1 = side(s1, N1, v1);
        const V3 mean = unitOr((b0 + b1) * 0.5, w);
        const V3 half = unitOr((b0 - b1) * 0.5, w);
        const V3 m = N0 + N1;
        B = std::fabs(mean.dot(m)) > std::fabs(half.dot(m)) ? half : mean;
    }

    V3 T0 = B.cross(N0), T1 = B.cross(N1);
    if (mode == 1 && (flag0 || flag1)) {
        if (flag0 && s0 == EndState::Crease) T0 = N0.cross(V3(v0));
        if (flag1 && s1 == EndState::Crease) T1 = N1.cross(V3(v1));
    }
    T0 = unitOr(T0, d);
    T1 = unitOr(T1, d);
    if (T0.dot(d) < 0.0) T0 = -T0;
    if (T1.dot(d) < 0.0) T1 = -T1;

    const double theta0 = std::acos(std::clamp(d.dot(T0), -1.0, 1.0));
    const double theta1 = std::acos(std::clamp(d.dot(T1), -1.0, 1.0));
    const double k0 = std::clamp(std::tan(theta0), 0.1, 10000.0);
    const double k1 = std::clamp(std::tan(theta1), 0.1, 10000.0);
    const double alpha0 = tangentLength(L, theta0, k0, k1);
    const double alpha1 = tangentLength(L, theta1, k1, k0);

    P0.store(cp[0]);
    (P0 + T0 * alpha0).store(cp[1]);
    (P1 - T1 * alpha1).store(cp[2]);
    P1.store(cp[3]);
    return 0;
}

int CNOperator::CNPpatch(const double corners[3][3], const double normals[3][3], const int* flags, int mode,
                         const double edgeNormals[3][2][3], double cp[10][3]) {
    for (int i = 0; i < 10; ++i) cp[i][0] = cp[i][1] = cp[i][2] = 0.0;
    const int f[3] = {flags ? flags[0] : 0, flags ? flags[1] : 0, flags ? flags[2] : 0};
    auto slot = [&](int corner, int s) -> const double* { return edgeNormals ? edgeNormals[corner][s] : nullptr; };
    double e[4][3];
    int status = CNPsegment(corners[0], corners[1], normals[0], normals[1], f[0], f[1], mode, slot(0, 0), slot(1, 1), e);
    if (status < 0) return status;
    for (int k = 0; k < 3; ++k) {
        cp[0][k] = e[0][k];
        cp[1][k] = e[1][k];
        cp[2][k] = e[2][k];
        cp[3][k] = e[3][k];
    }
    status = CNPsegment(corners[0], corners[2], normals[0], normals[2], f[0], f[2], mode, slot(0, 1), slot(2, 0), e);
    if (status < 0) return status;
    for (int k = 0; k < 3; ++k) {
        cp[4][k] = e[1][k];
        cp[7][k] = e[2][k];
        cp[9][k] = e[3][k];
    }
    status = CNPsegment(corners[1], corners[2], normals[1], normals[2], f[1], f[2], mode, slot(1, 0), slot(2, 1), e);
    if (status < 0) return status;
    for (int k = 0; k < 3; ++k) {
        cp[6][k] = e[1][k];
        cp[8][k] = e[2][k];
    }
    for (int k = 0; k < 3; ++k) {
        const double edges = cp[1][k] + cp[2][k] + cp[4][k] + cp[6][k] + cp[7][k] + cp[8][k];
        const double ends = cp[0][k] + cp[3][k] + cp[9][k];
        cp[5][k] = edges / 4.0 - ends / 6.0;
    }
    return 0;
}

int CNOperator::CNPuvw(const double corners[3][3], const double* point, double tolerance, double* uvw, int& kind,
                       int& index) {
    uvw[0] = uvw[1] = uvw[2] = 0.0;
    kind = 0;
    index = 0;
    const V3 Q[3] = {V3(corners[0]), V3(corners[1]), V3(corners[2])};
    const V3 p(point);
    const V3 e1 = Q[1] - Q[0], e2 = Q[2] - Q[0];
    const double a = e1.dot(e1), c = e2.dot(e2), b = e1.dot(e2);
    const double D = a * c - b * b;
    if (std::fabs(D) < 1e-8) return 1;
    const V3 r = p - Q[0];
    const double d1 = e1.dot(r), d2 = e2.dot(r);
    double weight[3];
    weight[1] = (c * d1 - b * d2) / D;
    weight[2] = (a * d2 - b * d1) / D;
    weight[0] = 1.0 - weight[1] - weight[2];
    auto write = [&] {
        for (int i = 0; i < 3; ++i) uvw[i] = weight[i];
    };
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(weight[i] - 1.0) < 1e-8) {
            if ((p - Q[i]).length() < tolerance) {
                for (int k = 0; k < 3; ++k) weight[k] = k == i ? 1.0 : 0.0;
                write();
                kind = 2;
                index = i;
                return 0;
            }
            break;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(weight[i]) >= 1e-8) continue;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const V3 edge = Q[k] - Q[j];
        const double length = edge.length();
        if (length < 1e-8) return 1;
        if ((p - Q[j]).cross(edge).length() / length < tolerance) {
            weight[i] = 0.0;
            weight[j] = std::clamp(weight[j], 0.0, 1.0);
            weight[k] = std::clamp(1.0 - weight[j], 0.0, 1.0);
            write();
            kind = 1;
            index = j;
            return 0;
        }
    }
    write();
    for (double x : weight)
        if (x < 0.0 || x > 1.0) kind = 3;
    return 0;
}

double CNOperator::CNPvecang(const double* a, const double* b) {
    const V3 A(a), B(b);
    const double aa = A.dot(A), bb = B.dot(B);
    if (aa < 1e-12 || bb < 1e-12) return 0.0;
    const double c = A.dot(B) / (std::sqrt(aa) * std::sqrt(bb));
    if (c < -0.999999999999) return 180.0;
    if (c > 0.999999999999) return 0.0;
    return std::acos(c) * 180.0 / 3.141592653589793;
}

} // namespace Facetta
