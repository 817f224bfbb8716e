// General sets: members and their notices, names, listing and dump.

#include <gtest/gtest.h>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplSetI.h>
#include <numerix/LogCapture.h>

#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;

TEST(TplGeneralSet, MembersFromTheFactoryFollowTheirNotices) {
    auto m = makeManager();
    auto* a = new ProbeObject(*m, nullptr);
    auto* b = new ProbeObject(*m, nullptr);
    auto* c = new ProbeObject(*m, nullptr);  // added later, without reference
    std::vector<TplObjectI*> members{b, nullptr, a};
    TplSetI* set = TopologicalFactory::createTplGeneralSet(*m, members);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getObjectKind(), 2);
    EXPECT_EQ(set->getSetType(), 0);
    std::vector<int> ids;
    set->getObjectIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{a->getId(), b->getId()}));
    for (TplObjectI* member : {static_cast<TplObjectI*>(a), static_cast<TplObjectI*>(b)}) {
        member->getReferenceIds(ids);
        EXPECT_EQ(ids, std::vector<int>{set->getId()});
    }
    std::vector<TplObjectI*> objects;
    ASSERT_EQ(set->getObjects(objects), 0);
    EXPECT_EQ(objects, (std::vector<TplObjectI*>{a, b}));

    // The set's referrer learns of member notices only through the set.
    auto* watcher = new ProbeObject(*m, nullptr);
    set->addReference(*watcher);
    EXPECT_EQ(set->addObject(*c), 0);
    EXPECT_EQ(set->addObject(c->getId()), 0);  // once only
    set->getObjectIds(ids);
    EXPECT_EQ(ids.size(), 3u);
    ASSERT_EQ(c->notifyUpdate(), 0);  // no reference recorded: the set is not told
    ASSERT_EQ(c->notifyRemove(), 0);
    set->getObjectIds(ids);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(watcher->notices.empty());

    // Direct calls: a member's update makes the set send its own notice,
    // a removal takes the member out and notices too.
    EXPECT_EQ(set->onReferenceUpdated(a->getId(), 0, 13), 0);
    EXPECT_EQ(watcher->notices.size(), 1u);
    EXPECT_EQ(set->onReferenceUpdated(999, 0, 13), 0);
    EXPECT_EQ(watcher->notices.size(), 1u);
    watcher->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(set->onReferenceRemoved(c->getId(), 1, 0), -9);  // the kind is not looked at
    watcher->answer = eTplSuccess;
    set->getObjectIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{a->getId(), b->getId()}));

    // Through the manager: removing a referenced member takes it out.
    ASSERT_EQ(b->notifyRemove(), 0);
    set->getObjectIds(ids);
    EXPECT_EQ(ids, std::vector<int>{a->getId()});

    // An id that does not resolve fails the listing with the manager's -1.
    set->addObject(500);
    EXPECT_EQ(set->getObjects(objects), -1);
    EXPECT_EQ(objects, std::vector<TplObjectI*>{a});

    Numerix::LogCapture capture(nullptr, 0);
    set->log(GetLogger(), eLogLevelInfo);
    EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{L"type:set id:3", L"\trelation: object_id:0",
                                                          L"\trelation: object_id:500"}));
}

TEST(TplGeneralSet, NamesListsAndIdForm) {
    auto m = makeManager();
    TplSetI* set = TopologicalFactory::createTplGeneralSet(*m);
    ASSERT_NE(set, nullptr);
    std::wstring name = L"x";
    EXPECT_FALSE(set->getName(name));
    set->setName(L"");
    EXPECT_TRUE(set->getName(name));
    EXPECT_EQ(name, L"");
    set->setName(L"subfigure");
    set->getName(name);
    EXPECT_EQ(name, L"subfigure");

    EXPECT_EQ(set->addObjects(std::vector<int>{5, 3, 5}), 0);
    auto* p = new ProbeObject(*m, nullptr);
    EXPECT_EQ(set->addObjects(std::vector<TplObjectI*>{p, nullptr}), 0);
    std::vector<int> ids{42};
    set->getObjectIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{p->getId(), 3, 5}));

    TplSetI::Payload payload{};
    payload[15] = 1;
    EXPECT_EQ(set->setAttribute(-1, payload, false), -3);
    EXPECT_EQ(set->setAttribute(2, payload, false), 0);
    EXPECT_TRUE(set->hasAttribute(2));
    EXPECT_EQ(set->removeAttribute(4, false), -104);
    EXPECT_EQ(set->clearAttributes(false), 0);
    EXPECT_FALSE(set->hasAttribute(2));

    std::unique_ptr<TplSetI> loose(TopologicalFactory::createTplGeneralSet(*m, 9));
    EXPECT_EQ(loose->getId(), 9);
    EXPECT_EQ(m->getTplObject(9), nullptr);
}
