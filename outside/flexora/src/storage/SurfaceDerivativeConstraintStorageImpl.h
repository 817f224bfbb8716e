#pragma once

#include <array>
#include <cstdint>

#include <flexora/SurfaceDerivativeConstraintStorageI.h>

namespace Flexora {

// Pools the values and parameters of all constraints; each constraint is a
// small entry of pool indices.
class SurfaceDerivativeConstraintStorageImpl final : public SurfaceDerivativeConstraintStorageI {
public:
    SurfaceDerivativeConstraintStorageImpl() = default;

    void log(LoggerI& logger, ELogLevel level) const override;
    ~SurfaceDerivativeConstraintStorageImpl() override;

    int countConstraints(int minimumOrder) const override;
    int getNumberOfConstraints() const override;
    void getConstraintIds(int minimumOrder, std::vector<int>& ids) const override;

    bool addConstraint(int order, const double parameter[2], const double direction[2],
                       const Numerix::PointT<double, 3>* values, int* id) override;
    bool addG1Constraint(const double parameter[2], const double direction[2], const double values[6],
                         int* id) override;

    bool getConstraintOrder(int id, int* order) const override;
    bool getParameter(int id, double parameter[2]) const override;
    bool getConstraint(int id, int* order, double parameter[2], double direction[2],
                       Numerix::PointT<double, 3>* values) const override;
    bool getG1Constraint(int id, double parameter[2], double direction[2], double values[6]) const override;

    void getBoundaryBox(Numerix::AABBT<double, 3>& box) const override;
    void clear() override;

private:
    struct Entry {
        std::int32_t order;
        std::array<std::int32_t, 6> valueIds; // the first order+1 used, the others 0
        std::int32_t parameterId;
        std::int32_t directionId;
    };

    bool isValidId(int id) const { return id >= 0 && id < static_cast<int>(m_entries.size()); }

    std::vector<Entry> m_entries;
    std::vector<Numerix::PointT<double, 3>> m_values;
    std::vector<Numerix::PointT<double, 2>> m_parameters;
};

} // namespace Flexora
