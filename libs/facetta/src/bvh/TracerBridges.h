#pragma once

#include <facetta/BVHEdgeTracerI.h>
#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>

#include <cstdint>
#include <vector>

namespace Facetta {

// The per-kind tracer interfaces share the names traceAll and traceItems with
// equal parameter lists. A tracer serving several kinds derives from these
// bridges, which route each kind's calls to a distinctly named operation.
class PointTraceBridge : public virtual BVHPointTracerI {
public:
    int traceAll(const std::vector<std::int32_t>& ids) final { return tracePointsAll(ids); }
    int traceItems(const std::vector<std::int32_t>& ids) final { return tracePoints(ids); }

protected:
    virtual int tracePointsAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int tracePoints(const std::vector<std::int32_t>& ids) = 0;
};

class EdgeTraceBridge : public virtual BVHEdgeTracerI {
public:
    int traceAll(const std::vector<std::int32_t>& ids) final { return traceEdgesAll(ids); }
    int traceItems(const std::vector<std::int32_t>& ids) final { return traceEdges(ids); }

protected:
    virtual int traceEdgesAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int traceEdges(const std::vector<std::int32_t>& ids) = 0;
};

class FaceTraceBridge : public virtual BVHFaceTracerI {
public:
    int traceAll(const std::vector<std::int32_t>& ids) final { return traceFacesAll(ids); }
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) final { return traceFaces(ids, userData); }

protected:
    virtual int traceFacesAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int traceFaces(const std::vector<std::int32_t>& ids, void* userData) = 0;
};

// The two compositable interfaces share judge's parameter list as well.
class FaceJudgeBridge : public virtual BVHCompositableFaceTracerI {
public:
    void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) final { judgeFaces(ids, passed); }

protected:
    virtual void judgeFaces(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) = 0;
};

class PointJudgeBridge : public virtual BVHCompositablePointTracerI {
public:
    void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) final { judgePoints(ids, passed); }

protected:
    virtual void judgePoints(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) = 0;
};

} // namespace Facetta
