#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyRegistratorI.h>
#include <facetta/RegistrationRecords.h>
#include <facetta/SubPolyS.h>

#include <numerix/Matrix4.h>
#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class BVHFaceI;
class PointCloudI;
class PolyHedronI;
class PolyResultRegistration;
class TraceScope;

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

private:
    SubPolyS m_source;
    bool m_useSourceFaces = false;
    SubPolyS m_target;
    bool m_useTargetFaces = false;
    RegistratorSettingS m_settings;
};

} // namespace Facetta
