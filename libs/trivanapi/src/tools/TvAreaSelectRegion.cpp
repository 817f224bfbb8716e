// Seed-based queries of the area selection tool: smooth growth and the
// search for layers lying over other parts of the mesh.
#include "TvAreaSelect.h"

#include "../core/ApiTrace.h"

#include <facetta/BVHDivisionTactics.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPrismTracerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <memory>
#include <unordered_set>

namespace TrivanApi {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool unitNormal(const Facetta::PolyHedronI& mesh, std::int32_t face, Numerix::PointT<double, 3>& normal)
{
    return mesh.getNormalOfFace(face, normal) == 0 && normal.normalize();
}

// Faces across the edges of a face, each once, the face itself left out.
std::vector<std::int32_t> edgeNeighbours(const Facetta::PolyHedronI& mesh, std::int32_t face)
{
    std::vector<std::int32_t> out;
    Facetta::PolygonFaceS rec;
    if (mesh.getPolygonFace(face, rec) != 0)
        return out;
    const int n = rec.getNumberOfVertex();
    std::vector<std::int32_t> across;
    for (int k = 0; k < n; ++k) {
        const std::int32_t a = rec[k], b = rec[(k + 1) % n];
        if (mesh.getAdjacentFacesOfEdge(std::max(a, b), std::min(a, b), across) != 0)
            continue;
        for (std::int32_t g : across)
            if (g != face && std::find(out.begin(), out.end(), g) == out.end())
                out.push_back(g);
    }
    return out;
}

} // namespace

bool TvAreaSelect::smoothRegion(const std::vector<std::int32_t>& seeds, std::vector<std::int32_t>& faceIds,
                                bool facingFilter, const Point3* direction)
{
    const ApiTrace trace("TrivanApi::TvAreaSelect::smoothRegion");
    if (seeds.empty())
        return false;
    if (direction)
        trace.line(4, L"enter TvAreaSelectI::smoothRegion. fid[0]= %d, flag=%s, vec(%g %g %g)", seeds[0],
                   facingFilter ? L"true" : L"false", (*direction)[0], (*direction)[1], (*direction)[2]);
    else
        trace.line(4, L"enter TvAreaSelectI::smoothRegion. fid[0]= %d, flag=%s", seeds[0],
                   facingFilter ? L"true" : L"false");
    if (facingFilter && !direction)
        return false;
    if (!m_mesh)
        return false;

    std::vector<std::int32_t> working;
    for (std::int32_t s : seeds) {
        if (shellFilterOn()) {
            const TvApiReturn shell = getShellOfFace(s, nullptr);
            if (shell < 0 || std::find(m_tgtShlIdxA.begin(), m_tgtShlIdxA.end(), shell) == m_tgtShlIdxA.end())
                continue;
        }
        if (m_mesh->isEffectiveFace(s))
            working.push_back(s);
    }
    trace.line(3, L"\t size of wseeds= %d", static_cast<int>(working.size()));
    if (working.empty())
        return false;

    // The widest angle below 30 degrees met around the seeds sets the bound.
    double widest = 0.0;
    for (std::int32_t g : working) {
        Point3 ng;
        if (!unitNormal(*m_mesh, g, ng))
            continue;
        for (std::int32_t o : edgeNeighbours(*m_mesh, g)) {
            Point3 no;
            if (!unitNormal(*m_mesh, o, no))
                continue;
            const double angle = std::acos(std::clamp(no.dot(ng), -1.0, 1.0));
            trace.line(4, L" oppf %d: wang= %g", o, angle * 180.0 / kPi);
            if (angle < kPi / 6.0 && angle >= widest)
                widest = angle;
        }
    }
    const double threshold = std::cos(std::max(0.002617993877991494, 1.5 * widest));
    trace.line(4, L" angle_th= %g, threshold= %g", widest * 180.0 / kPi, threshold);

    std::deque<std::int32_t> queue(working.begin(), working.end());
    std::unordered_set<std::int32_t> visited;
    while (!queue.empty()) {
        const std::int32_t o = queue.front();
        queue.pop_front();
        if (!visited.insert(o).second)
            continue;
        Point3 no;
        if (!unitNormal(*m_mesh, o, no))
            continue;
        for (std::int32_t d : edgeNeighbours(*m_mesh, o)) {
            if (visited.count(d))
                continue;
            Point3 nd;
            if (!unitNormal(*m_mesh, d, nd))
                continue;
            if (facingFilter && nd.dot(*direction) > 1e-14)
                continue;
            if (nd.dot(no) > threshold)
                queue.push_back(d);
        }
    }
    // Sorted, so that the same input always gives the same list.
    faceIds.assign(visited.begin(), visited.end());
    std::sort(faceIds.begin(), faceIds.end());
    return true;
}

