#pragma once

#include <arbex/ETplReturn.h>
#include <numerix/AABBT.h>

namespace Arbex {

// A bounding box an entity keeps once it is told one; none until then.
// Setting it sends the owner's update notice first (unless no-notify); a
// failed notice is returned and leaves the box as it was.
class TplStoredBox {
public:
    bool get(Numerix::AABBT<double, 3>& box) const {
        if (!m_set) return false;
        box = m_box;
        return true;
    }

    template <class Notify>
    ETplReturn set(const Numerix::AABBT<double, 3>& box, bool noNotify, Notify&& notify) {
        if (!noNotify) {
            const ETplReturn st = notify();
            if (st < 0) return st;
        }
        m_box = box;
        m_set = true;
        return eTplSuccess;
    }

private:
    bool m_set = false;
    Numerix::AABBT<double, 3> m_box;
};

} // namespace Arbex
