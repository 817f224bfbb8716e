#include "iges/CDAOTemporaryTopologicalManager.h"

#include <algorithm>
#include <new>

#include <arbex/ECellType.h>
#include <arbex/EDomainType.h>
#include <arbex/TplObjectI.h>
#include <ioxen/CDAOTemporaryManagerFactory.h>
#include <numerix/LoggerI.h>

namespace Ioxen {

using namespace Arbex;

namespace {

// Begin/end frame of a traced manager operation.
class ManagerTrace {
public:
    explicit ManagerTrace(const char* key) : m_logger(GetLogger(nullptr)), m_key(key) {
        m_on = m_logger.isEnabled(key);
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- begin %hs ---", m_key);
    }
    ~ManagerTrace() {
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- end %hs ---", m_key);
    }
    ManagerTrace(const ManagerTrace&) = delete;
    ManagerTrace& operator=(const ManagerTrace&) = delete;
    template <typename... Args>
    void line(const wchar_t* format, Args... args) {
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args...);
    }

private:
    LoggerI& m_logger;
    const char* m_key;
    bool m_on = false;
};

const wchar_t* statusWord(int status) {
    switch (status) {
    case eTplObjectUpdate: return L"status:update";
    case eTplObjectInsert: return L"status:insert";
    case eTplObjectRemove: return L"status:remove";
    case eTplObjectReference: return L"status:reference";
    case eTplObjectTemporary: return L"status:temporary";
    default: return L"status:!invalid";
    }
}

} // namespace

TopologicalManagerI* CDAOTemporaryManagerFactory::CreateTemporaryTopologicalManager(double tolerance) {
    if (!(tolerance > 0.0)) return nullptr;
    return new (std::nothrow) CDAOTemporaryTopologicalManager(tolerance);
}

CDAOTemporaryTopologicalManager::CDAOTemporaryTopologicalManager(double tolerance)
    : m_tolerance(tolerance), m_coarseTolerance(10.0 * tolerance) {}

CDAOTemporaryTopologicalManager::~CDAOTemporaryTopologicalManager() {
    for (ObjectInfoS& info : m_entries) {
        TplObjectI* object = info.object;
        info.object = nullptr;
        delete object;
    }
}

void CDAOTemporaryTopologicalManager::applyUpdateRule(ObjectInfoS& info) {
    if (info.status != eTplObjectInsert && info.status != eTplObjectTemporary) info.status = eTplObjectUpdate;
}

ETplReturn CDAOTemporaryTopologicalManager::walk(int id, bool removal) {
    if (m_walking) return eTplSuccess;
    m_walking = true;
    // A callback may register new objects and so move the table: copy what
    // the walk needs first.
    const int kind = m_entries[id].kind;
    const int type = m_entries[id].type;
    const std::vector<int> referrers(m_entries[id].referencingIds.begin(), m_entries[id].referencingIds.end());
    ETplReturn result = eTplSuccess;
    for (int referrer : referrers) {
        const ObjectInfoS* info = entry(referrer);
        if (info && info->status == eTplObjectRemove) continue;
        TplObjectI* object = getTplObject(referrer);
        if (!object) {
            result = eTplMissingVertex;  // -6: a referrer cannot be obtained
            break;
        }
        const ETplReturn st = removal ? object->onReferenceRemoved(id, kind, type)
                                      : object->onReferenceUpdated(id, kind, type);
        if (st < 0) {
            result = st;
            break;
        }
    }
    m_walking = false;
    return result;
}

ETplReturn CDAOTemporaryTopologicalManager::onUpdate(int id, bool propagate) {
    ManagerTrace trace("Ioxen::CDAOTemporaryTopologicalManager::onUpdate");
    trace.line(L"i_niTplId:%d", id);
    ObjectInfoS* info = entry(id);
    if (!info) return eTplInvalid;
    applyUpdateRule(*info);
    return propagate ? walk(id, false) : eTplSuccess;
}

ETplReturn CDAOTemporaryTopologicalManager::addObjectInfo(int kind, int type, TplObjectI* object, int& id) {
    ObjectInfoS info;
    info.kind = kind;
    info.type = type;
    info.status = eTplObjectInsert;
    info.object = object;
    id = static_cast<int>(m_entries.size());
    m_entries.push_back(std::move(info));
    return eTplSuccess;
}

