#pragma once

#include <facetta/BVHNode.h>
#include <facetta/FacettaExport.h>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;
class PolyHedronI;
class PolyShellI;
struct SubPolyS;

// A node of the trimming face tree: the common node followed by the number of
// nodes in its subtree, itself included (1 for a leaf).
struct BVHNodeForTrim : BVHNode {
    std::int32_t subtreeSize = 1;
};

// Face tree walked pairwise by the face-pair search for trimming. It has no
// tracer search, leaf size or depth limit: a node is split only while the
// median split pays, and face centroids are the centres of the face boxes.
// The mesh must outlive the tree and stay unchanged while the nodes are read.
class FACETTA_EXPORT BVHFaceForTrim {
public:
    // Every effective face of the mesh, read at create.
    explicit BVHFaceForTrim(const PolyHedronI* mesh);
    // The listed faces of a sub-mesh, or of a shell.
    explicit BVHFaceForTrim(const SubPolyS& subPoly);
    explicit BVHFaceForTrim(const PolyShellI& shell);
    virtual ~BVHFaceForTrim();

    BVHFaceForTrim(const BVHFaceForTrim&) = delete;
    BVHFaceForTrim& operator=(const BVHFaceForTrim&) = delete;

    // Builds the nodes: 0; -1 without mesh or point cloud; -9 for an unknown
    // source; or the status of a failed face or vertex read (the nodes are
    // then partial).
    int create();

    // The nodes, root first; a child's index is always above its parent's.
    std::vector<BVHNodeForTrim> mNodes;

    // A face id with its centroid coordinate on the axis being sorted.
    struct SortKey {
        double key;
        std::int32_t id;
    };

private:
    using Box = Numerix::AABBT<double, 3>;
    using Point = Numerix::PointT<double, 3>;

    int computeFace(std::int32_t faceId);
    void buildNodes(std::vector<std::int32_t> ids);
    bool chooseSplit(std::vector<std::int32_t>& ids, const Box& box, int& axis, double& value);
    void logNodes() const;

    int m_sourceKind;
    std::vector<std::int32_t> m_faceIds;
    const PolyHedronI* m_mesh = nullptr;
    const PointCloudI* m_cloud = nullptr;
    std::vector<Box> m_faceBoxes;       // scratch of create, by face id
    std::vector<Point> m_faceCentroids; // scratch of create, by face id
    std::vector<std::int32_t> m_sample; // scratch of the split choice
    std::vector<SortKey> m_keys;        // scratch of the split choice
};

} // namespace Facetta
