#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include <flexora/DerivativeConstraintStorageI.h>

namespace Flexora {

// Pools the source and target vectors of all constraints; each constraint is
// a small entry of pool indices.
class DerivativeConstraintStorageImpl final : public DerivativeConstraintStorageI {
public:
    DerivativeConstraintStorageImpl() = default;

    void log(LoggerI& logger, ELogLevel level) const override;
    ~DerivativeConstraintStorageImpl() override;

    int countConstraints(int minimumOrder) const override;
    int getNumberOfConstraints() const override;
    void getConstraintIds(int minimumOrder, int type, std::vector<int>& ids) const override;

    bool addCurveConstraint(int order, const DerivativeCurveInfoS& source, const DerivativeCurveInfoS& target,
                            int* id) override;
    bool addSurfaceConstraint(int order, const DerivativeSurfaceInfoS& source, const DerivativeSurfaceInfoS& target,
                              int* id) override;
    void addPointConstraint(const Numerix::PointT<double, 3>& source, const Numerix::PointT<double, 3>& target,
                            int* id) override;
    bool setConstraintVector(int id, const Numerix::PointT<double, 3>& vector) override;

    bool getConstraintType(int id, int* type) const override;
    bool getCurveConstraint(int id, int* order, DerivativeCurveInfoS* source,
                            DerivativeCurveInfoS* target) const override;
    bool getSurfaceConstraint(int id, int* order, DerivativeSurfaceInfoS* source,
                              DerivativeSurfaceInfoS* target) const override;
    bool getPointConstraint(int id, Numerix::PointT<double, 3>* source,
                            Numerix::PointT<double, 3>* target) const override;
    bool getConstraintVector(int id, Numerix::PointT<double, 3>* vector) const override;

    void getSourceBoundaryBox(Numerix::AABBT<double, 3>& box) const override;
    void clear() override;

    void setAttribute(const std::wstring& key, const std::wstring& value) override;
    bool getAttribute(const std::wstring& key, std::wstring& value) const override;

private:
    struct Entry {
        std::int32_t order;
        std::int32_t type;
        std::array<std::int32_t, 6> pairIds; // unused ones 0
        std::int32_t vectorId;               // -1 without a constraint vector
    };
    struct Pair {
        Numerix::PointT<double, 3> source;
        Numerix::PointT<double, 3> target;
    };

    bool isValidId(int id) const { return id >= 0 && id < static_cast<int>(m_entries.size()); }
    // Appends an entry owning the next pairCount pairs of the pool.
    void append(int order, int type, const Numerix::PointT<double, 3>* sources,
                const Numerix::PointT<double, 3>* targets, int pairCount);

    std::vector<Entry> m_entries;
    std::vector<Pair> m_pairs;
    std::vector<Numerix::PointT<double, 3>> m_vectors;
    std::unordered_map<std::wstring, std::wstring> m_attributes;
};

} // namespace Flexora
