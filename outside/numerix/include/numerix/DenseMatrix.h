#pragma once

#include <cstddef>
#include <vector>

namespace Numerix {

// A dense row-major matrix of doubles, the matrix kind of the scratch pool.
class DenseMatrix {
public:
    DenseMatrix() = default;
    DenseMatrix(int rows, int cols) { resize(rows, cols); }

    // New size; every value becomes 0. Negative sizes count as 0.
    void resize(int rows, int cols) {
        m_rows = rows > 0 ? rows : 0;
        m_cols = cols > 0 ? cols : 0;
        m_values.assign(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_cols), 0.0);
    }
    // Empty matrix; the memory is kept for the next use.
    void clear() {
        m_rows = m_cols = 0;
        m_values.clear();
    }

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    bool empty() const { return m_values.empty(); }

    double& operator()(int row, int col) { return m_values[index(row, col)]; }
    double operator()(int row, int col) const { return m_values[index(row, col)]; }

    double* data() { return m_values.data(); }
    const double* data() const { return m_values.data(); }

private:
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_cols) + static_cast<std::size_t>(col);
    }

    int m_rows = 0;
    int m_cols = 0;
    std::vector<double> m_values;
};

} // namespace Numerix
