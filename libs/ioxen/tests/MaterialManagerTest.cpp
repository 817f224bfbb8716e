#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CMementoI.h>

#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "registry/CDAOImageManager.h"
#include "registry/CDAOMaterialManager.h"

namespace {

using Ioxen::CMementoI;

class MaterialRegistry : public ::testing::Test {
protected:
    // A registered material named name with diffuse colour (g, g, g).
    int add(const std::wstring& name, float g = 0.5f, int mode = 0) {
        Chromat::MaterialI* m = Chromat::MaterialFactory::createGeneralMaterial(registry);
        EXPECT_NE(m, nullptr);
        if (!m) return -1;
        const float colour[3] = {g, g, g};
        m->setName(name);
        m->setDiffuseColor(colour);
        m->setColorMode(mode);
        return m->getId();
    }
    std::wstring nameOf(int id) {
        const Chromat::MaterialI* m = registry.getObject(id);
        return m ? m->getName() : L"<none>";
    }
    // The id the next registration gets; the material stays registered.
    int nextId() { return add(L"probe"); }
    void removeTemporary(int id) {
        ASSERT_EQ(registry.setTemporary(id, 0, 0), 0);
        ASSERT_EQ(registry.onRemove(id, 0, 0), 0);
    }
    std::unique_ptr<CMementoI> take() {
        CMementoI* m = nullptr;
        EXPECT_EQ(registry.takeMemento(m), 0);
        return std::unique_ptr<CMementoI>(m);
    }
    std::unique_ptr<CMementoI> swap(CMementoI* m) {
        CMementoI* reverse = nullptr;
        EXPECT_EQ(registry.swapMemento(m, reverse), 0);
        return std::unique_ptr<CMementoI>(reverse);
    }

    Ioxen::CDAOMaterialManager registry;
};

TEST_F(MaterialRegistry, RegistrationAndLookup) {
    EXPECT_EQ(add(L"a"), 0);
    EXPECT_EQ(add(L"b"), 1);
    EXPECT_EQ(nameOf(1), L"b");
    EXPECT_EQ(registry.getObject(-1), nullptr);
    EXPECT_EQ(registry.getObject(2), nullptr);
    Chromat::MtlObjectI* object = nullptr;
    EXPECT_EQ(registry.onReference(0, object), -5);
    EXPECT_EQ(object, nullptr);
    // An entry of another kind is not a material to the lookups.
    int id = -1;
    ASSERT_EQ(registry.addObjectInfo(3, 0, registry.getObject(0)->clone(), id), 0);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(registry.getObject(2), nullptr);
    EXPECT_EQ(registry.getMaterialIds(), (std::unordered_set<int>{0, 1}));
}

TEST_F(MaterialRegistry, TemporaryEntries) {
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) add(name);
    EXPECT_EQ(registry.setTemporary(4, 0, 0), -1);
    EXPECT_EQ(registry.setTemporary(-1, 0, 0), -1);
    EXPECT_EQ(registry.fixTemporary(4, 0, 0), -1);
    EXPECT_FALSE(registry.isTemporary(4));

    ASSERT_EQ(registry.setTemporary(2, 0, 0), 0);
    EXPECT_TRUE(registry.isTemporary(2));
    EXPECT_EQ(registry.fixTemporary(2, 0, 0), 0);
    EXPECT_FALSE(registry.isTemporary(2));

    removeTemporary(3);
    EXPECT_EQ(registry.getObject(3), nullptr);
    EXPECT_EQ(add(L"again"), 3);
    EXPECT_EQ(add(L"next"), 4);

    ASSERT_EQ(registry.setTemporary(1, 0, 0), 0);
    EXPECT_EQ(registry.discardTemporary(), 0);
    EXPECT_EQ(registry.getObject(1), nullptr);
    EXPECT_FALSE(registry.isTemporary(1));
    EXPECT_EQ(add(L"after discard"), 5);  // a discarded position is not reused
}

