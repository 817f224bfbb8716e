#pragma once

#include "simplify/QEMBase.h"

#include <facetta/FacettaExport.h>
#include <facetta/PolySimplifierI.h>

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

class LoggerI;

namespace Facetta {

class PointCloudI;
class PolyHedronI;
class PolyProgressManagerI;

// Cost and placement of one candidate edge: the target and the key (minus the
// cost) are written and the edge enters the heap or moves in it. The sorted
// boundary list marks edges between boundary vertices as frozen and lets an
// edge with a boundary end snap to that end when the optimum is unusable.
FACETTA_EXPORT double evaluateSlimEdge(QEMBase::QSlimEdge& edge, const PolyHedronI& mesh, QEMBase::Block<QEMBase::Quadric3>& quadrics,
                        QEMBase::Heap& heap, double& cost, const std::vector<std::int32_t>& boundaryVertices);
FACETTA_EXPORT double reevaluateSlimEdge(QEMBase::QSlimEdge& edge, const PolyHedronI& mesh,
                          QEMBase::Block<QEMBase::Quadric3>& quadrics, QEMBase::Heap& heap, double& cost);

// Smallest area / length^2 over the three sides of the face's first triangle;
// a side of length 0 contributes 0.
FACETTA_EXPORT double simplifierFaceQuality(const PolyHedronI& mesh, std::int32_t faceId);

class FACETTA_EXPORT PolySimplifier final : public PolySimplifierI {
public:
    PolySimplifier();
    ~PolySimplifier() override;
    PolySimplifier(const PolySimplifier&) = delete;
    PolySimplifier& operator=(const PolySimplifier&) = delete;

    void setPolyHedron(PolyHedronI* mesh) override;
    void setReductionRate(double percent) override;
    void setTargetFaceNumber(int count) override;
    void setTolerance(double tolerance) override;
    void setTargetEdges(const std::unordered_set<PolyEdgeS>& edges) override;
    void setUVSeamEdges(const std::unordered_set<PolyEdgeS>& edges) override;
    void setFlatThreshold(double threshold) override;
    void setFeatureWeightLevel(int level) override;
    void setFeatureAngle(double degrees) override;
    void setTimeLimit(double seconds) override;
    void setMaxPassCount(double count) override;
    ResultSimplificationI* execute() override;
    void collectVertciesInSphere(double diameter, std::vector<Numerix::PointT<double, 3>> centres,
                                 std::vector<std::int32_t>& vertexIds) override;
    void getFeatures(std::vector<Numerix::PointT<double, 3>>& points) override;
    void setTolerances(std::vector<double> tolerances) override;
    double getMaxDistance(const PolyHedronI& from, const PolyHedronI& to, double radius) override;
    int getState() const override { return m_state; }
    PolyHedronI* getPolyHedron() const override { return m_mesh; }

    // Quadrics, boundary planes, feature weights and the candidate edges in
    // the heap: 0, 256 stopped, -10 allocation failure.
    int initializeQEM();

    // Read by the tests.
    const QEMBase::Heap& heap() const { return m_heap; }
    const QEMBase::Block<QEMBase::Quadric3>& quadrics() const { return m_quadrics; }
    const QEMBase::Block<QEMBase::EdgeList>& edgeLists() const { return m_edgeLists; }
    bool hasBoundary() const { return m_hasBoundary; }

private:
    enum class Outcome { Deferred, Dropped, Collapsed, EndRun, EndPhase };

    struct Counters {
        int inOut3v = 0, inOutNormal = 0, flat = 0, dist1 = 0, dist2 = 0, material = 0, boundaryCorrection = 0;
    };

    // One face record of the tolerance mode: the vertices whose initial
    // positions the face holds; a leading -1 means none.
    struct FacePoints {
        std::int32_t face = 0;
        std::vector<std::int32_t> ids;
    };
    using SavedOwners = std::vector<std::pair<std::int32_t, std::int32_t>>;
    using SavedFaces = std::vector<FacePoints>;

    void featureVertices(double angleDegrees, std::vector<std::int32_t>& features) const;
    bool isFeatureProcessing() const { return m_featureWeightLevel > 0; }

    Outcome processEdge(QEMBase::QSlimEdge* edge, int& status);
    void deferEdge(QEMBase::QSlimEdge* edge);
    void dropEdge(QEMBase::QSlimEdge* edge);
    void detachEdge(QEMBase::QSlimEdge* edge, std::int32_t vertex);
    Outcome collapse(QEMBase::QSlimEdge* edge, const double* target, bool moveVertex1,
                     const std::vector<std::int32_t>& ring1, const double* restoreVertex2);

    int correctForBoundary(QEMBase::QSlimEdge& edge);
    int checkNormals(const std::vector<std::int32_t>& surviving, const double* target);
    int checkFlatness(bool badShared, double minShared, const std::vector<std::int32_t>& surviving,
                      const double* target);
    int checkInitialPoints(const std::vector<std::int32_t>& surviving, const std::vector<std::int32_t>& shared,
                           const std::vector<std::int32_t>& neighbours, const double* target, SavedOwners& owners,
                           SavedFaces& faces, std::vector<std::int32_t>& affected);
    int checkEdgeMidpoints(const double* target, SavedOwners& owners, SavedFaces& faces,
                           const std::vector<std::int32_t>& affected, const std::vector<std::int32_t>& neighbours);
    void undoTolerance(SavedOwners& owners, SavedFaces& faces);
    void saveFace(std::int32_t face, SavedFaces& faces);
    static bool nearTriangle(const PolyHedronI& mesh, const double* point, std::int32_t face, double tolerance);

    void moveBoth(const double* p);
    void moveBack(const double* p1, const double* p2);
    void logCounters(LoggerI& logger, const Counters& c) const;

    PolyHedronI* m_mesh = nullptr;
    PolyHedronI* m_reference = nullptr;
    PointCloudI* m_points = nullptr;
    bool m_hasBoundary = false;
    QEMBase::Block<QEMBase::Quadric3> m_quadrics;
    double m_boundaryWeight = 1.0;
    QEMBase::Block<QEMBase::EdgeList> m_edgeLists;
    QEMBase::Heap m_heap;
    double m_lowestKey = 0.0;
    std::int32_t m_vertex1 = -1;
    std::int32_t m_vertex2 = -1;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_pointOwners;
    std::vector<FacePoints> m_facePoints;
    std::vector<double> m_tolerances;
    int m_mode = 0;
    double m_reductionRate = 90.0;
    int m_targetFaceNumber = 0;
    double m_tolerance = 0.01;
    double m_flatThreshold = 0.0;
    int m_featureWeightLevel = 0;
    double m_featureAngle = 30.0;
    double m_timeLimit = 0.0;
    int m_maxPassCount = 3;
    int m_state = 0;
    std::unordered_set<PolyEdgeS> m_targetEdges;
    std::unordered_set<PolyEdgeS> m_seamEdges;

    // State of one run.
    PolyProgressManagerI* m_progress = nullptr;
    std::unordered_set<std::int32_t> m_seamVertices;
    bool m_materials = false;
    Counters m_counters;
    int m_skipCount = 0;
    int m_skipCountColor = 0;
    std::int64_t m_prevHeapSize = 0;
    std::int64_t m_exitFlag = 0;
};

} // namespace Facetta
