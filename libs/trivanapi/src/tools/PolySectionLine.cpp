// Plane sections of a triangle mesh, joined into polylines.

#include <trivanapi/PolySectionLineI.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolygonFaceS.h>
#include <numerix/AABBT.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

namespace TrivanApi {
namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kBand = 1e-8;
constexpr int kDeleted = -999;
constexpr int kFailed = -9;

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

struct SectionPoint {
    int kind = 1; // 1 edge hit, 2 face marker
    std::int32_t key[2] = {-2, -1};
    double point[3] = {0.0, 0.0, 0.0};
    std::int32_t faceId = -1;

    bool sameKey(const SectionPoint& other) const { return key[0] == other.key[0] && key[1] == other.key[1]; }
};

using Chain = std::vector<SectionPoint>;

class CPolyApiSectionLine final : public PolySectionLineI {
public:
    explicit CPolyApiSectionLine(double tolerance) : m_tolerance{tolerance, 0.0002617993877991494} {}
    ~CPolyApiSectionLine() override = default;

    void setPolyHedron(Facetta::PolyHedronI* mesh, bool use) override { m_mesh = use ? mesh : nullptr; }
    void setSectionMode(int mode) override { m_mode = mode; }
    void clearPlanes() override
    {
        m_planePoints.clear();
        m_planeNormals.clear();
    }
    int addPlane(const Point3& point, const Point3& normal) override
    {
        if (m_planePoints.size() != m_planeNormals.size())
            return kFailed;
        m_planePoints.push_back(point);
        m_planeNormals.push_back(normal);
        return 0;
    }
    void setRangeBox(const Numerix::AABBT<double, 3>& box) override
    {
        m_boxMin = box.getMin();
        m_boxMax = box.getMax();
    }
    void setRangeType(int type) override { m_rangeType = type; }
    void setDirection(const Point3& direction) override { m_direction = direction; }
    void setPitch(double pitch) override { m_pitch = pitch; }
    void setNumberOfPlanes(int count) override { m_count = count; }