TEST_F(MaterialRegistry, RemovingAPermanentEntryKeepsItsMaterial) {
    add(L"a", 0.5f);
    const int b = add(L"b", 0.2f);
    registry.getObject(b)->addReference(0);
    EXPECT_EQ(registry.onRemove(0, 0, 0), 0);
    EXPECT_EQ(nameOf(0), L"a");
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    int found = -1;
    EXPECT_TRUE(registry.findMaterialByColor(grey, &found, 0.01f));
    EXPECT_EQ(found, 0);
    EXPECT_EQ(registry.getMaterialIds(), (std::unordered_set<int>{0, 1}));
    std::vector<int> references;
    registry.getObject(b)->getReferenceIds(references);
    EXPECT_TRUE(references.empty());  // nothing refers to a removed material
}

TEST_F(MaterialRegistry, FindMaterialByColour) {
    add(L"textured", 0.5f, 1);
    add(L"mapped once", 0.5f, 2);
    add(L"first", 0.5f);
    add(L"second", 0.5f);
    const struct {
        std::array<float, 3> colour;
        float tolerance;
        int id;  // -1: not found
    } cases[] = {
        {{0.505f, 0.495f, 0.5f}, 0.01f, 2},
        {{0.52f, 0.5f, 0.5f}, 0.01f, -1},
        {{0.5f, 0.5f, 0.5f}, 0.f, -1},  // the difference must be strictly below the tolerance
        {{0.9f, 0.9f, 0.9f}, 0.5f, 2},
    };
    for (const auto& c : cases) {
        int id = 77;
        EXPECT_EQ(registry.findMaterialByColor(c.colour.data(), &id, c.tolerance), c.id >= 0);
        EXPECT_EQ(id, c.id >= 0 ? c.id : 77);
        EXPECT_EQ(registry.findMaterialByColor(c.colour.data(), nullptr, c.tolerance), c.id >= 0);
    }
}

TEST_F(MaterialRegistry, RestoreRemovesWhatARunAdded) {
    add(L"a");
    ASSERT_TRUE(registry.createMemento());
    add(L"b");
    add(L"c");
    EXPECT_TRUE(registry.restoreMemento());
    EXPECT_TRUE(registry.hasMemento());
    EXPECT_EQ(registry.getObject(1), nullptr);
    EXPECT_EQ(registry.getObject(2), nullptr);
    EXPECT_EQ(nameOf(0), L"a");
    EXPECT_EQ(nextId(), 1);
}

TEST_F(MaterialRegistry, UndoAndRedoByExchange) {
    add(L"a");
    ASSERT_TRUE(registry.createMemento());
    const int b = add(L"b", 0.25f);
    const auto undo = take();
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->getMementoKind(), 1);
    EXPECT_FALSE(registry.hasMemento());

    const auto redo = swap(undo.get());
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(registry.getObject(b), nullptr);
    EXPECT_EQ(registry.getMaterialIds(), (std::unordered_set<int>{0}));

    const auto undoAgain = swap(redo.get());
    ASSERT_NE(undoAgain, nullptr);
    ASSERT_NE(registry.getObject(b), nullptr);
    EXPECT_EQ(nameOf(b), L"b");
    EXPECT_EQ(registry.getObject(b)->getId(), b);
    float diffuse[3] = {};
    registry.getObject(b)->getDiffuseColor(diffuse);
    EXPECT_EQ(diffuse[0], 0.25f);

    // The handed-back snapshot undoes the step again.
    swap(undoAgain.get());
    EXPECT_EQ(registry.getObject(b), nullptr);
}

