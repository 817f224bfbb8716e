#include <trivanapi/TvInputToolFactory.h>
#include <trivanapi/TvPolyLineSelectI.h>

#include <facetta/BVHDivisionTactics.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHTabCylTracerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <numerix/EDirection.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <new>

namespace TrivanApi {

namespace {

using Point3 = Numerix::PointT<double, 3>;

struct SectionPiece {
    std::int32_t faceId;
    std::int32_t kind;
    Point3 first;
    Point3 second;
};

class TvPolyLineSelect final : public TvPolyLineSelectI {
public:
    ~TvPolyLineSelect() override
    {
        m_mesh = nullptr;
        delete m_tree;
    }

    void setPolyHedron(Facetta::PolyHedronI* mesh) override
    {
        // A tree of another mesh would be searched over that mesh's faces.
        if (mesh != m_mesh) {
            delete m_tree;
            m_tree = nullptr;
        }
        m_mesh = mesh;
    }
    void setWidth(double width) override { m_width = width; }

    TvApiReturn setLine(const Point3& start, const Point3& end, const Point3& third,
                        const Point3& direction) override
    {
        if ((end - start).squaredLength() <= 1e-14)
            return -1;
        m_linePoints = {start, end};
        m_third = third;
        m_direction = direction;
        m_planeNormal = (start - third).cross(end - third);
        m_planeNormal.normalize();
        return 0;
    }

    TvApiReturn unsupported() override { return -100; }

    TvApiReturn select(std::vector<std::vector<Point3>>& polylines) override
    {
        polylines.clear();
        if (!m_mesh || m_linePoints.size() < 2)
            return -3;
        if (!m_tree) {
            m_tree = Facetta::BVHFactory::createBVHFace(m_mesh);
            if (!m_tree)
                return -98;
            if (m_tree->create(10, INT_MAX, Facetta::SAH_MEAN) != 0) {
                delete m_tree;
                m_tree = nullptr;
                return -50;
            }
        }
        std::unique_ptr<Facetta::BVHTabCylTracerI> curtain(Facetta::BVHFactory::createBVHTabCylTracer());
        if (!curtain)
            return -98;
        std::vector<Facetta::VolumeResultS> hits;
        curtain->setResultContainer(&hits);
        if (!curtain->setPolyLine(m_linePoints, m_direction))
            return -50;
        if (m_tree->search(curtain.get(), nullptr) < 0)
            return -50;

        std::vector<SectionPiece> pieces;
        cutFaces(hits, pieces);
        // The workers append in any order; a fixed order makes the joining,
        // and so the answer, repeatable.
        std::sort(pieces.begin(), pieces.end(), [](const SectionPiece& x, const SectionPiece& y) {
            if (x.faceId != y.faceId)
                return x.faceId < y.faceId;
            return std::lexicographical_compare(x.first.data(), x.first.data() + 3, y.first.data(), y.first.data() + 3);
        });

        std::vector<Point3> ends;
        for (const SectionPiece& p : pieces) {
            if (p.kind != 1 && p.kind != 2)
                continue;
            ends.push_back(p.first);
            ends.push_back(p.second);
        }
        std::vector<std::vector<int>> chains;
        std::vector<std::vector<Numerix::EDirection>> directions;
        if (ends.empty() ||
            Numerix::MathematicalOperator::alignmentSegmentsByNearestPoint(ends, m_width, chains, directions) != 0)
            return 0;

        const Point3& a = m_linePoints[0];
        auto offAxis = [&](const Point3& p) { return m_direction.cross(p - a).length(); };
        std::map<double, std::vector<Point3>> ordered;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            std::vector<Point3> line;
            for (std::size_t k = 0; k < chains[c].size(); ++k) {
                const std::size_t piece = static_cast<std::size_t>(chains[c][k]);
                const bool forward = directions[c][k] == Numerix::eForward;
                const Point3& entry = ends[2 * piece + (forward ? 0 : 1)];
                const Point3& exit = ends[2 * piece + (forward ? 1 : 0)];
                if (k == 0)
                    line.push_back(entry);
                line.push_back(exit);
            }
            if (line.empty())
                continue;
            if (offAxis(line.front()) > offAxis(line.back()))
                std::reverse(line.begin(), line.end());
            ordered.emplace((line.front() - a).squaredLength(), std::move(line));
        }
        for (auto& entry : ordered)
            polylines.push_back(std::move(entry.second));
        return 0;
    }

