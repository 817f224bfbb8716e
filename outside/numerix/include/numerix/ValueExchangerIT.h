#pragma once

#include <cstddef>
#include <vector>

namespace Numerix {

// Maps a value (a point index, as a rule) to the value a routine writes out,
// for callers whose results refer to another list than the routine's input.
template <typename T>
class ValueExchangerIT {
public:
    virtual ~ValueExchangerIT() = default;
    virtual T exchange(T value) const = 0;
};

// Maps index i to replacing[i - first]. An index outside that window is
// written unchanged, so a caller's table that is too short shows up as a
// wrong index in the output, never as a read past the table.
template <typename T>
class IndexExchangerT final : public ValueExchangerIT<T> {
public:
    IndexExchangerT() = default;
    IndexExchangerT(const std::vector<T>* replacing, T first) : m_replacing(replacing), m_first(first) {}

    void setReplacing(const std::vector<T>* replacing, T first) {
        m_replacing = replacing;
        m_first = first;
    }

    T exchange(T value) const override {
        if (!m_replacing || value < m_first) return value;
        const auto k = static_cast<std::size_t>(value - m_first);
        return k < m_replacing->size() ? (*m_replacing)[k] : value;
    }

private:
    const std::vector<T>* m_replacing = nullptr;
    T m_first = T(0);
};

} // namespace Numerix
