#pragma once

#include <vector>

#include <numerix/NumerixExport.h>

namespace Numerix {

// A real function of several inputs and several outputs, y = f(x).
class NUMERIX_EXPORT RealValuedFunctionI {
public:
    virtual ~RealValuedFunctionI();

    virtual int getInputDimension() const = 0;
    virtual int getOutputDimension() const = 0;
    // Vector form: the output is resized to the output dimension. A status:
    // 0 success, negative failure (-3 for too few inputs).
    virtual int evaluate(const std::vector<double>& input, std::vector<double>& output) const = 0;
    // Array form: input holds the input dimension's values, output receives
    // the output dimension's values.
    virtual int evaluate(const double* input, double* output) const = 0;
};

} // namespace Numerix
