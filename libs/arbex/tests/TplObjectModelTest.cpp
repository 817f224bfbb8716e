// Status conversions, dump words, attribute records and the common entity
// plumbing (references, part replacement) over the real manager.

#include <gtest/gtest.h>

#include <arbex/EDomainType.h>
#include <arbex/EFaceSide.h>

#include "ProbeObject.h"
#include "topology/TplAttributeListT.h"

using namespace Arbex;
using namespace ArbexTest;

TEST(TplStatusConversion, FromGeometryStatus) {
    const std::pair<int, int> rows[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, -50}, {12, -50},
        {-1, -1}, {-2, -2}, {-3, -3}, {-50, -50}, {-97, -50},
        {-98, -98}, {-99, -99}, {-100, -100}, {-101, -101}, {-102, -50},
        {-103, -103}, {-104, -50}, {-105, -50}, {-107, -50}};
    for (auto [in, out] : rows)
        EXPECT_EQ(toTplReturn(static_cast<Vectora::EGeoReturn>(in)), out) << in;
}

TEST(TplStatusConversion, FromCellStatus) {
    const std::pair<int, int> rows[] = {
        {0, 0}, {1, 0}, {2, 8}, {3, -50}, {-1, -103}, {-2, -50}, {-3, -50},
        {-4, -99}, {-5, -105}, {-6, -103}, {-7, -4}, {-8, -50}};
    for (auto [in, out] : rows) EXPECT_EQ(toTplReturnFromCellStatus(in), out) << in;
}

TEST(TplDumpWords, CellDomainAndSide) {
    const std::pair<int, const wchar_t*> cells[] = {
        {0, L"type:cell_vertex"}, {1, L"type:cell_edge"}, {2, L"type:!invalid_cell"},
        {3, L"type:cell_face"}, {4, L"type:cell_isolate_vertex"}, {5, L"type:cell_isolate_edge"},
        {6, L"type:!invalid_cell"}, {7, L"type:cell_bundled_vertex"}, {8, L"type:cell_bundled_edge"},
        {9, L"type:!invalid_cell"}, {10, L"type:cell_bundled_point"}, {11, L"type:cell_bundled_curve"},
        {13, L"type:cell_point"}, {15, L"type:cell_curve"}, {17, L"type:cell_surface"},
        {22, L"type:!invalid_cell"}, {-1, L"type:!invalid_cell"}};
    for (auto [t, w] : cells) EXPECT_STREQ(cellTypeWord(t), w) << t;
    EXPECT_STREQ(domainTypeWord(0), L"type:domain_face_boundary");
    EXPECT_STREQ(domainTypeWord(1), L"type:domain_shell");
    EXPECT_STREQ(domainTypeWord(2), L"type:domain_body");
    EXPECT_STREQ(domainTypeWord(3), L"type:!invalid_domain");
    EXPECT_STREQ(faceSideWord(eFaceSideTop), L"top");
    EXPECT_STREQ(faceSideWord(eFaceSideRev), L"rev");
    EXPECT_STREQ(faceSideWord(eFaceSideUnknown), L"unknown");
}

TEST(TplAttributeList, FreeRecordReuseAndNotices) {
    TplAttributeListT<16> list;
    int notices = 0;
    ETplReturn answer = eTplSuccess;
    auto notify = [&] { ++notices; return answer; };
    auto payload = [](std::uint8_t v) { TplAttributeListT<16>::Payload p{}; p.fill(v); return p; };

    EXPECT_EQ(list.set(5, payload(1), false, notify), 0);
    EXPECT_EQ(list.set(7, payload(2), false, notify), 0);
    EXPECT_EQ(notices, 0);  // new keys send no notice
    EXPECT_EQ(list.remove(5, false, notify), 0);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(list.has(5));
    EXPECT_EQ(list.set(9, payload(3), false, notify), 0);
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(list.records().size(), 2u);
    EXPECT_EQ(list.records()[0].key, 9);  // took the record that held 5
    EXPECT_EQ(list.records()[0].payload, payload(3));
    TplAttributeListT<16>::Payload out{};
    EXPECT_EQ(list.get(5, out), eTplNoAttribute);
    EXPECT_EQ(list.get(7, out), 0);
    EXPECT_EQ(out, payload(2));
    EXPECT_EQ(list.set(7, payload(4), false, notify), 0);  // overwrite: one notice first
    EXPECT_EQ(notices, 2);

    for (int bad : {-1, -7}) {
        EXPECT_FALSE(list.has(bad));
        EXPECT_EQ(list.get(bad, out), eTplOutOfRange);
        EXPECT_EQ(list.set(bad, out, false, notify), eTplOutOfRange);
        EXPECT_EQ(list.remove(bad, false, notify), eTplOutOfRange);
    }
    EXPECT_EQ(list.remove(42, false, notify), eTplNoAttribute);

    // A failed notice refuses every change that needs one.
    answer = static_cast<ETplReturn>(-6);
    EXPECT_EQ(list.set(7, payload(9), false, notify), eTplNoticeFailed);
    EXPECT_EQ(list.remove(7, false, notify), eTplNoticeFailed);
    EXPECT_EQ(list.clear(false, notify), eTplNoticeFailed);
    EXPECT_EQ(list.get(7, out), 0);
    EXPECT_EQ(out, payload(4));
    // No-notify changes skip the notice.
    EXPECT_EQ(list.set(7, payload(9), true, notify), 0);
    EXPECT_EQ(list.clear(true, notify), 0);
    EXPECT_TRUE(list.records().empty());
}

