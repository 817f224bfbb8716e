// The temporary topological manager: ids, references, states, one-level
// notices, temporary removal and its dumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <numerix/LogCapture.h>

#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

std::vector<std::wstring> managerDump(const TopologicalManagerI& m) {
    Numerix::LogCapture capture(nullptr, 0);
    m.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

// The status word of entry id in the whole-table dump.
std::wstring statusOf(const TopologicalManagerI& m, int id) {
    const auto lines = managerDump(m);
    const std::wstring head = L"------ index:" + std::to_wstring(id) + L" ------";
    auto it = std::find(lines.begin(), lines.end(), head);
    return it == lines.end() || it + 1 == lines.end() ? L"" : *(it + 1);
}

} // namespace

TEST(TemporaryTopologicalManager, FactoryAndTolerances) {
    for (double bad : {0.0, -1.0}) EXPECT_EQ(makeManager(bad), nullptr) << bad;
    auto m = makeManager(0.001);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->getTolerance(), 0.001);
    EXPECT_DOUBLE_EQ(m->getCoarseTolerance(), 0.01);
    EXPECT_FALSE(m->setCoarseTolerance(0.0));
    EXPECT_FALSE(m->setCoarseTolerance(-3.0));
    EXPECT_DOUBLE_EQ(m->getCoarseTolerance(), 0.01);
    EXPECT_TRUE(m->setCoarseTolerance(2.5));
    EXPECT_DOUBLE_EQ(m->getCoarseTolerance(), 2.5);
}

TEST(TemporaryTopologicalManager, IdsAreDenseAndNeverReused) {
    auto m = makeManager();
    auto* a = new ProbeObject(*m, nullptr);
    auto* b = new ProbeObject(*m, nullptr);
    EXPECT_EQ(a->getId(), 0);
    EXPECT_EQ(b->getId(), 1);
    b->setTemporary();
    EXPECT_EQ(b->notifyRemove(), 0);  // deletes b
    a->notifyRemove();
    auto* c = new ProbeObject(*m, nullptr);
    EXPECT_EQ(c->getId(), 2);
    EXPECT_EQ(m->getTplObject(0), a);  // removed, not temporary: still alive
    EXPECT_EQ(m->getTplObject(1), nullptr);
    EXPECT_EQ(m->getTplObject(2), c);
}

