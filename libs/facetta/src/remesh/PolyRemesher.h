#pragma once

#include "remesh/RemeshLengthRangeS.h"

#include <facetta/BVHFaceI.h>
#include <facetta/FacettaExport.h>
#include <facetta/PolyHedronI.h>
#include <facetta/RemesherI.h>
#include <facetta/SubPolyS.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Facetta {

// The isotropic remesher's state: its input, the working copy and face tree
// of a run, and the options with their defaults.
class FACETTA_EXPORT PolyRemesher : public RemesherI {
public:
    // What a run works on. The input mesh stays the caller's; the working
    // copy and the face tree belong to the remesher and exist only during a run.
    struct DataPacket {
        SubPolyS m_stInpSubPgn;
        std::unique_ptr<PolyHedronI> m_cPgnP;
        bool region = false;
        std::unique_ptr<BVHFaceI> m_cBVHP;

        // Releases the working copy and the tree and forgets the input.
        void reset();
    };

    PolyRemesher() = default;
    ~PolyRemesher() override;
    PolyRemesher(const PolyRemesher&) = delete;
    PolyRemesher& operator=(const PolyRemesher&) = delete;

    void setTargetPolygon(SubPolyS& region) override;
    void setTargetPolygon(PolyHedronI* mesh) override;
    bool setTargetUpperEdgeLength(double length) override;
    bool setTargetLowerEdgeLength(double length) override;
    bool setRelaxationWeight(double weight) override;
    bool setFeatureAngle(double angle, int unit) override;
    void setCollapseOnFeature(int flag) override;
    void setKeepBoundary(int keepVertices, int keepEdges) override;
    void setFeatureAttribute(int attributeId, RemeshFeatureComparator comparator) override;
    int getFeatures(std::vector<int>& vertexKinds, std::vector<PolyEdgeS>& featureEdges) override;
    bool setDiffusionThreshold(double threshold) override;
    bool setTolerances(const double* tolerances) override;
    bool setIterationCount(int count) override;
    ResultRemeshingI* execute(PolyProgressManagerI* sink) override;

    // Read access for the steps of a run.
    double getFeatureAngle() const { return m_featureAngle; }
    const DataPacket& getDataPacket() const { return m_stDatPkt; }
    const RemeshLengthRangeS& getLengthRange() const { return m_range; }
    double getDiffusionThreshold() const { return m_diffusionThreshold; }
    const double* getTolerances() const { return m_tolerances; }
    int getIterationCount() const { return m_iterations; }
    unsigned char getCollapseOnFeature() const { return m_collapseOnFeature; }
    unsigned char getKeepBoundaryVertices() const { return m_keepBoundaryVertices; }
    unsigned char getKeepBoundaryEdges() const { return m_keepBoundaryEdges; }
    int getFeatureAttributeId() const { return m_featureAttribute; }
    RemeshFeatureComparator getFeatureComparator() const { return m_comparator; }

private:
    double m_featureAngle = 0.7853981633974483;
    DataPacket m_stDatPkt;
    std::vector<std::int32_t> m_workA;
    std::vector<std::int32_t> m_workB;
    RemeshLengthRangeS m_range;
    // Unset (not a number) until given; execute refuses it so.
    double m_diffusionThreshold = std::numeric_limits<double>::quiet_NaN();
    double m_tolerances[2] = {0.01, 0.01};
    int m_iterations = 10;
    unsigned char m_keepBoundaryVertices = 0;
    unsigned char m_keepBoundaryEdges = 0;
    unsigned char m_collapseOnFeature = 0;
    int m_featureAttribute = -1;
    RemeshFeatureComparator m_comparator = nullptr;
};

} // namespace Facetta