    void reset() override
    {
        m_mesh = nullptr;
        delete m_tree;
        m_tree = nullptr;
    }

private:
    // Cuts every hit face with the strip, in parallel; the pieces come in
    // any order.
    void cutFaces(const std::vector<Facetta::VolumeResultS>& hits, std::vector<SectionPiece>& pieces) const
    {
        const long long count = static_cast<long long>(hits.size());
        const Point3 d = m_direction;
        const double minLength = m_width / 128.0, joinTolerance = m_width / 32.0;
#pragma omp parallel for schedule(dynamic, 32)
        for (long long i = 0; i < count; ++i) {
            const std::int32_t faceId = hits[static_cast<std::size_t>(i)].id;
            Facetta::PolygonFaceS rec;
            if (m_mesh->getPolygonFace(faceId, rec) != 0)
                continue;
            Point3 p[3];
            bool read = true;
            for (int k = 0; k < 3; ++k)
                read = read && m_mesh->getCoordinatesOfPoint(rec[k], p[k]) == 0;
            if (!read)
                continue;
            const double lo = std::min({d.dot(p[0]), d.dot(p[1]), d.dot(p[2])}) - 1.0;
            const double hi = std::max({d.dot(p[0]), d.dot(p[1]), d.dot(p[2])}) + 1.0;
            for (std::size_t s = 0; s + 1 < m_linePoints.size(); ++s) {
                const Point3& pp = m_linePoints[s];
                const Point3& qq = m_linePoints[s + 1];
                const Point3 quad[4] = {pp + d * (lo - d.dot(pp)), pp + d * (hi - d.dot(pp)),
                                        qq + d * (hi - d.dot(qq)), qq + d * (lo - d.dot(qq))};
                const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
                Point3 seg[2][2];
                bool found[2] = {false, false};
                for (int h = 0; h < 2; ++h) {
                    bool coplanar = false;
                    Point3 s0, s1;
                    if (!Numerix::MathematicalOperator::hasIntersection(
                            p[0].data(), p[1].data(), p[2].data(), quad[halves[h][0]].data(),
                            quad[halves[h][1]].data(), quad[halves[h][2]].data(), coplanar, s0.data(), s1.data()))
                        continue;
                    if (coplanar || (s1 - s0).length() <= minLength)
                        continue;
                    seg[h][0] = s0;
                    seg[h][1] = s1;
                    found[h] = true;
                }
                SectionPiece piece{faceId, 2, Point3(), Point3()};
                if (found[0] && found[1]) {
                    const Point3 &fs = seg[0][0], &fe = seg[0][1], &gs = seg[1][0], &ge = seg[1][1];
                    if ((fs - gs).length() <= joinTolerance) {
                        piece.first = fe;
                        piece.second = ge;
                    } else if ((fs - ge).length() <= joinTolerance) {
                        piece.first = fe;
                        piece.second = gs;
                    } else if ((fe - gs).length() <= joinTolerance) {
                        piece.first = fs;
                        piece.second = ge;
                    } else {
                        piece.first = fs;
                        piece.second = gs;
                    }
                } else if (found[0] || found[1]) {
                    const int h = found[0] ? 0 : 1;
                    piece.first = seg[h][0];
                    piece.second = seg[h][1];
                } else {
                    continue;
                }
#pragma omp critical(trivanapi_polyline_pieces)
                pieces.push_back(piece);
            }
        }
    }

    Facetta::PolyHedronI* m_mesh = nullptr;
    Facetta::BVHFaceI* m_tree = nullptr;
    std::vector<Point3> m_linePoints;
    Point3 m_third{0.0, 0.0, 0.0};
    Point3 m_direction{0.0, 0.0, 0.0};
    double m_width = 0.0001;
    Point3 m_planeNormal{0.0, 0.0, 0.0};
};

} // namespace

TvPolyLineSelectI* TvInputToolFactory::createPolyLineSelecet()
{
    return new (std::nothrow) TvPolyLineSelect();
}

} // namespace TrivanApi
