#pragma once

// What the volume tracers share around their own geometric tests: the result
// container, the traced mesh and cloud, the start of a pass, taking whole
// nodes, and the loops over listed items.

#include "bvh/FaceCorners.h"
#include "bvh/TracerBridges.h"

#include <facetta/VolumeResultS.h>

#include <cstdint>
#include <vector>

namespace Facetta::bvh {

// Tracer supplies what it uses of:
//   int setTarget(PolyHedronI*, PointCloudI*) / int setTarget(PointCloudI*)
//   int classifyFace(std::int32_t faceId, int& where)  where: 0 apart, 1 meets,
//       2 wholly inside; returns 0 or the status of a failed read
//   bool inside(const double* p) const
// CheckIndex is handed to the cloud's coordinate reads.
template <class Tracer, bool CheckIndex>
class VolumeTraceSupport {
protected:
    int startFaces(PolyHedronI* mesh, PointCloudI* cloud) {
        if (!m_results) return -9;
        return tracer().setTarget(mesh, cloud);
    }

    int startPoints(PointCloudI* cloud) {
        if (!m_results) return -9;
        return tracer().setTarget(cloud);
    }

    int appendAll(const std::vector<std::int32_t>& ids) {
        if (!m_results) return -9;
        for (std::int32_t id : ids) m_results->push_back(VolumeResultS{id, 0});
        return 0;
    }

    int readFace(std::int32_t faceId, double (&p)[3][3]) const {
        if (!m_mesh || !m_cloud) return -9;
        return readFirstCorners(*m_mesh, *m_cloud, faceId, p, CheckIndex);
    }

    int traceFaceItems(const std::vector<std::int32_t>& ids) {
        if (!m_results) return -9;
        for (std::int32_t id : ids) {
            int where = 0;
            const int status = tracer().classifyFace(id, where);
            if (status != 0) return status;
            if (where > 0) m_results->push_back(VolumeResultS{id, where == 2 ? 0 : 1});
        }
        return 0;
    }

    int tracePointItems(const std::vector<std::int32_t>& ids) {
        if (!m_results || !m_cloud) return -9;
        for (std::int32_t id : ids) {
            double p[3] = {0.0, 0.0, 0.0};
            const int status = m_cloud->getCoordinatesOfPoint(id, p, CheckIndex);
            if (status != 0) return status;
            if (tracer().inside(p)) m_results->push_back(VolumeResultS{id, 0});
        }
        return 0;
    }

    // An item that cannot be read leaves it and the rest unpassed.
    void judgeFaceItems(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) {
        passed.assign(ids.size(), false);
        if (!m_mesh || !m_cloud) return;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            int where = 0;
            if (tracer().classifyFace(ids[k], where) != 0) return;
            passed[k] = where > 0;
        }
    }

    void judgePointItems(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) {
        passed.assign(ids.size(), false);
        if (!m_cloud) return;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            double p[3] = {0.0, 0.0, 0.0};
            if (m_cloud->getCoordinatesOfPoint(ids[k], p, CheckIndex) != 0) return;
            passed[k] = tracer().inside(p);
        }
    }

    std::vector<VolumeResultS>* m_results = nullptr;
    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;

private:
    Tracer& tracer() { return static_cast<Tracer&>(*this); }
};

// The face kind's calls of a tracer built on VolumeTraceSupport, answered by
// its shared start and loops. The tracer befriends it.
template <class Tracer>
class FaceVolumeCalls : private FaceTraceBridge, private FaceJudgeBridge {
public:
    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t) final { return self().startFaces(mesh, cloud); }

private:
    int traceFacesAll(const std::vector<std::int32_t>& ids) final { return self().appendAll(ids); }
    int traceFaces(const std::vector<std::int32_t>& ids, void*) final { return self().traceFaceItems(ids); }
    void judgeFaces(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) final {
        self().judgeFaceItems(ids, passed);
    }
    Tracer& self() { return static_cast<Tracer&>(*this); }
};

// The point kind's calls, likewise.
template <class Tracer>
class PointVolumeCalls : private PointTraceBridge, private PointJudgeBridge {
public:
    int initTrace(PointCloudI* cloud, std::int32_t) final { return self().startPoints(cloud); }

private:
    int tracePointsAll(const std::vector<std::int32_t>& ids) final { return self().appendAll(ids); }
    int tracePoints(const std::vector<std::int32_t>& ids) final { return self().tracePointItems(ids); }
    void judgePoints(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) final {
        self().judgePointItems(ids, passed);
    }
    Tracer& self() { return static_cast<Tracer&>(*this); }
};

} // namespace Facetta::bvh
