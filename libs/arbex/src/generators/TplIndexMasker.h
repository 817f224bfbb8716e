#pragma once

#include <numerix/ValueMaskerIT.h>

#include <unordered_set>

namespace Arbex {

// Masks a closed range of indices and, optionally, single further indices.
// Made empty: nothing is masked.
class TplIndexMasker final : public Numerix::ValueMaskerIT<int> {
public:
    bool isMasked(int index) const override {
        return (m_low <= index && index <= m_high) || m_extra.count(index) > 0;
    }
    // Refused (false, nothing changed) when high < low.
    bool setRange(int low, int high) {
        if (high < low) return false;
        m_low = low;
        m_high = high;
        return true;
    }
    void addIndex(int index) { m_extra.insert(index); }
    int getLow() const { return m_low; }
    int getHigh() const { return m_high; }

private:
    int m_low = 2147483647;
    int m_high = -2147483647;
    std::unordered_set<int> m_extra;
};

} // namespace Arbex