    int computeSectionLines(std::vector<Facetta::PolyLineI*>& lines) override
    {
        if (!m_mesh || !m_mesh->getPointCloudI())
            return kFailed;
        m_chains.clear();
        int status = kFailed;
        if (m_mode == 0)
            status = computeExplicit();
        else if (m_mode == 1)
            status = computeRange();
        if (status != 0)
            return status;
        // The vector's earlier polylines stay the caller's to release.
        lines = makePolyLines();
        return 0;
    }

private:
    // Single-plane levels: 0 below, 1 on, 2 above.
    void planeLevels(const Point3& point, const Point3& normal)
    {
        const Facetta::PointCloudI& cloud = *m_mesh->getPointCloudI();
        const int slots = cloud.getNumberOfPointSlots();
        m_levels.assign(static_cast<std::size_t>(std::max(slots, 0)), kDeleted);
        for (int v = 0; v < slots; ++v) {
            double p[3];
            if (cloud.getCoordinatesOfPoint(v, p, true) != 0)
                continue;
            const double d[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
            const double h = dot(d, normal.data());
            m_levels[static_cast<std::size_t>(v)] = h < -kBand ? 0 : (h > kBand ? 2 : 1);
        }
    }

    // Levels against n parallel planes from the box minimum.
    void rangeLevels(int n)
    {
        const Facetta::PointCloudI& cloud = *m_mesh->getPointCloudI();
        const int slots = cloud.getNumberOfPointSlots();
        m_levels.assign(static_cast<std::size_t>(std::max(slots, 0)), kDeleted);
        for (int v = 0; v < slots; ++v) {
            double p[3];
            if (cloud.getCoordinatesOfPoint(v, p, true) != 0)
                continue;
            const double rel[3] = {p[0] - m_boxMin[0], p[1] - m_boxMin[1], p[2] - m_boxMin[2]};
            const double d = dot(rel, m_direction.data());
            // The first plane at or above d - band, by bisection.
            int lo = 0;
            int hi = n;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (mid * m_pitch < d - kBand)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            int level = 2 * lo;
            if (lo < n && std::fabs(d - lo * m_pitch) <= kBand)
                level = 2 * lo + 1;
            m_levels[static_cast<std::size_t>(v)] = level;
        }
    }

    int levelOf(std::int32_t v) const
    {
        return v >= 0 && static_cast<std::size_t>(v) < m_levels.size() ? m_levels[static_cast<std::size_t>(v)]
                                                                       : kDeleted;
    }

    // Cuts the faces at level lv with one plane and appends the joined chains.
    void cutPlane(int lv, const Point3& planePoint, const Point3& normal)
    {
        std::vector<Chain> segments;
        const int slots = m_mesh->getNumberOfFaceSlots();
        for (std::int32_t f = 0; f < slots; ++f) {
            if (!m_mesh->isEffectiveFace(f))
                continue;
            if (!m_ranges.empty()) {
                const std::size_t r = 2 * static_cast<std::size_t>(f);
                if (lv < m_ranges[r] || lv > m_ranges[r + 1])
                    continue;
            }
            Facetta::PolygonFaceS face;
            if (m_mesh->getPolygonFace(f, face) != 0)
                continue;
            const std::int32_t a[3] = {face[0], face[1], face[2]};
            int levels[3];
            bool readable = true;
            for (int k = 0; k < 3; ++k) {
                levels[k] = levelOf(a[k]);
                readable = readable && levels[k] != kDeleted;
            }
            if (!readable)
                continue;
            SectionPoint marker;
            marker.kind = 2;
            marker.faceId = f;
            std::vector<SectionPoint> hits;
            std::vector<int> hitEdge;
            for (int e = 0; e < 3; ++e) {
                const int la = levels[e];
                const int lb = levels[(e + 1) % 3];
                if ((la > lv && lb > lv) || (la < lv && lb < lv))
                    continue;
                Point3 pa;
                Point3 pb;
                if (m_mesh->getCoordinatesOfPoint(a[e], pa) != 0 ||
                    m_mesh->getCoordinatesOfPoint(a[(e + 1) % 3], pb) != 0)
                    continue;
                const double da[3] = {pa[0] - planePoint[0], pa[1] - planePoint[1], pa[2] - planePoint[2]};
                const double db[3] = {pb[0] - planePoint[0], pb[1] - planePoint[1], pb[2] - planePoint[2]};
                const double hA = dot(da, normal.data());
                const double hB = dot(db, normal.data());
                SectionPoint hit;
                hit.key[0] = std::min(a[e], a[(e + 1) % 3]);
                hit.key[1] = std::max(a[e], a[(e + 1) % 3]);
                if (std::fabs(hA) < kBand && std::fabs(hB) < kBand) {
                    for (int c = 0; c < 3; ++c)
                        hit.point[c] = (pa[c] + pb[c]) / 2;
                } else if (std::fabs(hB - hA) < kBand) {
                    continue;
                } else if (std::fabs(hA) < kBand) {
                    std::copy(pa.data(), pa.data() + 3, hit.point);
                } else if (std::fabs(hB) < kBand) {
                    std::copy(pb.data(), pb.data() + 3, hit.point);
                } else if (hA * hB > 0) {
                    continue;
                } else {
                    const double s = -hA / (hB - hA);
                    for (int c = 0; c < 3; ++c)
                        hit.point[c] = pa[c] + s * (pb[c] - pa[c]);
                }
                hits.push_back(hit);
                hitEdge.push_back(e);
            }
            if (hits.size() == 2) {
                if (!hits[0].sameKey(hits[1]))
                    segments.push_back({hits[0], marker, hits[1]});
            } else if (hits.size() == 3) {
                int on = 0;
                int below = 0;
                int above = 0;
                for (int k = 0; k < 3; ++k) {
                    if (levels[k] == lv)
                        ++on;
                    else if (levels[k] < lv)
                        ++below;
                    else
                        ++above;
                }
                auto edgeEnds = [&](int e, int& onCount, int& aboveCount) {
                    onCount = aboveCount = 0;
                    for (int k : {e, (e + 1) % 3}) {
                        if (levels[k] == lv)
                            ++onCount;
                        else if (levels[k] > lv)
                            ++aboveCount;
                    }
                };
                int drop = -1;
                if (on == 2 && below == 1) {
                    for (std::size_t h = 0; h < hits.size() && drop < 0; ++h) {
                        int onCount, aboveCount;
                        edgeEnds(hitEdge[h], onCount, aboveCount);
                        if (onCount == 2)
                            drop = static_cast<int>(h);
                    }
                }
                if (drop < 0 && ((on == 1 && below == 1 && above == 1) || (on == 2 && below == 1))) {
                    for (std::size_t h = 0; h < hits.size() && drop < 0; ++h) {
                        int onCount, aboveCount;
                        edgeEnds(hitEdge[h], onCount, aboveCount);
                        if (onCount == 1 && aboveCount == 1)
                            drop = static_cast<int>(h);
                    }
                }
                if (drop >= 0) {
                    std::vector<SectionPoint> kept;
                    for (std::size_t h = 0; h < hits.size(); ++h)
                        if (static_cast<int>(h) != drop)
                            kept.push_back(hits[h]);
                    if (!kept[0].sameKey(kept[1]))
                        segments.push_back({kept[0], marker, kept[1]});
                }
            }
        }
        joinChains(segments);
        for (Chain& chain : segments)
            m_chains.push_back(std::move(chain));
    }

    static void joinChains(std::vector<Chain>& chains)
    {
        bool joined = true;
        while (joined && chains.size() > 1) {
            joined = false;
            for (std::size_t i = 0; i < chains.size(); ++i) {
                std::size_t j = i + 1;
                while (j < chains.size()) {
                    Chain& a = chains[i];
                    Chain& b = chains[j];
                    bool join = true;
                    if (b.front().sameKey(a.front())) {
                        std::reverse(a.begin(), a.end());
                    } else if (b.back().sameKey(a.front())) {
                        std::reverse(a.begin(), a.end());
                        std::reverse(b.begin(), b.end());
                    } else if (a.back().sameKey(b.front())) {
                    } else if (a.back().sameKey(b.back())) {
                        std::reverse(b.begin(), b.end());
                    } else {
                        join = false;
                    }
                    if (join) {
                        a.insert(a.end(), b.begin() + 1, b.end());
                        chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(j));
                        joined = true;
                        // The chain that moved into j's place waits for the next pass.
                        ++j;
                    } else {
                        ++j;
                    }
                }
            }
        }
    }

