#pragma once

#include <cstddef>

#include "topology/TplAttributeListT.h"

namespace Arbex {

// The attribute records of an entity behind its interface's attribute
// calls; changes send the entity's own update notice. Base is the entity's
// object layer (TplObjectT or a layer over it).
template <class Base, std::size_t N>
class TplAttributedT : public Base {
public:
    using Base::Base;
    using Payload = typename Base::Payload;

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override {
        return m_attributes.set(key, payload, noNotify, [this] { return this->notifyUpdate(); });
    }
    ETplReturn removeAttribute(int key, bool noNotify) override {
        return m_attributes.remove(key, noNotify, [this] { return this->notifyUpdate(); });
    }
    ETplReturn clearAttributes(bool noNotify) override {
        return m_attributes.clear(noNotify, [this] { return this->notifyUpdate(); });
    }

protected:
    TplAttributeListT<N> m_attributes;
};

} // namespace Arbex
