#pragma once

#include <flexora/ConstraintStorageI.h>

#include <cstdint>
#include <vector>

namespace Flexora {

class ConstraintStorageImpl final : public ConstraintStorageI {
public:
    ConstraintStorageImpl() = default;
    ~ConstraintStorageImpl() override = default;

    void log(LoggerI& logger, ELogLevel level) const override;

    int getNumberOfConstraints() const override;
    int getNumberOfG0Constraints() const override;
    int getNumberOfG1Constraints() const override;
    int getNumberOfG2Constraints() const override;
    int getNumberOfG3Constraints() const override;

    void getG0ConstraintIds(std::vector<std::int32_t>& ids) const override;
    void getG1ConstraintIds(std::vector<std::int32_t>& ids) const override;
    void getG2ConstraintIds(std::vector<std::int32_t>& ids) const override;
    void getG3ConstraintIds(std::vector<std::int32_t>& ids) const override;

    void addG0Constraint(const Numerix::PointT<double, 3>& source, const Numerix::PointT<double, 3>& target,
                         std::int32_t* id) override;
    void addG1Constraint(const G1SourceInfoS& source, const G1TargetInfoS& target, std::int32_t* id) override;
    void addG2Constraint(const G2SourceInfoS& source, const G2TargetInfoS& target, std::int32_t* id) override;
    void addG3Constraint(const G3SourceInfoS& source, const G3TargetInfoS& target, std::int32_t* id) override;

    bool getConstraint(std::int32_t id, std::int32_t* kind, G3SourceInfoS& source,
                       G3TargetInfoS& target) const override;
    bool getG0Constraint(std::int32_t id, Numerix::PointT<double, 3>& source,
                         Numerix::PointT<double, 3>& target) const override;
    bool getG1Constraint(std::int32_t id, G1SourceInfoS& source, G1TargetInfoS& target) const override;
    bool getG2Constraint(std::int32_t id, G2SourceInfoS& source, G2TargetInfoS& target) const override;
    bool getG3Constraint(std::int32_t id, G3SourceInfoS& source, G3TargetInfoS& target) const override;

    const Numerix::PointT<double, 3>* referG0Source(std::int32_t id, bool check) const override;
    const Numerix::PointT<double, 3>* referG0Target(std::int32_t id, bool check) const override;
    const G1SourceInfoS* referG1Source(std::int32_t id, bool check) const override;
    const G1TargetInfoS* referG1Target(std::int32_t id, bool check) const override;
    const G2SourceInfoS* referG2Source(std::int32_t id, bool check) const override;
    const G2TargetInfoS* referG2Target(std::int32_t id, bool check) const override;
    const G3SourceInfoS* referG3Source(std::int32_t id, bool check) const override;
    const G3TargetInfoS* referG3Target(std::int32_t id, bool check) const override;

    void getSourcePoints(std::vector<Numerix::PointT<double, 3>>& points) const override;
    void getTargetPoints(std::vector<Numerix::PointT<double, 3>>& points) const override;
    void getSourceBoundaryBox(Numerix::AABBT<double, 3>& box) const override;

    void clear() override;

private:
    struct Entry {
        std::int32_t kind;
        std::int32_t index; // position in the vectors of that order
    };

    bool inTable(std::int32_t id) const { return id >= 0 && id < static_cast<std::int32_t>(m_table.size()); }
    // The entry when the id is known and of order minOrder or higher, else null.
    const Entry* qualifying(std::int32_t id, std::int32_t minOrder) const;
    void collectIds(std::int32_t minOrder, int count, std::vector<std::int32_t>& ids) const;
    // Source (target) record of any order, seen through its leading point.
    const Numerix::PointT<double, 3>& sourcePoint(const Entry& e) const;
    const Numerix::PointT<double, 3>& targetPoint(const Entry& e) const;
    const G1SourceInfoS& g1Source(const Entry& e) const;
    const G1TargetInfoS& g1Target(const Entry& e) const;
    const G2SourceInfoS& g2Source(const Entry& e) const;
    const G2TargetInfoS& g2Target(const Entry& e) const;

    std::vector<Entry> m_table;
    std::int32_t m_countG0 = 0;
    std::vector<Numerix::PointT<double, 3>> m_sourceG0;
    std::vector<Numerix::PointT<double, 3>> m_targetG0;
    std::int32_t m_countG1 = 0;
    std::vector<G1SourceInfoS> m_sourceG1;
    std::vector<G1TargetInfoS> m_targetG1;
    std::int32_t m_countG2 = 0;
    std::vector<G2SourceInfoS> m_sourceG2;
    std::vector<G2TargetInfoS> m_targetG2;
    std::int32_t m_countG3 = 0;
    std::vector<G3SourceInfoS> m_sourceG3;
    std::vector<G3TargetInfoS> m_targetG3;

    // Handed out by the checked reference operations for unusable ids; a G3
    // record starts with every lower-order record.
    const G3SourceInfoS m_zeroSource{};
    const G3TargetInfoS m_zeroTarget{};
};

} // namespace Flexora