int TvAreaSelect::getOverLapped(const std::vector<std::int32_t>& seeds, std::vector<std::int32_t>& faceIds,
                                double threshold)
{
    faceIds.clear();
    const ApiTrace trace("TrivanApi::TvAreaSelect::getOverLapped");
    if (seeds.empty()) {
        GetLogger(nullptr).printLine(6, L"enter TvAreaSelect::getOverLapped. seed is EMPTY!");
        return 6;
    }
    if (seeds.size() == 1)
        trace.line(4, L"enter TvAreaSelect::getOverLapped. seed= f%d, threshold= %g", seeds[0], threshold);
    else
        trace.line(4, L"enter TvAreaSelect::getOverLapped. seed has %d faces, threshold= %g",
                   static_cast<int>(seeds.size()), threshold);
    if (!m_mesh)
        return -3;
    // The prism's depth range needs a positive extent.
    if (!(threshold > 0.0) || !std::isfinite(threshold))
        return -1;
    for (std::int32_t s : seeds)
        if (!m_mesh->isEffectiveFace(s))
            return -94;

    // The seeds' connected pieces and one representative face per seed shell.
    std::vector<std::int32_t> region, representatives;
    if (seeds.size() == 1) {
        representatives.push_back(seeds[0]);
        if (m_mesh->getConnectedFaces(seeds[0], region) != 0)
            return -50;
    } else {
        Facetta::SubPolyS seedSet;
        seedSet.mMasterSP = m_mesh;
        seedSet.mFaceIds = seeds;
        std::vector<Facetta::PolyShellI*> shells;
        const int status = Facetta::PolyHedronOperator::getShells(shells, seedSet, false);
        std::vector<std::unique_ptr<Facetta::PolyShellI>> owned;
        for (Facetta::PolyShellI* s : shells)
            owned.emplace_back(s);
        if (status < 0)
            return -50;
        for (const auto& shell : owned) {
            std::int32_t first = -1;
            if (!shell->getFace(0, first))
                continue;
            representatives.push_back(first);
            std::vector<std::int32_t> piece;
            if (m_mesh->getConnectedFaces(first, piece) != 0)
                return -50;
            region.insert(region.end(), piece.begin(), piece.end());
        }
    }
    std::sort(region.begin(), region.end());
    region.erase(std::unique(region.begin(), region.end()), region.end());

    Facetta::SubPolyS others;
    others.mMasterSP = m_mesh;
    std::vector<std::int32_t> all;
    m_mesh->getAllIdOfFace(all);
    for (std::int32_t f : all)
        if (m_mesh->isEffectiveFace(f) && !std::binary_search(region.begin(), region.end(), f))
            others.mFaceIds.push_back(f);

    if (!others.mFaceIds.empty()) {
        std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(others));
        if (!tree)
            return -98;
        if (tree->create(10, INT_MAX, Facetta::SAH_MEAN) != 0)
            return -50;

        bool tracerFailed = false;
        const long long count = static_cast<long long>(region.size());
        Facetta::PolyHedronI* mesh = m_mesh;
#pragma omp parallel
        {
            std::unique_ptr<Facetta::BVHPrismTracerI> prism(Facetta::BVHFactory::createBVHPrismTracer());
            std::vector<Facetta::VolumeResultS> hits;
            if (!prism) {
#pragma omp critical(trivanapi_overlap)
                tracerFailed = true;
            } else {
                prism->setResultContainer(&hits);
            }
#pragma omp for schedule(dynamic, 32)
            for (long long i = 0; i < count; ++i) {
                if (!prism)
                    continue;
                const std::int32_t r = region[static_cast<std::size_t>(i)];
                Facetta::PolygonFaceS rec;
                if (mesh->getPolygonFace(r, rec) != 0)
                    continue;
                Point3 p[3];
                bool read = true;
                for (int k = 0; k < 3; ++k)
                    read = read && mesh->getCoordinatesOfPoint(rec[k], p[k]) == 0;
                if (!read)
                    continue;
                const Point3 n = (p[1] - p[0]).cross(p[2] - p[0]);
                if (!prism->setPrism(std::vector<Point3>{p[0], p[1], p[2]}, n))
                    continue; // degenerate triangle
                prism->setRangeEnabled(true);
                if (!prism->setRange(-threshold, threshold))
                    continue;
                hits.clear();
                if (tree->search(prism.get(), nullptr) == 0 && !hits.empty()) {
#pragma omp critical(trivanapi_overlap)
                    faceIds.push_back(r);
                }
            }
        }
        if (tracerFailed) {
            faceIds.clear();
            return -98;
        }
    }

    if (!faceIds.empty()) {
        trace.line(3, L"getOverLapped. phase1: %d overlapped faces found.", static_cast<int>(faceIds.size()));
        std::sort(faceIds.begin(), faceIds.end());
        std::vector<std::int32_t> rest;
        std::set_difference(region.begin(), region.end(), faceIds.begin(), faceIds.end(), std::back_inserter(rest));
        std::deque<std::int32_t> queue;
        for (std::int32_t q : representatives)
            if (std::binary_search(rest.begin(), rest.end(), q))
                queue.push_back(q);
        if (!queue.empty()) {
            // Flood from the seeds through the faces that are not overlapped;
            // what it never reaches is cut off by the overlapped faces.
            const std::size_t size = static_cast<std::size_t>(region.back()) + 1;
            std::vector<char> blocked(size, 1);
            for (std::int32_t f : rest)
                blocked[static_cast<std::size_t>(f)] = 0;
            std::vector<std::int32_t> adjacent;
            while (!queue.empty()) {
                const std::int32_t f = queue.front();
                queue.pop_front();
                if (blocked[static_cast<std::size_t>(f)])
                    continue;
                blocked[static_cast<std::size_t>(f)] = 1;
                if (m_mesh->getAdjacentFacesOfFace(f, adjacent) != 0)
                    continue;
                for (std::int32_t g : adjacent)
                    if (g >= 0 && static_cast<std::size_t>(g) < size && !blocked[static_cast<std::size_t>(g)])
                        queue.push_back(g);
            }
            std::vector<std::int32_t> unreached;
            for (std::int32_t f : rest)
                if (!blocked[static_cast<std::size_t>(f)])
                    unreached.push_back(f);
            trace.line(3, L"getOverLapped. %d rest face found.", static_cast<int>(unreached.size()));
            if (!unreached.empty()) {
                faceIds.insert(faceIds.end(), unreached.begin(), unreached.end());
                std::sort(faceIds.begin(), faceIds.end());
            }
        }
    }
    trace.line(4, L"exit TvAreaSelect::getOverLapped. %d overlapped faces found.", static_cast<int>(faceIds.size()));
    return 0;
}

} // namespace TrivanApi
