#include "registry/CDAOMaterialManager.h"

#include <cmath>

#include <chromat/MaterialI.h>

namespace Ioxen {

CMementoI::~CMementoI() = default;

CDAOMaterialManagerI& CDAOMaterialManagerI::getDAOMaterialManager() {
    static CDAOMaterialManager registry;
    return registry;
}

CDAOMaterialManager::CDAOMaterialManager() : m_table(1, L"Ioxen::CDAOMaterialManager::addObjectInfo") {}

CDAOMaterialManager::~CDAOMaterialManager() = default;

int CDAOMaterialManager::onUpdate(int, int, int) { return 0; }

int CDAOMaterialManager::addObjectInfo(int kind, int type, Chromat::MtlObjectI* object, int& id) {
    id = m_table.add(kind, type, object);
    return 0;
}

int CDAOMaterialManager::onRemove(int id, int, int) {
    const int status = m_table.remove(id);
    if (status < 0) return status;
    // Nothing refers to the removed object any more.
    for (const auto& entry : m_table.entries()) {
        if (entry.object) entry.object->removeReference(id);
    }
    return 0;
}

int CDAOMaterialManager::setTemporary(int id, int, int) { return m_table.setTemporary(id); }

bool CDAOMaterialManager::isTemporary(int id) { return m_table.isTemporary(id); }

int CDAOMaterialManager::fixTemporary(int id, int, int) { return m_table.fixTemporary(id); }

// Materials never reach the objects of their reference sets.
int CDAOMaterialManager::onReference(int, Chromat::MtlObjectI*&) { return -5; }

Chromat::MaterialI* CDAOMaterialManager::getObject(int id) {
    const auto* entry = m_table.entry(id);
    if (!entry || entry->kind != 0) return nullptr;
    return dynamic_cast<Chromat::MaterialI*>(entry->object.get());
}

const Chromat::MaterialI* CDAOMaterialManager::getObject(int id) const {
    return const_cast<CDAOMaterialManager*>(this)->getObject(id);
}

bool CDAOMaterialManager::findMaterialByColor(const float colour[3], int* id, float tolerance) {
    if (!colour) return false;
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        const Chromat::MaterialI* material = getObject(static_cast<int>(i));
        float diffuse[3];
        if (!material || material->getColorMode() != 0 || !material->getDiffuseColor(diffuse)) continue;
        if (std::fabs(diffuse[0] - colour[0]) < tolerance && std::fabs(diffuse[1] - colour[1]) < tolerance &&
            std::fabs(diffuse[2] - colour[2]) < tolerance) {
            if (id) *id = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool CDAOMaterialManager::createMemento() { return m_table.createMemento(); }

bool CDAOMaterialManager::hasMemento() const { return m_table.hasMemento(); }

bool CDAOMaterialManager::restoreMemento() { return m_table.restoreMemento(); }

int CDAOMaterialManager::takeMemento(CMementoI*& memento) { return m_table.takeMemento(memento); }

int CDAOMaterialManager::discardTemporary() { return m_table.discardTemporary(); }

int CDAOMaterialManager::swapMemento(CMementoI* memento, CMementoI*& reverse) {
    return m_table.swapMemento(memento, reverse);
}

int CDAOMaterialManager::applyMemento(CMementoI* memento) { return m_table.applyMemento(memento); }

int CDAOMaterialManager::clear() { return m_table.clear(); }

std::unordered_set<int> CDAOMaterialManager::getMaterialIds() const {
    std::unordered_set<int> ids;
    for (const auto& entry : m_table.entries()) {
        if (entry.kind == 0 && entry.object) ids.insert(entry.object->getId());
    }
    return ids;
}

} // namespace Ioxen
