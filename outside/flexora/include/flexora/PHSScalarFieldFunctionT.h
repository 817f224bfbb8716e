#pragma once

#include <numerix/PointT.h>
#include <numerix/RealValuedFunctionI.h>

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace Flexora {

// Scalar polyharmonic field f(x) = sum_i w_i r_i^2 ln r_i, r_i = |x - c_i|,
// without a polynomial part. A centre closer than 1e-5 to x adds nothing (the
// term's limit is 0 there).
template <typename T, int N>
class PHSScalarFieldFunctionT : public virtual Numerix::RealValuedFunctionI {
public:
    using PointType = Numerix::PointT<T, N>;

    // Throws std::bad_exception when the weights do not match the centres.
    PHSScalarFieldFunctionT(std::vector<PointType> centres, std::vector<T> weights)
        : m_centres(std::move(centres)), m_weights(std::move(weights))
    {
        if (m_centres.size() != m_weights.size()) throw std::bad_exception();
    }

    int getInputDimension() const override { return N; }
    int getOutputDimension() const override { return 1; }

    int evaluate(const std::vector<double>& input, std::vector<double>& output) const override
    {
        if (input.size() < static_cast<std::size_t>(N)) return -3;
        output.resize(1);
        return evaluate(input.data(), output.data());
    }

    int evaluate(const double* input, double* output) const override
    {
        T value = T(0);
        for (std::size_t i = 0; i < m_centres.size(); ++i) {
            T r2 = T(0);
            for (int k = 0; k < N; ++k) {
                const T d = static_cast<T>(input[k]) - m_centres[i][k];
                r2 += d * d;
            }
            if (r2 <= T(1e-10)) continue;
            // r^2 ln r = r^2 ln(r^2) / 2
            value += m_weights[i] * r2 * std::log(r2) * T(0.5);
        }
        *output = static_cast<double>(value);
        return 0;
    }

    const std::vector<PointType>& centres() const { return m_centres; }
    const std::vector<T>& weights() const { return m_weights; }

private:
    std::vector<PointType> m_centres;
    std::vector<T> m_weights;
};

} // namespace Flexora
