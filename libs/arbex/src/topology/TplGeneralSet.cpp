#include "topology/TplGeneralSet.h"

#include <numerix/LoggerI.h>

namespace Arbex {

TplGeneralSet::TplGeneralSet(TopologicalManagerI& manager) : TplObjectT(manager, eTplKindSet, 0) { registerSelf(); }

TplGeneralSet::TplGeneralSet(TopologicalManagerI& manager, int id) : TplObjectT(manager, eTplKindSet, 0) {
    setId(id);
}

TplGeneralSet::~TplGeneralSet() = default;

void TplGeneralSet::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:set id:%d", getId());
    for (int id : m_members) logger.printLine(level, L"\trelation: object_id:%d", id);
}

ETplReturn TplGeneralSet::onReferenceUpdated(int id, int, int) {
    return m_members.count(id) ? notifyUpdate() : eTplSuccess;
}

ETplReturn TplGeneralSet::onReferenceRemoved(int id, int, int) {
    if (m_members.erase(id) == 0) return eTplSuccess;
    return notifyUpdate();
}

bool TplGeneralSet::getName(std::wstring& name) const {
    if (!m_hasName) return false;
    name = m_name;
    return true;
}

ETplReturn TplGeneralSet::getObjects(std::vector<TplObjectI*>& objects) const {
    objects.clear();
    objects.reserve(m_members.size());
    for (int id : m_members) {
        TplObjectI* object = nullptr;
        const ETplReturn st = getManager().onReference(id, object);
        if (st < 0) return st;
        objects.push_back(object);
    }
    return eTplSuccess;
}

void TplGeneralSet::getObjectIds(std::vector<int>& ids) const { ids.assign(m_members.begin(), m_members.end()); }

void TplGeneralSet::setName(const std::wstring& name) {
    m_name = name;
    m_hasName = true;
}

ETplReturn TplGeneralSet::addObject(TplObjectI& object) { return addObject(object.getId()); }

ETplReturn TplGeneralSet::addObject(int id) {
    m_members.insert(id);
    return eTplSuccess;
}

ETplReturn TplGeneralSet::addObjects(const std::vector<TplObjectI*>& objects) {
    // Every entry must be an object; a null one is skipped rather than read.
    for (TplObjectI* object : objects)
        if (object) m_members.insert(object->getId());
    return eTplSuccess;
}

ETplReturn TplGeneralSet::addObjects(const std::vector<int>& ids) {
    m_members.insert(ids.begin(), ids.end());
    return eTplSuccess;
}

ETplReturn TplGeneralSet::setAttribute(int key, const Payload& payload, bool noNotify) {
    return m_attributes.set(key, payload, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplGeneralSet::removeAttribute(int key, bool noNotify) {
    return m_attributes.remove(key, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplGeneralSet::clearAttributes(bool noNotify) {
    return m_attributes.clear(noNotify, [this] { return notifyUpdate(); });
}

} // namespace Arbex
