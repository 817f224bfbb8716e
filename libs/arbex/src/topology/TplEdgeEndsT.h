#pragma once

#include <utility>

#include <arbex/TplVertexI.h>

namespace Arbex {

// The start and end vertex parts of an edge kept as two stored ids, with
// the interface's vertex getters and reference setters over them. Base is
// the edge's object layer (TplObjectT or a layer over it).
template <class Base>
class TplEdgeEndsT : public Base {
public:
    using Base::Base;

    TplVertexI* getVertex(bool end) const override { return end ? getEndVertex() : getStartVertex(); }
    TplVertexI* getStartVertex() const override { return dynamic_cast<TplVertexI*>(this->resolve(m_startVertexId)); }
    TplVertexI* getEndVertex() const override { return dynamic_cast<TplVertexI*>(this->resolve(m_endVertexId)); }
    TplVertexI* getStartVertex() override { return static_cast<const TplEdgeEndsT*>(this)->getStartVertex(); }
    TplVertexI* getEndVertex() override { return static_cast<const TplEdgeEndsT*>(this)->getEndVertex(); }

    int getVertexId(bool end) const override { return end ? m_endVertexId : m_startVertexId; }
    int getStartVertexId() const override { return m_startVertexId; }
    int getEndVertexId() const override { return m_endVertexId; }

    ETplReturn setStartVertexReference(int id, bool removeOld, bool noNotify) override {
        return this->replacePart(m_startVertexId, id, removeOld, noNotify);
    }
    ETplReturn setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) override {
        if (vertex.getId() < 0) return eTplInvalid;
        return setStartVertexReference(vertex.getId(), removeOld, noNotify);
    }
    ETplReturn setEndVertexReference(int id, bool removeOld, bool noNotify) override {
        return this->replacePart(m_endVertexId, id, removeOld, noNotify);
    }
    ETplReturn setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) override {
        if (vertex.getId() < 0) return eTplInvalid;
        return setEndVertexReference(vertex.getId(), removeOld, noNotify);
    }

protected:
    bool isEnd(int id) const { return id == m_startVertexId || id == m_endVertexId; }

    // Forgets every end that is id; whether one was. Both ends, so that an
    // edge closed on one vertex keeps no removed id.
    bool forgetEnd(int id) {
        bool matched = false;
        if (id == m_startVertexId) {
            m_startVertexId = -1;
            matched = true;
        }
        if (id == m_endVertexId) {
            m_endVertexId = -1;
            matched = true;
        }
        return matched;
    }

    void swapEnds() { std::swap(m_startVertexId, m_endVertexId); }

    int m_startVertexId = -1;
    int m_endVertexId = -1;
};

} // namespace Arbex