TEST(TemporaryTopologicalManager, IdsOutsideTheTable) {
    auto m = makeManager();
    new ProbeObject(*m, nullptr);
    new ProbeObject(*m, nullptr);
    const int count = 2;
    TplObjectI* object = reinterpret_cast<TplObjectI*>(0x1);
    for (int id : {-1, count, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(m->getTplObject(id), nullptr);
        EXPECT_EQ(m->onReference(id, object), -1);
        EXPECT_EQ(object, reinterpret_cast<TplObjectI*>(0x1));  // nothing written
        EXPECT_EQ(m->markUpdated(id, 0), -1);
        EXPECT_EQ(m->markUpdated(0, id), -1);
        EXPECT_EQ(m->addReference(id, 0), -1);
        EXPECT_EQ(m->addReference(0, id), -1);
        EXPECT_EQ(m->removeReference(id, 0), -1);
        std::vector<int> ids{7};
        std::vector<TplObjectI*> objects{nullptr};
        EXPECT_EQ(m->getReferenceIds(id, ids), -1);
        EXPECT_TRUE(ids.empty());
        EXPECT_EQ(m->getReferenceObjects(id, objects), -1);
        EXPECT_TRUE(objects.empty());
        // Operations trusting the caller's id must still not crash.
        EXPECT_LT(m->onUpdate(id, true), 0);
        EXPECT_LT(m->onRemove(id, true), 0);
        EXPECT_FALSE(m->isTemporary(id));
    }
    std::vector<int> ids;
    EXPECT_EQ(m->getReferenceIds(0, ids), 0);
    EXPECT_TRUE(ids.empty());  // the refused addReference stored nothing
    EXPECT_EQ(m->removeReference(0, 1), 0);  // absent: still 0
    EXPECT_EQ(m->removeReference(0, 99), 0);  // referring id has no range test
}

TEST(TemporaryTopologicalManager, ReferencesFormASet) {
    auto m = makeManager();
    auto* a = new ProbeObject(*m, nullptr);
    auto* b = new ProbeObject(*m, nullptr);
    EXPECT_EQ(a->addReference(*b), 0);
    EXPECT_EQ(a->addReference(1), 0);
    std::vector<int> ids;
    a->getReferenceIds(ids);
    EXPECT_EQ(ids, std::vector<int>{1});
    std::vector<TplObjectI*> objects;
    a->getReferenceObjects(objects);
    EXPECT_EQ(objects, std::vector<TplObjectI*>{b});
    EXPECT_EQ(a->removeReference(*b), 0);
    a->getReferenceIds(ids);
    EXPECT_TRUE(ids.empty());
}

TEST(TemporaryTopologicalManager, StateTransitions) {
    // Each row: how the entry is prepared, the call, the dump word after it.
    struct Row {
        const char* name;
        bool temporary, removed;
        int call;  // 0 onUpdate, 1 markUpdated, 2 fixTemporary, 3 setTemporary, 4 onRemove
        const wchar_t* word;
    };
    const Row rows[] = {
        {"insert stays on update", false, false, 0, L"status:insert"},
        {"temporary stays on update", true, false, 0, L"status:temporary"},
        {"removed becomes update", false, true, 0, L"status:update"},
        {"removed becomes update by mark", false, true, 1, L"status:update"},
        {"insert stays on mark", false, false, 1, L"status:insert"},
        {"fix makes temporary insert", true, false, 2, L"status:insert"},
        {"fix leaves removed alone", false, true, 2, L"status:remove"},
        {"any becomes temporary", false, true, 3, L"status:temporary"},
        {"any becomes removed", false, false, 4, L"status:remove"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto m = makeManager();
        new ProbeObject(*m, nullptr);
        auto* p = new ProbeObject(*m, nullptr);
        if (r.removed) m->onRemove(1, false);
        if (r.temporary) m->setTemporary(1);
        switch (r.call) {
        case 0: EXPECT_EQ(m->onUpdate(1, true), 0); break;
        case 1: EXPECT_EQ(m->markUpdated(1, 0), 0); break;
        case 2: EXPECT_EQ(m->fixTemporary(1), 0); break;
        case 3: EXPECT_EQ(m->setTemporary(1), 0); break;
        case 4: EXPECT_EQ(m->onRemove(1, true), 0); break;
        }
        EXPECT_EQ(statusOf(*m, 1), r.word);
        EXPECT_EQ(m->isTemporary(1), std::wstring(r.word) == L"status:temporary");
        EXPECT_EQ(m->getTplObject(1), p);
    }
}

TEST(TemporaryTopologicalManager, TemporaryRemovalDeletesAtOnce) {
    int deaths = 0;
    auto m = makeManager();
    auto* owner = new ProbeObject(*m, &deaths);
    auto* part = new ProbeObject(*m, &deaths);
    owner->addReference(*part);  // part refers to owner
    part->setTemporary();
    EXPECT_TRUE(part->isTemporary());
    EXPECT_EQ(part->notifyRemove(), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(m->getTplObject(1), nullptr);
    std::vector<TplObjectI*> objects;
    EXPECT_EQ(m->getReferenceObjects(0, objects), 0);
    EXPECT_EQ(objects, std::vector<TplObjectI*>{nullptr});
    EXPECT_EQ(statusOf(*m, 1), L"status:remove");
    // An ordinary removal keeps the object reachable.
    EXPECT_EQ(owner->notifyRemove(), 0);
    EXPECT_EQ(m->getTplObject(0), owner);
    EXPECT_EQ(deaths, 1);
    m.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(TemporaryTopologicalManager, DestructorDeletesEveryHeldObjectOnce) {
    int deaths = 0;
    {
        auto m = makeManager();
        new ProbeObject(*m, &deaths);                        // ordinary
        (new ProbeObject(*m, &deaths))->notifyRemove();      // removed, kept
        auto* t = new ProbeObject(*m, &deaths);              // temporary, kept
        t->setTemporary();
        auto* gone = new ProbeObject(*m, &deaths);           // temporary, removed
        gone->setTemporary();
        gone->notifyRemove();
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 4);
}

TEST(TemporaryTopologicalManager, NoticesTravelOneLevel) {
    // curve <- edge <- face: the edge is told and passes it on through its
    // own notifyUpdate, which must not reach the face in the same walk.
    auto m = makeManager();
    auto* curve = new ProbeObject(*m, nullptr, 0, eCellCurve);
    auto* edge = new ProbeObject(*m, nullptr, 0, eCellEdge);
    auto* face = new ProbeObject(*m, nullptr, 0, eCellFace);
    curve->addReference(*edge);
    edge->addReference(*face);
    edge->reportUpdate = true;
    EXPECT_EQ(curve->notifyUpdate(), 0);
    EXPECT_EQ(edge->notices, (std::vector<Notice>{{0, 0, eCellCurve, false}}));
    EXPECT_TRUE(face->notices.empty());
    // Outside a walk the edge's own notice reaches the face.
    EXPECT_EQ(edge->notifyUpdate(), 0);
    EXPECT_EQ(face->notices, (std::vector<Notice>{{1, 0, eCellEdge, false}}));

    EXPECT_EQ(curve->notifyRemove(), 0);
    EXPECT_EQ(edge->notices.back(), (Notice{0, 0, eCellCurve, true}));
    EXPECT_EQ(face->notices.size(), 1u);
}

TEST(TemporaryTopologicalManager, WalkSkipsRemovedAndStopsOnFailure) {
    auto m = makeManager();
    auto* part = new ProbeObject(*m, nullptr, 1, 0);  // a domain
    auto* removed = new ProbeObject(*m, nullptr);
    auto* failing = new ProbeObject(*m, nullptr);
    part->addReference(*removed);
    part->addReference(*failing);
    m->onRemove(removed->getId(), false);
    failing->answer = static_cast<ETplReturn>(-42);
    EXPECT_EQ(part->notifyUpdate(), -42);
    EXPECT_TRUE(removed->notices.empty());
    EXPECT_EQ(failing->notices, (std::vector<Notice>{{0, 1, 0, false}}));
    // The guard is cleared after a failed walk: the next one walks again.
    failing->answer = eTplSuccess;
    EXPECT_EQ(part->notifyUpdate(), 0);
    EXPECT_EQ(failing->notices.size(), 2u);
}

TEST(TemporaryTopologicalManager, WalkGivesMinusSixForAReferrerWithoutObjectThenRuns) {
    auto m = makeManager();
    auto* part = new ProbeObject(*m, nullptr);
    auto* dead = new ProbeObject(*m, nullptr);
    auto* alive = new ProbeObject(*m, nullptr);
    part->addReference(*dead);
    part->addReference(*alive);
    dead->setTemporary();
    dead->notifyRemove();               // object deleted
    EXPECT_EQ(m->onUpdate(1, false), 0);  // the removed entry becomes updated, without object
    EXPECT_EQ(part->notifyUpdate(), -6);
    // Rerun once the dead referrer is dropped: the guard was cleared.
    EXPECT_EQ(part->removeReference(1), 0);
    alive->notices.clear();
    EXPECT_EQ(part->notifyUpdate(), 0);
    EXPECT_EQ(alive->notices.size(), 1u);
}

TEST(TemporaryTopologicalManager, Dumps) {
    auto m = makeManager();
    new ProbeObject(*m, nullptr, 0, eCellEdge);
    auto* gone = new ProbeObject(*m, nullptr, 1, 1);
    gone->setTemporary();
    new ProbeObject(*m, nullptr, 0, eCellTessellatedEdge);
    const std::vector<std::wstring> table = managerDump(*m);
    const std::vector<std::wstring> expected = {
        L"------ index:0 ------", L"status:insert", L"type:cell_edge",
        L"--- begin instance log ---", L"type:probe id:0", L"--- end instance log ---",
        L"------ index:1 ------", L"status:temporary", L"type:domain_shell",
        L"--- begin instance log ---", L"type:probe id:1", L"--- end instance log ---",
        L"------ index:2 ------", L"status:insert", L"type:!invalid_cell",
        L"--- begin instance log ---", L"type:probe id:2", L"--- end instance log ---"};
    EXPECT_EQ(table, expected);
    gone->notifyRemove();

    struct Row { int id; std::wstring middle; };
    const Row rows[] = {{0, L"type:probe id:0"},
                        {1, L"removed topological element."},
                        {-1, L"invalid topological element id."},
                        {3, L"invalid topological element id."}};
    for (const Row& r : rows) {
        Numerix::LogCapture capture(nullptr, 0);
        m->logObject(r.id, GetLogger(), eLogLevelInfo);
        const std::wstring id = std::to_wstring(r.id);
        EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{
                                       L"--- begin snapout topological element. id:" + id + L" ---", r.middle,
                                       L"--- end snapout topological element. id:" + id + L" ---"}));
    }
    const auto after = managerDump(*m);
    EXPECT_NE(std::find(after.begin(), after.end(), L"--- instance:none ---"), after.end());
}

TEST(TemporaryTopologicalManager, TracesUpdateAndReference) {
    auto m = makeManager();
    new ProbeObject(*m, nullptr);
    Numerix::LogCapture capture("Ioxen::CDAOTemporaryTopologicalManager::*", 0);
    m->onUpdate(0, true);
    TplObjectI* object = nullptr;
    m->onReference(5, object);
    EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{
                                   L"--- begin Ioxen::CDAOTemporaryTopologicalManager::onUpdate ---",
                                   L"i_niTplId:0",
                                   L"--- end Ioxen::CDAOTemporaryTopologicalManager::onUpdate ---",
                                   L"--- begin Ioxen::CDAOTemporaryTopologicalManager::onReference ---",
                                   L"return status : -1",
                                   L"--- end Ioxen::CDAOTemporaryTopologicalManager::onReference ---"}));
}
