#pragma once

#include <numerix/SandBox.h>

namespace Numerix {

// Holds one container borrowed from a SandBox and gives it back when the scope
// ends, also when an exception (a cancellation) unwinds through it.
template <typename Container>
class SandBoxLease {
public:
    explicit SandBoxLease(SandBox& box) : m_box(&box) { box.request(m_container, m_ticket); }
    ~SandBoxLease() { release(); }
    SandBoxLease(const SandBoxLease&) = delete;
    SandBoxLease& operator=(const SandBoxLease&) = delete;

    // False when the pool lent nothing.
    explicit operator bool() const { return m_container != nullptr; }
    Container* get() const { return m_container; }
    Container& operator*() const { return *m_container; }
    Container* operator->() const { return m_container; }
    int ticket() const { return m_ticket; }

    // Gives the container back now; the pool's answer (true when nothing is
    // held any more).
    bool release() {
        if (!m_container) return true;
        Container* held = m_container;
        m_container = nullptr;
        return m_box->giveBack(held, m_ticket);
    }

private:
    SandBox* m_box;
    Container* m_container = nullptr;
    int m_ticket = -1;
};

// The pool of an operation: the caller's when given, else a private one made
// for the call and destroyed with this object.
class SandBoxScope {
public:
    explicit SandBoxScope(SandBox* callers) : m_box(callers) {
        if (!m_box) {
            m_private = std::make_unique<SandBox>();
            m_box = m_private.get();
        }
    }
    SandBox& get() const { return *m_box; }
    SandBox* operator->() const { return m_box; }
    bool isCallers() const { return !m_private; }

private:
    SandBox* m_box;
    std::unique_ptr<SandBox> m_private;
};

} // namespace Numerix