TEST_F(MaterialRegistry, RefusedSnapshots) {
    add(L"a");
    Ioxen::CDAOImageManager images;
    ASSERT_TRUE(images.createMemento());
    CMementoI* imageSnapshot = nullptr;
    images.takeMemento(imageSnapshot);
    std::unique_ptr<CMementoI> owned(imageSnapshot);
    CMementoI* reverse = nullptr;
    EXPECT_EQ(registry.swapMemento(imageSnapshot, reverse), -103);
    EXPECT_EQ(registry.applyMemento(imageSnapshot), -103);
    EXPECT_EQ(registry.swapMemento(nullptr, reverse), -102);
    EXPECT_EQ(registry.applyMemento(nullptr), -102);
    EXPECT_EQ(reverse, nullptr);
    EXPECT_EQ(nameOf(0), L"a");

    CMementoI* none = owned.get();
    EXPECT_EQ(registry.takeMemento(none), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(registry.restoreMemento());
}

TEST_F(MaterialRegistry, ClearThenRestoreBringsEveryMaterialBack) {
    add(L"a");
    add(L"b");
    add(L"c");
    registry.onRemove(1, 0, 0);
    ASSERT_TRUE(registry.createMemento());
    EXPECT_EQ(registry.clear(), 0);
    EXPECT_EQ(registry.getObject(0), nullptr);
    EXPECT_EQ(nextId(), 0);
    ASSERT_TRUE(registry.restoreMemento());
    EXPECT_EQ(nameOf(0), L"a");
    EXPECT_EQ(nameOf(1), L"b");
    EXPECT_EQ(nameOf(2), L"c");
    EXPECT_EQ(nextId(), 3);
}

// A position freed during a run must not stay free after going back: the
// table is cut below it, or it holds a material again.
TEST_F(MaterialRegistry, RestoreAlsoRestoresTheFreePositions) {
    for (const wchar_t* name : {L"a", L"b", L"c"}) add(name);

    // Freed beyond the snapshot: after the restore the position is past the table.
    ASSERT_TRUE(registry.createMemento());
    const int added = add(L"added");
    removeTemporary(added);
    ASSERT_TRUE(registry.restoreMemento());
    EXPECT_EQ(add(L"d"), 3);
    EXPECT_EQ(nameOf(3), L"d");
    EXPECT_EQ(add(L"e"), 4);

    // Freed inside the snapshot: the material comes back and keeps its position.
    ASSERT_TRUE(registry.createMemento());
    removeTemporary(1);
    ASSERT_TRUE(registry.restoreMemento());
    EXPECT_EQ(nameOf(1), L"b");
    EXPECT_FALSE(registry.isTemporary(1));  // the state of the snapshot's moment
    EXPECT_EQ(add(L"f"), 5);
    EXPECT_EQ(nameOf(1), L"b");

    // Free before the snapshot and taken during the run: free again afterwards.
    removeTemporary(2);
    ASSERT_TRUE(registry.createMemento());
    EXPECT_EQ(add(L"g"), 2);
    ASSERT_TRUE(registry.restoreMemento());
    EXPECT_EQ(registry.getObject(2), nullptr);
    EXPECT_EQ(add(L"h"), 2);
    EXPECT_EQ(nameOf(5), L"f");
}

TEST_F(MaterialRegistry, ExchangeCarriesTheFreePositions) {
    add(L"a");
    add(L"b");
    ASSERT_TRUE(registry.createMemento());
    const int temporary = add(L"temporary");
    removeTemporary(temporary);
    const auto undo = take();
    const auto redo = swap(undo.get());  // undo: the run's free position is gone
    EXPECT_EQ(registry.getMaterialIds(), (std::unordered_set<int>{0, 1}));
    {
        // A new run after the undo appends at the end of the table.
        Ioxen::CDAOMaterialManager copy;
        ASSERT_EQ(Chromat::MaterialFactory::createGeneralMaterial(copy)->getId(), 0);
        ASSERT_EQ(Chromat::MaterialFactory::createGeneralMaterial(copy)->getId(), 1);
        ASSERT_TRUE(copy.createMemento());
        Chromat::MaterialFactory::createGeneralMaterial(copy);
        copy.setTemporary(2, 0, 0);
        copy.onRemove(2, 0, 0);
        CMementoI* m = nullptr;
        copy.takeMemento(m);
        std::unique_ptr<CMementoI> owned(m);
        CMementoI* r = nullptr;
        ASSERT_EQ(copy.swapMemento(m, r), 0);
        std::unique_ptr<CMementoI> ownedReverse(r);
        Chromat::MaterialI* fresh = Chromat::MaterialFactory::createGeneralMaterial(copy);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->getId(), 2);
        EXPECT_EQ(copy.getObject(2), fresh);
    }
    const auto undoAgain = swap(redo.get());  // redo: it is free again
    EXPECT_EQ(registry.getObject(2), nullptr);
    EXPECT_EQ(add(L"reuses"), 2);
    EXPECT_EQ(add(L"appends"), 3);
}

} // namespace
