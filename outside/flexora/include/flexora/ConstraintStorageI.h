#pragma once

#include <flexora/ConstraintRecords.h>
#include <flexora/FlexoraExport.h>

#include <numerix/AABBT.h>
#include <numerix/LoggableI.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

class LoggerI;

namespace Flexora {

// Continuity orders of a constraint.
enum EConstraintOrder : std::int32_t {
    eConstraintG0 = 0,
    eConstraintG1 = 1,
    eConstraintG2 = 2,
    eConstraintG3 = 3,
};

// The constraints of a space deformation: source locations with the targets
// they must reach, of continuity orders G0 to G3. Ids are positions in the
// order of addition. Counts and id lists of an order include every higher
// order. Pointers handed out stay valid until the next add or clear.
class FLEXORA_EXPORT ConstraintStorageI : public LoggableI {
public:
    // Writes the constraints of orders G0 and G1 as an XML document.
    void log(LoggerI& logger, ELogLevel level) const override = 0;

    virtual ~ConstraintStorageI();

    virtual int getNumberOfConstraints() const = 0;
    virtual int getNumberOfG0Constraints() const = 0;
    virtual int getNumberOfG1Constraints() const = 0;
    virtual int getNumberOfG2Constraints() const = 0;
    virtual int getNumberOfG3Constraints() const = 0;

    virtual void getG0ConstraintIds(std::vector<std::int32_t>& ids) const = 0;
    virtual void getG1ConstraintIds(std::vector<std::int32_t>& ids) const = 0;
    virtual void getG2ConstraintIds(std::vector<std::int32_t>& ids) const = 0;
    virtual void getG3ConstraintIds(std::vector<std::int32_t>& ids) const = 0;

    // Appends a constraint; id (when not null) receives its id.
    virtual void addG0Constraint(const Numerix::PointT<double, 3>& source,
                                 const Numerix::PointT<double, 3>& target, std::int32_t* id) = 0;
    virtual void addG1Constraint(const G1SourceInfoS& source, const G1TargetInfoS& target,
                                 std::int32_t* id) = 0;
    virtual void addG2Constraint(const G2SourceInfoS& source, const G2TargetInfoS& target,
                                 std::int32_t* id) = 0;
    virtual void addG3Constraint(const G3SourceInfoS& source, const G3TargetInfoS& target,
                                 std::int32_t* id) = 0;

    // Copies the whole records of the constraint's own order into the front
    // of source and target (the rest is left as it was). kind receives the
    // order for every id inside the table. False for an id outside the table.
    virtual bool getConstraint(std::int32_t id, std::int32_t* kind, G3SourceInfoS& source,
                               G3TargetInfoS& target) const = 0;
    // The prefixes of an order from a constraint of that order or higher;
    // false (outputs untouched) for an unknown id or a lower order.
    virtual bool getG0Constraint(std::int32_t id, Numerix::PointT<double, 3>& source,
                                 Numerix::PointT<double, 3>& target) const = 0;
    virtual bool getG1Constraint(std::int32_t id, G1SourceInfoS& source,
                                 G1TargetInfoS& target) const = 0;
    virtual bool getG2Constraint(std::int32_t id, G2SourceInfoS& source,
                                 G2TargetInfoS& target) const = 0;
    virtual bool getG3Constraint(std::int32_t id, G3SourceInfoS& source,
                                 G3TargetInfoS& target) const = 0;

    // Read-only access to stored records. With check true an unknown id or a
    // constraint of lower order gives a zero record; with check false the id
    // must be valid and of a qualifying order.
    virtual const Numerix::PointT<double, 3>* referG0Source(std::int32_t id, bool check) const = 0;
    virtual const Numerix::PointT<double, 3>* referG0Target(std::int32_t id, bool check) const = 0;
    virtual const G1SourceInfoS* referG1Source(std::int32_t id, bool check) const = 0;
    virtual const G1TargetInfoS* referG1Target(std::int32_t id, bool check) const = 0;
    virtual const G2SourceInfoS* referG2Source(std::int32_t id, bool check) const = 0;
    virtual const G2TargetInfoS* referG2Target(std::int32_t id, bool check) const = 0;
    virtual const G3SourceInfoS* referG3Source(std::int32_t id, bool check) const = 0;
    virtual const G3TargetInfoS* referG3Target(std::int32_t id, bool check) const = 0;

    // All source (target) points grouped by order, G0 first, each group in
    // the order of addition; the two lists correspond element by element.
    virtual void getSourcePoints(std::vector<Numerix::PointT<double, 3>>& points) const = 0;
    virtual void getTargetPoints(std::vector<Numerix::PointT<double, 3>>& points) const = 0;
    // Box of all source points; all zeros when the storage is empty.
    virtual void getSourceBoundaryBox(Numerix::AABBT<double, 3>& box) const = 0;

    virtual void clear() = 0;
};

} // namespace Flexora