    int computeExplicit()
    {
        m_ranges.clear();
        for (std::size_t p = 0; p < m_planePoints.size(); ++p) {
            planeLevels(m_planePoints[p], m_planeNormals[p]);
            cutPlane(1, m_planePoints[p], m_planeNormals[p]);
        }
        return 0;
    }

    int computeRange()
    {
        const double extent[3] = {m_boxMax[0] - m_boxMin[0], m_boxMax[1] - m_boxMin[1], m_boxMax[2] - m_boxMin[2]};
        double m = dot(m_direction.data(), extent);
        if (m < -kBand) {
            m_direction = Point3(-m_direction[0], -m_direction[1], -m_direction[2]);
            m = -m;
        } else if (m <= kBand) {
            m = 0.0;
        }
        int count = 0;
        if (m_rangeType == 1) {
            count = m_count;
            if (count < 2) {
                m_pitch = 1.0;
                addPlane(Point3((m_boxMin[0] + m_boxMax[0]) / 2, (m_boxMin[1] + m_boxMax[1]) / 2,
                                (m_boxMin[2] + m_boxMax[2]) / 2),
                         m_direction);
            } else {
                m_pitch = m / (count - 1);
            }
        } else if (m_rangeType == 0) {
            const double diagonal = std::sqrt(dot(extent, extent));
            if (m_pitch < kBand || diagonal < kBand)
                return 0;
            const double planes = diagonal / m_pitch + 1e-8;
            if (!(planes < 1e7))
                return kFailed; // far more planes than any section needs
            count = static_cast<int>(planes) + 1;
            m_pitch = m / diagonal * m_pitch;
        } else {
            return kFailed;
        }
        m_count = count;
        if (count >= 2 && m_pitch >= 0.01) {
            rangeLevels(count);
            const int slots = m_mesh->getNumberOfFaceSlots();
            m_ranges.assign(2 * static_cast<std::size_t>(std::max(slots, 0)), 0);
            for (std::int32_t f = 0; f < slots; ++f) {
                Facetta::PolygonFaceS face;
                if (!m_mesh->isEffectiveFace(f) || m_mesh->getPolygonFace(f, face) != 0)
                    continue;
                int lo = levelOf(face[0]);
                int hi = lo;
                for (int k = 1; k < 3; ++k) {
                    lo = std::min(lo, levelOf(face[k]));
                    hi = std::max(hi, levelOf(face[k]));
                }
                m_ranges[2 * static_cast<std::size_t>(f)] = lo;
                m_ranges[2 * static_cast<std::size_t>(f) + 1] = hi;
            }
            if (m_ranges.size() != 2 * static_cast<std::size_t>(std::max(slots, 0)))
                return kFailed;
            for (int k = 0; k < count; ++k) {
                const Point3 point(m_boxMin[0] + k * m_pitch * m_direction[0],
                                   m_boxMin[1] + k * m_pitch * m_direction[1],
                                   m_boxMin[2] + k * m_pitch * m_direction[2]);
                cutPlane(2 * k + 1, point, m_direction);
            }
            m_ranges.clear();
            return 0;
        }
        m_ranges.clear();
        for (int i = 0; i < count; ++i) {
            if (static_cast<std::size_t>(i) >= m_planePoints.size()) {
                m_chains.clear();
                return kFailed;
            }
            planeLevels(m_planePoints[static_cast<std::size_t>(i)], m_planeNormals[static_cast<std::size_t>(i)]);
            cutPlane(1, m_planePoints[static_cast<std::size_t>(i)], m_planeNormals[static_cast<std::size_t>(i)]);
        }
        return 0;
    }

