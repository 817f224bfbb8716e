#pragma once

// A minimal registered cell that records the notices it receives, for the
// tests of the manager contract and of the common entity plumbing.

#include <memory>
#include <vector>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TplCellI.h>
#include <ioxen/CDAOTemporaryManagerFactory.h>
#include <numerix/LoggerI.h>

#include "topology/TplObjectT.h"

namespace ArbexTest {

struct Notice {
    int id, kind, type;
    bool removal;
    bool operator==(const Notice&) const = default;
};

class ProbeObject final : public Arbex::TplObjectT<Arbex::TplCellI> {
public:
    ProbeObject(Arbex::TopologicalManagerI& manager, int* deaths, int kind = 0, int type = Arbex::eCellPoint,
                bool doRegister = true)
        : TplObjectT(manager, kind, type), m_deaths(deaths) {
        if (doRegister) registerSelf();
    }
    ~ProbeObject() override {
        if (m_deaths) ++*m_deaths;
    }
    void log(LoggerI& logger, ELogLevel level) const override {
        logger.printLine(level, L"type:probe id:%d", getId());
    }
    Arbex::ECellType getCellType() const override { return static_cast<Arbex::ECellType>(type()); }

    Arbex::ETplReturn onReferenceUpdated(int id, int kind, int type) override {
        notices.push_back({id, kind, type, false});
        if (reportUpdate) notifyUpdate();
        return answer;
    }
    Arbex::ETplReturn onReferenceRemoved(int id, int kind, int type) override {
        notices.push_back({id, kind, type, true});
        return answer;
    }
    // Exposes the part replacement of the common base.
    Arbex::ETplReturn replace(int newId, bool removeOld, bool noNotify) {
        return replacePart(part, newId, removeOld, noNotify);
    }

    std::vector<Notice> notices;
    Arbex::ETplReturn answer = Arbex::eTplSuccess;
    bool reportUpdate = false;  // passes the notice on, as edges do
    int part = -1;

private:
    int* m_deaths;
};

using ManagerPtr = std::unique_ptr<Arbex::TopologicalManagerI>;

inline ManagerPtr makeManager(double tolerance = 0.001) {
    return ManagerPtr(Ioxen::CDAOTemporaryManagerFactory::CreateTemporaryTopologicalManager(tolerance));
}

// A registered probe that refers to the object, so it receives the object's
// notices and can answer them with a failure.
inline ProbeObject* watch(Arbex::TopologicalManagerI& manager, Arbex::TplObjectI& object) {
    auto* probe = new ProbeObject(manager, nullptr);
    object.addReference(*probe);
    return probe;
}

} // namespace ArbexTest
