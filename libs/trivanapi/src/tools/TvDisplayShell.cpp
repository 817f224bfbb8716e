#include <trivanapi/TvDisplayShellI.h>

#include <numerix/EAngleMeasure.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/Matrix4.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace TrivanApi {

namespace {

using Point3 = Numerix::PointT<double, 3>;
constexpr double kPi = 3.14159265358979323846;

// Unit radial directions turned about the unit axis t in n equal steps,
// starting from the world axis least aligned with t.
bool ringDirections(const Point3& t, int n, std::vector<Point3>& out)
{
    out.clear();
    if (n < 3)
        return false;
    const Point3 axes[3] = {Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1)};
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(t.dot(axes[k])) < std::fabs(t.dot(axes[best])))
            best = k;
    Point3 r = axes[best] - t * t.dot(axes[best]);
    if (!r.normalize())
        return false;
    for (int k = 0; k < n; ++k) {
        Numerix::Matrix4 turn;
        if (Numerix::MathematicalOperator::getTransformMatrixFromAxisAndAngle(t, 2.0 * kPi * k / n,
                                                                              Numerix::eRadian, turn) != 0)
            return false;
        Point3 q;
        if (Numerix::MathematicalOperator::movePoint(q, turn, r) != 0)
            return false;
        out.push_back(q);
    }
    return true;
}

class TvDisplayShell final : public TvDisplayShellI {
public:
    int getNumberOfPoints() const override { return static_cast<int>(m_points.size()); }
    int getNumberOfFaces() const override { return static_cast<int>(m_faces.size()); }
    const std::vector<Facetta::PolygonFaceS>& getFaces() const override { return m_faces; }
    const std::vector<float>& getFaceColors() const override { return m_colors; }
    const std::vector<Point3>& getPoints() const override { return m_points; }

    bool addArrow(const Point3& start, const Point3& end, const TvColorS& colour,
                  const ArrowParameters* parameters) override
    {
        const ArrowParameters p = parameters ? *parameters : ArrowParameters();
        const double length = (end - start).length();
        if (length < 1e-14)
            return false;
        const Point3 t = (end - start) / length;
        std::vector<Point3> ring;
        if (!ringDirections(t, p.segments, ring))
            return false;
        const int n = p.segments;
        const Point3 base = end - t * p.headLength;
        const bool shaft = p.headLength <= length;
        const int tip = add(end);
        const int ringA = addRing(base, ring, p.headRadius);
        // The shaft ring at the head's base is kept without a shaft as well.
        const int ringB = addRing(base, ring, p.shaftRadius);
        const int ringC = shaft ? addRing(start, ring, p.shaftRadius) : -1;
        const int foot = add(start);
        for (int k = 0; k < n; ++k) {
            const int k1 = (k + 1) % n;
            face(colour, tip, ringA + k, ringA + k1);
            if (shaft) {
                face(colour, ringA + k, ringB + k, ringB + k1, ringA + k1);
                face(colour, ringB + k, ringC + k, ringC + k1, ringB + k1);
                face(colour, ringC + k, foot, ringC + k1);
            } else {
                face(colour, foot, ringA + k1, ringA + k);
            }
        }
        return true;
    }

    bool addDisc(const Point3& centre, const Point3& axis, const TvColorS& colour,
                 const DiscParameters* parameters) override
    {
        const DiscParameters p = parameters ? *parameters : DiscParameters();
        Point3 t = axis;
        std::vector<Point3> ring;
        if (!t.normalize() || !ringDirections(t, p.segments, ring))
            return false;
        const int c = add(centre);
        const int first = addRing(centre, ring, p.radius);
        for (int k = 0; k < p.segments; ++k)
            face(colour, c, first + k, first + (k + 1) % p.segments);
        return true;
    }