    std::vector<Facetta::PolyLineI*> makePolyLines()
    {
        std::vector<Facetta::PolyLineI*> out;
        for (const Chain& chain : m_chains) {
            if (chain.size() <= 2)
                continue;
            std::unique_ptr<Facetta::PolyLineI> line(Facetta::PolyLineFactory::createPolyLine(m_tolerance, 3));
            if (!line)
                continue;
            for (const SectionPoint& p : chain)
                if (p.kind == 1)
                    line->addPoint(p.point, true);
            if (line->getNumberOfPoints() > 1)
                out.push_back(line.release());
        }
        m_chains.clear();
        return out;
    }

    Facetta::PolyHedronI* m_mesh = nullptr;
    int m_mode = 2;
    std::vector<Point3> m_planePoints;
    std::vector<Point3> m_planeNormals;
    Point3 m_boxMin{-100.0, -100.0, -100.0};
    Point3 m_boxMax{100.0, 100.0, 100.0};
    int m_rangeType = -1;
    Point3 m_direction{0.0, 0.0, 1.0};
    double m_pitch = 1.0;
    int m_count = 10;
    double m_tolerance[2];
    std::vector<int> m_levels;
    std::vector<int> m_ranges;
    std::vector<Chain> m_chains;
};

} // namespace

std::unique_ptr<PolySectionLineI> createPolySectionLine(double tolerance)
{
    return std::make_unique<CPolyApiSectionLine>(tolerance);
}

} // namespace TrivanApi