TEST(TplObjectPlumbing, ReferencesThroughTheManager) {
    auto m = makeManager();
    auto* a = new ProbeObject(*m, nullptr);
    EXPECT_EQ(a->getObjectKind(), 0);
    EXPECT_EQ(&a->getManager(), m.get());

    // An object without id is refused with its id and records nothing; an
    // id the manager never gave leaves the getters empty.
    ProbeObject loose(*m, nullptr, 0, eCellPoint, false);
    EXPECT_EQ(loose.getId(), -1);
    EXPECT_EQ(a->addReference(loose), -1);
    std::vector<int> ids{3};
    a->getReferenceIds(ids);
    EXPECT_TRUE(ids.empty());
    loose.setId(77);
    ids = {3};
    std::vector<TplObjectI*> objects{nullptr};
    loose.getReferenceIds(ids);
    loose.getReferenceObjects(objects);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(loose.notifyUpdate(), -1);
}

TEST(TplObjectPlumbing, PartReplacement) {
    auto m = makeManager();
    auto* owner = new ProbeObject(*m, nullptr);
    auto* oldPart = new ProbeObject(*m, nullptr);
    auto* newPart = new ProbeObject(*m, nullptr);
    auto* watcher = new ProbeObject(*m, nullptr);  // refers to the owner
    owner->addReference(*watcher);
    ASSERT_EQ(owner->replace(oldPart->getId(), false, true), 0);
    std::vector<int> ids;
    oldPart->getReferenceIds(ids);
    EXPECT_EQ(ids, std::vector<int>{0});

    // A failing update notice leaves the part and its reference in place.
    watcher->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(owner->replace(newPart->getId(), true, false), -9);
    EXPECT_EQ(owner->part, oldPart->getId());
    oldPart->getReferenceIds(ids);
    EXPECT_EQ(ids, std::vector<int>{0});
    EXPECT_TRUE(oldPart->notices.empty());

    // Success: the owner's referrers are told, the old part is removed with
    // its notice reaching the owner, the new part records the owner.
    watcher->answer = eTplSuccess;
    EXPECT_EQ(owner->replace(newPart->getId(), true, false), 0);
    EXPECT_EQ(owner->part, newPart->getId());
    EXPECT_EQ(watcher->notices.back(), (Notice{0, 0, eCellPoint, false}));
    oldPart->getReferenceIds(ids);
    EXPECT_TRUE(ids.empty());
    newPart->getReferenceIds(ids);
    EXPECT_EQ(ids, std::vector<int>{0});
    EXPECT_EQ(m->getTplObject(oldPart->getId()), oldPart);  // removed, not temporary

    // The old part's removal is refused by one of its users: the old part
    // is already removed, so the owner still switches, then reports it.
    auto* third = new ProbeObject(*m, nullptr);
    auto* oldUser = new ProbeObject(*m, nullptr);
    newPart->addReference(*oldUser);
    oldUser->answer = static_cast<ETplReturn>(-11);
    EXPECT_EQ(owner->replace(third->getId(), true, false), -11);
    EXPECT_EQ(owner->part, third->getId());
    third->getReferenceIds(ids);
    EXPECT_EQ(ids, std::vector<int>{0});

    // Clearing the part: done, and the final reference reports -1.
    EXPECT_EQ(owner->replace(-1, false, true), -1);
    EXPECT_EQ(owner->part, -1);
    third->getReferenceIds(ids);
    EXPECT_TRUE(ids.empty());
}