    bool addTorus(const Point3& centre, const Point3& axis, const TvColorS& colour,
                  const TorusParameters* parameters) override
    {
        const TorusParameters p = parameters ? *parameters : TorusParameters();
        Point3 t = axis;
        std::vector<Point3> major;
        if (!t.normalize() || !ringDirections(t, p.majorSegments, major) || p.minorSegments < 3)
            return false;
        const int m = p.majorSegments, q = p.minorSegments;
        const int first = static_cast<int>(m_points.size());
        for (const Point3& d : major) {
            const Point3 c = centre + d * p.majorRadius;
            for (int j = 0; j < q; ++j) {
                const double phi = 2.0 * kPi * j / q;
                add(c + (d * std::cos(phi) + t * std::sin(phi)) * p.minorRadius);
            }
        }
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < q; ++j) {
                const int i1 = (i + 1) % m, j1 = (j + 1) % q;
                face(colour, first + i * q + j, first + i1 * q + j, first + i1 * q + j1, first + i * q + j1);
            }
        return true;
    }

    bool addBox(const Point3& origin, const Point3& u, const Point3& v, const Point3& w, const TvColorS& colour,
                double a, double b, double c) override
    {
        const int o = add(origin);
        add(origin + u * a);
        add(origin + u * a + v * b);
        add(origin + v * b);
        add(origin + w * c);
        add(origin + w * c + u * a);
        add(origin + w * c + u * a + v * b);
        add(origin + w * c + v * b);
        // Bottom and top turn the same way as the sides, so that the box is a
        // consistently oriented closed mesh (outward for right-handed u, v, w).
        const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
        for (const auto& q : quads)
            face(colour, o + q[0], o + q[1], o + q[2], o + q[3]);
        return true;
    }

    TvApiReturn getNormalOfFace(int faceIndex, Point3& normal) const override
    {
        if (faceIndex < 0 || faceIndex >= static_cast<int>(m_faces.size()))
            return -94;
        const Facetta::PolygonFaceS& f = m_faces[static_cast<std::size_t>(faceIndex)];
        const Point3& p0 = m_points[static_cast<std::size_t>(f[0])];
        normal = (m_points[static_cast<std::size_t>(f[1])] - p0).cross(m_points[static_cast<std::size_t>(f[2])] - p0);
        normal.normalize();
        return 0;
    }

    bool addTube(const Point3& a, const Point3& b, const TvColorS& colour,
                 const CylinderParameters* parameters) override
    {
        const CylinderParameters p = parameters ? *parameters : CylinderParameters();
        const double length = (b - a).length();
        if (length < 1e-14)
            return false;
        const Point3 t = (b - a) / length;
        std::vector<Point3> ring;
        if (!ringDirections(t, p.segments, ring))
            return false;
        const int n = p.segments;
        const double ra = p.radius, rb = p.taper ? p.radiusB : p.radius;
        // Rounded ends of a tapered tube meet the side tangentially.
        const double sinAlpha = std::clamp((ra - rb) / length, -1.0, 1.0);
        const double alpha = p.taper ? std::asin(sinAlpha) : 0.0;
        struct Ring {
            Point3 centre;
            double radius;
        };
        std::vector<Ring> rings;
        auto cap = [&](const Point3& end, double r, double outward, double startAngle, bool larger,
                       std::vector<Ring>& capRings) {
            // From the equator side (startAngle, measured towards the pole) to
            // just before the pole.
            const int count = (n + 7) / 4 + (p.taper && larger ? 1 : 0);
            for (int i = 0; i < count; ++i) {
                const double theta = startAngle + (kPi / 2.0 - startAngle) * i / count;
                capRings.push_back({end + t * (outward * r * std::sin(theta)), r * std::cos(theta)});
            }
        };
        std::vector<Ring> capA, capB;
        if (p.endStyleA == 1)
            cap(a, ra, -1.0, -alpha, ra > rb, capA);
        else
            capA.push_back({a, ra});
        if (p.endStyleB == 1)
            cap(b, rb, 1.0, alpha, rb > ra, capB);
        else
            capB.push_back({b, rb});
        rings.assign(capA.rbegin(), capA.rend());
        rings.insert(rings.end(), capB.begin(), capB.end());

        const int apexA = p.endStyleA == 2 ? -1 : add(p.endStyleA == 1 ? a - t * ra : a);
        const int first = static_cast<int>(m_points.size());
        for (const Ring& r : rings)
            addRing(r.centre, ring, r.radius);
        const int apexB = p.endStyleB == 2 ? -1 : add(p.endStyleB == 1 ? b + t * rb : b);
        const int last = first + static_cast<int>(rings.size() - 1) * n;
        for (int k = 0; k < n; ++k) {
            const int k1 = (k + 1) % n;
            if (apexA >= 0)
                face(colour, apexA, first + k1, first + k);
            for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
                const int r0 = first + static_cast<int>(i) * n, r1 = r0 + n;
                face(colour, r0 + k, r0 + k1, r1 + k1, r1 + k);
            }
            if (apexB >= 0)
                face(colour, apexB, last + k, last + k1);
        }
        return true;
    }

    bool addRectangleFrame(const Point3& centre, const Point3& normal, const Point3& widthDirection, double a,
                           double b, const TvColorS& colour, const FrameParameters* parameters) override
    {
        const FrameParameters p = parameters ? *parameters : FrameParameters();
        Point3 t = widthDirection;
        if (!t.normalize())
            return false;
        Point3 s = normal.cross(t);
        if (!s.normalize())
            return false;
        std::vector<Point3> ringT, ringS;
        if (!ringDirections(t, p.segments, ringT) || !ringDirections(s, p.segments, ringS))
            return false;
        const int n = p.segments;
        // One tube per side, along +e from its first corner to its second.
        auto side = [&](const Point3& e, const std::vector<Point3>& ring, double fixedSign, bool alongT) {
            const int first = static_cast<int>(m_points.size());
            for (double runSign : {-1.0, 1.0}) {
                const double sa = alongT ? runSign : fixedSign, sb = alongT ? fixedSign : runSign;
                const Point3 corner = centre + t * (sa * a / 2.0) + s * (sb * b / 2.0);
                // The mitre plane holds the frame normal and the corner's diagonal.
                const Point3 w = t * sa - s * sb;
                for (const Point3& r : ring) {
                    const Point3 q = corner + r * p.tubeRadius;
                    add(q - e * ((q - corner).dot(w) / e.dot(w)));
                }
            }
            for (int k = 0; k < n; ++k) {
                const int k1 = (k + 1) % n;
                face(colour, first + k, first + k1, first + n + k1, first + n + k);
            }
        };
        side(t, ringT, -1.0, true);
        side(t, ringT, 1.0, true);
        side(s, ringS, -1.0, false);
        side(s, ringS, 1.0, false);
        return true;
    }

    void clear() override
    {
        m_points.clear();
        m_colors.clear();
        m_faces.clear();
    }

private:
    int add(const Point3& p)
    {
        m_points.push_back(p);
        return static_cast<int>(m_points.size()) - 1;
    }
    int addRing(const Point3& centre, const std::vector<Point3>& ring, double radius)
    {
        const int first = static_cast<int>(m_points.size());
        for (const Point3& r : ring)
            m_points.push_back(centre + r * radius);
        return first;
    }
    void face(const TvColorS& colour, int a, int b, int c) { face(colour, a, b, c, c); }
    void face(const TvColorS& colour, int a, int b, int c, int d)
    {
        Facetta::PolygonFaceS f;
        f[0] = a;
        f[1] = b;
        f[2] = c;
        f[3] = d;
        m_faces.push_back(f);
        m_colors.insert(m_colors.end(), {colour.r, colour.g, colour.b});
    }

    std::vector<Point3> m_points;
    std::vector<float> m_colors;
    std::vector<Facetta::PolygonFaceS> m_faces;
};

} // namespace

TvDisplayShellI* TvDisplayShellI::createDisplayShell()
{
    return new (std::nothrow) TvDisplayShell();
}

} // namespace TrivanApi
