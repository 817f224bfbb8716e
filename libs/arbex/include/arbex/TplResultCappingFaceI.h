#pragma once

#include <cstddef>
#include <utility>

#include <arbex/ArbexExport.h>
#include <numerix/PointT.h>
#include <vectora/ResultI.h>

namespace Arbex {

class TplFaceI;

// Result of the capping-face generator (status -106 at start): the capping
// face and one deviation record per failed boundary check. The face belongs
// to the caller's manager.
class ARBEX_EXPORT TplResultCappingFaceI : public ResultI {
public:
    ~TplResultCappingFaceI() override;
    // Null until made.
    virtual TplFaceI* getFace() const = 0;
    virtual std::size_t getDeviationCount() const = 0;
    // False, nothing written, for an index at or past the count. Kind 0
    // distance, 1 angle; id is the boundary's object id; values holds 0 and
    // the deviation. id and values are skipped when null.
    virtual bool getDeviation(std::size_t index, Numerix::PointT<double, 3>& position, int& kind, void*& untyped,
                              int* id, std::pair<double, double>* values) const = 0;
};

} // namespace Arbex
