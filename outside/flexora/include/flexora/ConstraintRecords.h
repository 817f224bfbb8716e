#pragma once

#include <numerix/PointT.h>

namespace Flexora {

// Source and target records of the constraint orders G0 to G3. Each record is
// the record of the order below followed by its own part, so a record of a
// higher order can be passed wherever a lower one is expected. The second-
// and third-order parts belong to their producers; storages only copy them.

struct G1SourceInfoS {
    Numerix::PointT<double, 3> point;
    Numerix::PointT<double, 3> uVector; // first derivative of the source surface along u
    Numerix::PointT<double, 3> vVector; // first derivative along v
};

struct G1TargetInfoS {
    Numerix::PointT<double, 3> point;
    Numerix::PointT<double, 3> normal;
};

struct G2SourceInfoS : G1SourceInfoS {
    double secondOrder[9] = {};
};

struct G2TargetInfoS : G1TargetInfoS {
    double secondOrder[3] = {};
};

struct G3SourceInfoS : G2SourceInfoS {
    double thirdOrder[12] = {};
};

struct G3TargetInfoS : G2TargetInfoS {
    double thirdOrder[4] = {};
};

static_assert(sizeof(G1SourceInfoS) == 9 * sizeof(double));
static_assert(sizeof(G1TargetInfoS) == 6 * sizeof(double));
static_assert(sizeof(G2SourceInfoS) == 18 * sizeof(double));
static_assert(sizeof(G2TargetInfoS) == 9 * sizeof(double));
static_assert(sizeof(G3SourceInfoS) == 30 * sizeof(double));
static_assert(sizeof(G3TargetInfoS) == 13 * sizeof(double));

} // namespace Flexora
