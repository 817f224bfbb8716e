#pragma once

#include <facetta/DeformCorrespondS.h>
#include <facetta/FacettaExport.h>
#include <facetta/PolyRegistratorI.h>
#include <facetta/RegistrationRecords.h>
#include <facetta/SubPolyS.h>

#include <numerix/Matrix4.h>
#include <numerix/PointT.h>

#include <memory>
#include <vector>

namespace Flexora {
class VolumeFunctionI;
}

namespace Numerix {
class Matrix3;
}

namespace Facetta {

class BVHFaceI;
class PointCloudI;
class PolyHedronI;
class PolyResultRegistration;
class TraceScope;

// Writes the valid correspondences as a displacement constraint body to the
// trace, between snapout lines naming the label when one is given.
void dumpDeformCorrespondences(const TraceScope& trace, const std::vector<DeformCorrespondS>& list,
                               const wchar_t* label);

// Settings handed by address to the registrator's steps.
struct RegistratorSettingS {
    int mode = 0;
    double auxiliaryFactor = 0.5;
    double threshold = 0.0001;
    int samplingNumber = 10000;
    int maxIteration = 10;
    double constraintWeight = 1.0;
    double featureCurvature = 1.0 / 30.0;  // no setter
    double clusterEdgeLength = 10.0;
    double rotationScale = 1.0;
};

// The source as the loops read it: per packet point its coordinates and a
// curvature measure (0 on the boundary). Packet indices are sample indices.
struct SourceDataPaketS {
    PolyHedronI* mesh = nullptr;
    PointCloudI* cloud = nullptr;
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<double> curvatures;
};

// The target: a face tree over its faces with a normal (owned) and the unit
// normal of every face id.
struct FACETTA_EXPORT TargetDataPaketS {
    PolyHedronI* mesh = nullptr;
    PointCloudI* cloud = nullptr;
    BVHFaceI* faceTree = nullptr;
    std::vector<Numerix::PointT<double, 3>> faceNormals;

    TargetDataPaketS() = default;
    TargetDataPaketS(const TargetDataPaketS&) = delete;
    TargetDataPaketS& operator=(const TargetDataPaketS&) = delete;
    ~TargetDataPaketS();
};

// One cluster-mesh vertex: the samples attached to it, in sample order, and
// how many of them are feature points.
struct ClusterVertexS {
    bool valid = false;
    std::vector<int> members;
    int featureCount = 0;
};

// A cluster-mesh face as it was laid over the source: unit normal, centroid
// and edges e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2.
struct ClusterFaceS {
    Numerix::PointT<double, 3> normal, centroid, e0, e1, e2;
};

// The coarse, evenly meshed copy of the source (owned).
struct FACETTA_EXPORT MeshedClusterS {
    PolyHedronI* mesh = nullptr;
    std::vector<ClusterVertexS> vertexClusters;
    std::vector<ClusterFaceS> faceFrames;

    MeshedClusterS() = default;
    MeshedClusterS(const MeshedClusterS&) = delete;
    MeshedClusterS& operator=(const MeshedClusterS&) = delete;
    ~MeshedClusterS();
};

// Cluster-mesh vertices fitted together, and the sum of their feature counts.
struct ClusterGroupS {
    std::vector<int> vertices;
    int weight = 0;
};

// Where a deformed cluster-mesh vertex meets the target.
struct ProjectedVertexS {
    bool valid = false;
    Numerix::PointT<double, 3> point;
};

class FACETTA_EXPORT PolyRegistrator final : public PolyRegistratorI {
public:
    PolyRegistrator() = default;
    ~PolyRegistrator() override = default;

    void setSource(const SubPolyS& source) override;
    void setSource(PolyHedronI* source) override;
    void setTarget(const SubPolyS& target) override;
    void setTarget(PolyHedronI* target) override;
    void setMode(int mode) override { m_settings.mode = mode; }
    bool setThreshold(double threshold) override;
    bool setAuxiliaryFactor(double factor) override;
    bool setRotationScale(double scale) override;
    bool setClusterEdgeLength(double length) override;
    bool setConstraintWeight(double weight) override;
    bool setMaxIteration(int count) override;
    bool setSamplingNumber(int count) override;
    ResultRegistrationI* execute() override;

    using Point3 = Numerix::PointT<double, 3>;
    using Tools = std::vector<Registration::BVHNearestTraceToolS>;
    using Pairs = std::vector<Registration::CorrespondS>;

