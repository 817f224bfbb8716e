#pragma once

#include <string>
#include <vector>

#include <arbex/TplAttributeS.h>
#include <arbex/TplObjectI.h>

namespace Arbex {

// A set of objects of one manager (object kind 2). It owns none of its
// members; a member leaves it only when the manager reports its removal.
class ARBEX_EXPORT TplSetI : public TplObjectI {
public:
    using Payload = TplSetAttributeS::Payload;

    ~TplSetI() override;

    // The type registered with the manager (0 for a general set).
    virtual int getSetType() const = 0;
    // False when no name was set.
    virtual bool getName(std::wstring& name) const = 0;
    // Members resolved in member order; the first failing lookup is returned
    // with the members resolved so far.
    virtual ETplReturn getObjects(std::vector<TplObjectI*>& objects) const = 0;
    virtual void getObjectIds(std::vector<int>& ids) const = 0;
    virtual void setName(const std::wstring& name) = 0;
    // Members are kept once each; no notice is sent and no reference is
    // recorded with the manager.
    virtual ETplReturn addObject(TplObjectI& object) = 0;
    virtual ETplReturn addObject(int id) = 0;
    virtual ETplReturn addObjects(const std::vector<TplObjectI*>& objects) = 0;
    virtual ETplReturn addObjects(const std::vector<int>& ids) = 0;

    // Attribute records with a 16-byte payload.
    virtual bool hasAttribute(int key) const = 0;
    virtual ETplReturn getAttribute(int key, Payload& payload) const = 0;
    virtual ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) = 0;
    virtual ETplReturn removeAttribute(int key, bool noNotify) = 0;
    virtual ETplReturn clearAttributes(bool noNotify) = 0;
};

} // namespace Arbex
