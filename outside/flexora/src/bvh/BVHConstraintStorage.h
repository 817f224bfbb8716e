#pragma once

#include <flexora/BVHConstraintStorageI.h>
#include <flexora/FlexoraExport.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Flexora {

struct BVHDisplacementS {
    bool use = false;
    bool evaluated = false;
    Numerix::PointT<double, 3> source;
    Numerix::PointT<double, 3> target;
    double squaredError = 0.0;
    double stiffness = 0.0;
    std::int32_t numberOfFail = 0;
    double allowedSquaredError = 0.0;
};

struct BVHNodeS {
    Numerix::AABBT<double, 3> box;
    // A leaf: all its displacement ids; an inner node: its representative.
    std::vector<std::int32_t> members;
    std::int32_t left = -1;
    std::int32_t right = -1;
    std::int32_t depth = 0;
    bool used = false;

    bool isLeaf() const { return left < 0 && right < 0; }
};

// Exported for the tests, which inspect the tree.
class FLEXORA_EXPORT BVHConstraintStorage final : public BVHConstraintStorageI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Throws std::invalid_argument for empty or mismatched lists.
    BVHConstraintStorage(const std::vector<Point3>& sources, const std::vector<Point3>& targets,
                         const std::vector<double>& allowedErrors, const std::vector<double>* stiffness,
                         const std::vector<std::vector<std::int32_t>>* neighbours);
    ~BVHConstraintStorage() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    bool setCostType(int type) override;
    bool setSymmetry(bool on) override;
    bool setSymmetryPlane(const Point3& point, const Point3& unitNormal) override;
    int create() override;
    bool setMinimumStiffness(double stiffness) override;

    int evaluteAndGetConstraints(std::vector<Point3>& sources, std::vector<Point3>& targets,
                                 BVHEvaluationResultS& worst, bool& passed, const VolumeFunctionI& deformation,
                                 bool keep) override;
    int evaluteAndGetConstraints(ConstraintStorageI& storage, BVHEvaluationResultS& worst, bool& passed,
                                 const VolumeFunctionI& deformation, bool keep) override;
    int evaluteAndGetConstraints(ConstraintStorageI& storage, std::vector<double>& stiffness,
                                 BVHEvaluationResultS& worst, bool& passed, const VolumeFunctionI& deformation,
                                 bool keep) override;

    int getInitialConstraints(std::vector<Point3>& sources, std::vector<Point3>& targets, int depth,
                              bool keep) override;
    int getInitialConstraints(ConstraintStorageI& storage, int depth, bool keep) override;
    int getInitialConstraints(ConstraintStorageI& storage, std::vector<double>& stiffness, int depth,
                              bool keep) override;

    void getBoundaryBox(Numerix::AABBT<double, 3>& box) const override;

    const std::vector<BVHDisplacementS>& displacements() const { return m_stDsplcA; }
    const std::vector<BVHNodeS>& nodes() const { return m_stNodeA; }
    bool stiffnessEnabled() const { return m_stiffnessEnabled; }

private:
    // Where a selection goes: point lists, or a storage with an optional
    // stiffness list.
    struct Sink {
        std::vector<Point3>* sources = nullptr;
        std::vector<Point3>* targets = nullptr;
        ConstraintStorageI* storage = nullptr;
        std::vector<double>* stiffness = nullptr;
    };
    struct Evaluation {
        const VolumeFunctionI* deformation = nullptr;
        std::int32_t worstId = -1;
        Numerix::PointT<double, 3> worstDeformed;
        bool updated = false;
        bool error = false;
        bool tracing = false;
    };

    void buildNode(std::vector<std::int32_t>& ids, std::int32_t nodeIndex, std::int32_t depth, bool tracing);
    // Best axis (-1: none), split value and cost of splitting an id list.
    void evaluateSplit(const std::vector<std::int32_t>& ids, const Numerix::AABBT<double, 3>& box, int& axis,
                       double& value, double& cost) const;
    double measure(const Numerix::AABBT<double, 3>& box) const;

    int evaluateNode(std::int32_t nodeIndex, Evaluation& ev, std::int32_t& errorId);
    // Evaluates one displacement; false when the deformation fails.
    bool evaluateDisplacement(std::int32_t id, Evaluation& ev, bool& exceeds, const std::wstring& indent);
    void lowerStiffness(std::int32_t id, Evaluation& ev, const std::wstring& indent);
    void smoothStiffness();

    int initial(Sink& sink, int depth, bool keep);
    int evaluate(Sink& sink, BVHEvaluationResultS& worst, bool& passed, const VolumeFunctionI& deformation,
                 bool keep);
    void clearSink(Sink& sink) const;
    void writeSelection(Sink& sink, bool logUse) const;
    Point3 mirror(const Point3& p) const;

    std::vector<BVHDisplacementS> m_stDsplcA;
    std::vector<BVHNodeS> m_stNodeA;
    double m_minimumStiffness = 0.0;
    bool m_stiffnessEnabled = false;
    const std::vector<std::vector<std::int32_t>>* m_neighbours = nullptr;
    int m_costType = 0;
    bool m_symmetry = false;
    Point3 m_planePoint;
    Point3 m_planeNormal;
};

} // namespace Flexora