    // Packets, sampling, first radius and the searches.
    static int getTargetDataPaket(const SubPolyS& target, bool useFaces, TargetDataPaketS& out);
    static int getSourceDataPaket(const SubPolyS& source, bool useFaces, SourceDataPaketS& out);
    static int samplingByPointFeature(const SourceDataPaketS& source, const RegistratorSettingS& settings,
                                      std::vector<int>& samples);
    static int getInitialRadius(const std::vector<int>& samples, const SourceDataPaketS& source,
                                const TargetDataPaketS& target, double& radius, double& minRadius);
    static int getRegistCorrespondences_Index(const std::vector<int>& samples, const SourceDataPaketS& source,
                                              const TargetDataPaketS& target, double radius, Tools& tools,
                                              Pairs& pairs);
    static int getRegistCorrespondences_Point(const std::vector<Point3>& points, const TargetDataPaketS& target,
                                              double radius, bool rejectBoundary, Tools& tools, Pairs& pairs);

    // Rigid registration: the three-pass driver and its two passes.
    static int executeRigidRegistration(const std::vector<int>& samples, const SourceDataPaketS& source,
                                        const TargetDataPaketS& target, const RegistratorSettingS& settings,
                                        double& radius, double minRadius, Tools& tools,
                                        Numerix::Matrix4& accumulated);
    static int executeRigidRegistration(int iterations, std::vector<Point3>& points, const TargetDataPaketS& target,
                                        double& radius, double minRadius, double threshold, bool rejectBoundary,
                                        Pairs& pairs, Tools& tools, Numerix::Matrix4& accumulated);
    static int executeRigidRegistrationWithNormal(int iterations, std::vector<Point3>& points,
                                                  const TargetDataPaketS& target, double& radius, double minRadius,
                                                  double threshold, Pairs& pairs, Tools& tools,
                                                  Numerix::Matrix4& accumulated);
    static int analyzeDegeneracyOfCorrespondence(const Pairs& pairs, bool& degenerate);

    // Non-rigid registration (modes 1 and 2): fills the result's
    // correspondences and normals.
    static int executeNonRigidRegistration(const std::vector<int>& samples, const SourceDataPaketS& source,
                                           const TargetDataPaketS& target, const RegistratorSettingS& settings,
                                           double& radius, double minRadius, Tools& tools,
                                           PolyResultRegistration& result);

    // Cluster mesh and cluster groups.
    static int createMeshedCluster(double edgeLength, const std::vector<int>& samples, const SourceDataPaketS& source,
                                   const RegistratorSettingS& settings, MeshedClusterS& out);
    static int getVertexClusterGroups(const MeshedClusterS& cluster, const std::vector<int>& features, double& radius,
                                      const SourceDataPaketS& source, const RegistratorSettingS& settings,
                                      std::vector<ClusterGroupS>& groups);
    static void getClusterGroupRadius(const Pairs& pairs, double& radius);

    // Deformation field and fitting.
    static int getVolumeFunction(const std::vector<DeformCorrespondS>& correspondences,
                                 const RegistratorSettingS& settings, std::unique_ptr<Flexora::VolumeFunctionI>& out);
    static int fitting(const SourceDataPaketS& source, const TargetDataPaketS& target,
                       const RegistratorSettingS& settings, Tools& tools, PolyResultRegistration& result);

    // Rotations and the compensation solve. A rotation is the unit axis
    // times half the angle.
    static int estimateFaceRotation(const MeshedClusterS& cluster, const std::vector<ProjectedVertexS>& projections,
                                    SubPolyS& rotatedFaces, std::vector<Point3>& rotations);
    static int estimateFaceRotation(const MeshedClusterS& cluster, const Flexora::VolumeFunctionI& deformation,
                                    std::vector<Point3>& rotations, Point3& centre);
    static int estimateRotationByEdge(const Point3 oldEdges[3], const Point3 newEdges[3], Point3& rotation);
    static int estimateVertexRotation(PolyHedronI& mesh, const std::vector<int>& faceMap,
                                      const std::vector<Point3>& faceRotations, std::vector<Point3>& rotations);
    static void getInverseRigidMatrix(const Numerix::Matrix3& r, const Point3& c, Numerix::Matrix4& out);
    static int getCompensation(PolyHedronI& mesh, const Point3& centre, const std::vector<Point3>& rotations,
                               std::vector<DeformCorrespondS>& out);

private:
    SubPolyS m_source;
    bool m_useSourceFaces = false;
    SubPolyS m_target;
    bool m_useTargetFaces = false;
    RegistratorSettingS m_settings;
};

} // namespace Facetta
