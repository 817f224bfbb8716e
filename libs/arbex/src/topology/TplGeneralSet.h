#pragma once

#include <set>
#include <string>

#include <arbex/TplSetI.h>

#include "topology/TplAttributeListT.h"
#include "topology/TplObjectT.h"

namespace Arbex {

// A named collection of objects of one manager. Members are kept in
// ascending id order, which is the order of listing and dumping.
class TplGeneralSet final : public TplObjectT<TplSetI> {
public:
    // Registered in the manager (kind 2, type 0); throws when it refuses.
    explicit TplGeneralSet(TopologicalManagerI& manager);
    // Carries id without registering.
    TplGeneralSet(TopologicalManagerI& manager, int id);
    ~TplGeneralSet() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    int getSetType() const override { return type(); }
    bool getName(std::wstring& name) const override;
    ETplReturn getObjects(std::vector<TplObjectI*>& objects) const override;
    void getObjectIds(std::vector<int>& ids) const override;
    void setName(const std::wstring& name) override;
    ETplReturn addObject(TplObjectI& object) override;
    ETplReturn addObject(int id) override;
    ETplReturn addObjects(const std::vector<TplObjectI*>& objects) override;
    ETplReturn addObjects(const std::vector<int>& ids) override;

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override;
    ETplReturn removeAttribute(int key, bool noNotify) override;
    ETplReturn clearAttributes(bool noNotify) override;

private:
    std::set<int> m_members;
    std::wstring m_name;
    bool m_hasName = false;
    TplAttributeListT<16> m_attributes;
};

} // namespace Arbex
