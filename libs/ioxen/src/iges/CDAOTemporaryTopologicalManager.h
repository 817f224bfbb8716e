#pragma once

#include <unordered_set>
#include <vector>

#include <arbex/ETplObjectStatus.h>
#include <arbex/TopologicalManagerI.h>

namespace Ioxen {

// A flat table of entries in registration order, one per topological object.
// Ids are the table indexes and are never reused. Update and removal notices
// travel one level: from an object to the objects that refer to it.
class CDAOTemporaryTopologicalManager final : public Arbex::TopologicalManagerI {
public:
    struct ObjectInfoS {
        int kind = 0;
        int type = 0;
        Arbex::ETplObjectStatus status = Arbex::eTplObjectInsert;
        Arbex::TplObjectI* object = nullptr;  // owned; null once deleted
        std::unordered_set<int> referencingIds;
    };

    explicit CDAOTemporaryTopologicalManager(double tolerance);
    ~CDAOTemporaryTopologicalManager() override;
    CDAOTemporaryTopologicalManager(const CDAOTemporaryTopologicalManager&) = delete;
    CDAOTemporaryTopologicalManager& operator=(const CDAOTemporaryTopologicalManager&) = delete;

    void log(LoggerI& logger, ELogLevel level) const override;
    Arbex::ETplReturn onUpdate(int id, bool propagate) override;
    Arbex::ETplReturn addObjectInfo(int kind, int type, Arbex::TplObjectI* object, int& id) override;
    Arbex::ETplReturn onRemove(int id, bool propagate) override;
    Arbex::ETplReturn onReference(int id, Arbex::TplObjectI*& object) override;
    Arbex::ETplReturn markUpdated(int id, int otherId) override;
    Arbex::ETplReturn setTemporary(int id) override;
    bool isTemporary(int id) const override;
    Arbex::ETplReturn fixTemporary(int id) override;
    Arbex::TplObjectI* getTplObject(int id) override;
    Arbex::ETplReturn addReference(int id, int referringId) override;
    Arbex::ETplReturn removeReference(int id, int referringId) override;
    Arbex::ETplReturn getReferenceObjects(int id, std::vector<Arbex::TplObjectI*>& objects) override;
    Arbex::ETplReturn getReferenceIds(int id, std::vector<int>& ids) override;
    double getCoarseTolerance() const override { return m_coarseTolerance; }
    bool setCoarseTolerance(double tolerance) override;
    double getTolerance() const override { return m_tolerance; }
    void logObject(int id, LoggerI& logger, ELogLevel level) const override;

private:
    bool inRange(int id) const { return id >= 0 && id < static_cast<int>(m_entries.size()); }
    // Ids handed out by this manager are trusted by the operations that make
    // no range test; an id outside the table still must not crash.
    ObjectInfoS* entry(int id) { return inRange(id) ? &m_entries[id] : nullptr; }
    const ObjectInfoS* entry(int id) const { return inRange(id) ? &m_entries[id] : nullptr; }
    static void applyUpdateRule(ObjectInfoS& info);
    // Tells the referrers of id, one level; removal selects the callback.
    Arbex::ETplReturn walk(int id, bool removal);

    std::vector<ObjectInfoS> m_entries;
    double m_tolerance;
    double m_coarseTolerance;
    bool m_walking = false;
};

} // namespace Ioxen