ETplReturn CDAOTemporaryTopologicalManager::onRemove(int id, bool propagate) {
    ManagerTrace trace("Ioxen::CDAOTemporaryTopologicalManager::onRemove");
    trace.line(L"i_niTplId:%d", id);
    ObjectInfoS* info = entry(id);
    if (!info) return eTplInvalid;
    const bool wasTemporary = info->status == eTplObjectTemporary;
    info->status = eTplObjectRemove;
    if (wasTemporary) {
        // Cleared before the delete so that nothing the destructor does
        // can reach the dying object through this entry.
        TplObjectI* object = info->object;
        info->object = nullptr;
        delete object;
    }
    return propagate ? walk(id, true) : eTplSuccess;
}

ETplReturn CDAOTemporaryTopologicalManager::onReference(int id, TplObjectI*& object) {
    ManagerTrace trace("Ioxen::CDAOTemporaryTopologicalManager::onReference");
    ETplReturn result = eTplInvalid;
    if (const ObjectInfoS* info = entry(id); info && info->object) {
        object = info->object;
        result = eTplSuccess;
    }
    trace.line(L"return status : %d", static_cast<int>(result));
    return result;
}

ETplReturn CDAOTemporaryTopologicalManager::markUpdated(int id, int otherId) {
    if (!inRange(id) || !inRange(otherId)) return eTplInvalid;
    applyUpdateRule(m_entries[id]);
    return eTplSuccess;
}

ETplReturn CDAOTemporaryTopologicalManager::setTemporary(int id) {
    ObjectInfoS* info = entry(id);
    if (!info) return eTplInvalid;
    info->status = eTplObjectTemporary;
    return eTplSuccess;
}

bool CDAOTemporaryTopologicalManager::isTemporary(int id) const {
    const ObjectInfoS* info = entry(id);
    return info && info->status == eTplObjectTemporary;
}

ETplReturn CDAOTemporaryTopologicalManager::fixTemporary(int id) {
    ObjectInfoS* info = entry(id);
    if (!info) return eTplInvalid;
    if (info->status == eTplObjectTemporary) info->status = eTplObjectInsert;
    return eTplSuccess;
}

TplObjectI* CDAOTemporaryTopologicalManager::getTplObject(int id) {
    TplObjectI* object = nullptr;
    if (onReference(id, object) < 0) return nullptr;
    return object;
}

ETplReturn CDAOTemporaryTopologicalManager::addReference(int id, int referringId) {
    if (!inRange(id) || !inRange(referringId)) return eTplInvalid;
    m_entries[id].referencingIds.insert(referringId);
    return eTplSuccess;
}

ETplReturn CDAOTemporaryTopologicalManager::removeReference(int id, int referringId) {
    if (!inRange(id)) return eTplInvalid;
    m_entries[id].referencingIds.erase(referringId);
    return eTplSuccess;
}

ETplReturn CDAOTemporaryTopologicalManager::getReferenceObjects(int id, std::vector<TplObjectI*>& objects) {
    objects.clear();
    if (!inRange(id)) return eTplInvalid;
    for (int referrer : m_entries[id].referencingIds)
        if (inRange(referrer)) objects.push_back(getTplObject(referrer));
    return eTplSuccess;
}

ETplReturn CDAOTemporaryTopologicalManager::getReferenceIds(int id, std::vector<int>& ids) {
    ids.clear();
    if (!inRange(id)) return eTplInvalid;
    ids.assign(m_entries[id].referencingIds.begin(), m_entries[id].referencingIds.end());
    return eTplSuccess;
}

bool CDAOTemporaryTopologicalManager::setCoarseTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_coarseTolerance = tolerance;
    return true;
}

void CDAOTemporaryTopologicalManager::log(LoggerI& logger, ELogLevel level) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ObjectInfoS& info = m_entries[i];
        logger.printLine(level, L"------ index:%d ------", static_cast<int>(i));
        logger.printLine(level, L"%s", statusWord(info.status));
        logger.printLine(level, L"%s", info.kind == eTplKindCell ? cellTypeWord(info.type) : domainTypeWord(info.type));
        if (info.object) {
            logger.printLine(level, L"--- begin instance log ---");
            info.object->log(logger, level);
            logger.printLine(level, L"--- end instance log ---");
        } else {
            logger.printLine(level, L"--- instance:none ---");
        }
    }
}

void CDAOTemporaryTopologicalManager::logObject(int id, LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout topological element. id:%d ---", id);
    if (const ObjectInfoS* info = entry(id); !info) {
        logger.printLine(level, L"invalid topological element id.");
    } else if (info->status == eTplObjectRemove) {
        logger.printLine(level, L"removed topological element.");
    } else if (static_cast<int>(info->status) == 6) {
        logger.printLine(level, L"unknown status topological element.");
    } else if (info->object) {
        info->object->log(logger, level);
    }
    logger.printLine(level, L"--- end snapout topological element. id:%d ---", id);
}

} // namespace Ioxen
