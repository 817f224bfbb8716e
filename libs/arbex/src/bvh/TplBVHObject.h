#pragma once

#include <arbex/TplBVHObjectI.h>

#include <memory>
#include <unordered_set>

namespace Arbex {

class TplFaceI;

class ARBEX_EXPORT TplBVHObject final : public TplBVHObjectI {
public:
    explicit TplBVHObject(TopologicalManagerI& manager);
    ~TplBVHObject() override;
    TplBVHObject(const TplBVHObject&) = delete;
    TplBVHObject& operator=(const TplBVHObject&) = delete;

    bool add(const TplShellI& shell) override;
    bool add(const TplCellI& cell) override;
    bool add(const TplDomainI& domain) override;
    bool add(const std::vector<int>& ids) override;
    bool add(const std::vector<TplObjectI*>& objects) override;
    bool add(const std::unordered_set<int>& ids) override;
    void clear() override;
    ETplReturn update() override;
    bool needsUpdate() const override { return m_updateRequired; }
    ETplReturn trace(TplBVHPairTracerI& tracer, const TplBVHObjectI& other) override;
    ETplReturn trace(TplBVHObjectTracerI& tracer) override;
    void getTrees(TplBVHTreesS& trees) const override;
    ETplReturn getBoundingBox(Numerix::AABBT<double, 3>& box) const override;

    double getTolerance() const { return m_tolerance; }
    const std::unordered_set<int>& getIds() const { return m_ids; }

private:
    void reset();
    ETplReturn rebuild(class TplOperatorTrace& trace);
    ETplReturn addFace(TplFaceI& face, class TplOperatorTrace& trace);

    TopologicalManagerI& m_manager;
    TplBVHTrianglesS m_triangles;
    TplBVHSegmentsS m_segments;
    bool m_updateRequired = true;
    std::unique_ptr<TplBVHTriangleTree> m_triangleTree;
    std::unique_ptr<TplBVHSegmentTree> m_segmentTree;
    std::unordered_set<int> m_ids;
    Numerix::AABBT<double, 3> m_box;
    double m_tolerance = 0.0;
};

} // namespace Arbex
