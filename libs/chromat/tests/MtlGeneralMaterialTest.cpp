#include <chromat/MaterialFactory.h>
#include <chromat/MtlGeneralMaterial.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>
#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>

#include "MaterialTestDoubles.h"

namespace {

using Colour = std::array<float, 3>;

Colour read(bool (Chromat::MaterialI::*getter)(float*) const, const Chromat::MaterialI& m) {
    Colour c{-1.f, -1.f, -1.f};
    EXPECT_TRUE((m.*getter)(c.data()));
    return c;
}

class MaterialTest : public ::testing::Test {
protected:
    Chromat::MaterialI& make() {
        Chromat::MaterialI* m = Chromat::MaterialFactory::createGeneralMaterial(registry);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    VectorMaterialManager registry;
};

TEST_F(MaterialTest, NewMaterialHasStartValuesAndRegistryId) {
    make();
    Chromat::MaterialI& m = make();
    EXPECT_EQ(m.getId(), 1);
    EXPECT_EQ(registry.getObject(1), &m);
    EXPECT_TRUE(m.getName().empty());
    EXPECT_EQ(read(&Chromat::MaterialI::getAmbientColor, m), (Colour{1.f, 1.f, 1.f}));
    EXPECT_EQ(read(&Chromat::MaterialI::getDiffuseColor, m), (Colour{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(read(&Chromat::MaterialI::getSpecularColor, m), (Colour{1.f, 1.f, 1.f}));
    EXPECT_EQ(read(&Chromat::MaterialI::getFourthColor, m), (Colour{0.1f, 0.1f, 0.1f}));
    float shininess = 0.f;
    EXPECT_TRUE(m.getShininess(shininess));
    EXPECT_FLOAT_EQ(shininess, 0.1f);
    EXPECT_EQ(m.getTextureId(), -1);
    EXPECT_EQ(m.getColorMode(), 0);
    EXPECT_EQ(m.getKind(), 0);
    EXPECT_EQ(&m.getManager(), &registry);
}

TEST_F(MaterialTest, RefusedRegistrationGivesNull) {
    registry.refuse = true;
    EXPECT_EQ(Chromat::MaterialFactory::createGeneralMaterial(registry), nullptr);
    EXPECT_TRUE(registry.objects.empty());
}

TEST_F(MaterialTest, ColourSettersAcceptOnlyUnitComponents) {
    using Setter = bool (Chromat::MaterialI::*)(const float*);
    using Getter = bool (Chromat::MaterialI::*)(float*) const;
    const std::pair<Setter, Getter> accessors[] = {
        {&Chromat::MaterialI::setAmbientColor, &Chromat::MaterialI::getAmbientColor},
        {&Chromat::MaterialI::setDiffuseColor, &Chromat::MaterialI::getDiffuseColor},
        {&Chromat::MaterialI::setSpecularColor, &Chromat::MaterialI::getSpecularColor},
        {&Chromat::MaterialI::setFourthColor, &Chromat::MaterialI::getFourthColor},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Colour colour;
        bool accepted;
    } cases[] = {
        {{0.f, 0.5f, 1.f}, true},        {{1.f, 1.f, 1.f}, true},        {{0.f, 0.5f, 1.0001f}, false},
        {{-0.01f, 0.f, 0.f}, false},     {{0.f, 2.f, 0.f}, false},       {{nan, 0.f, 0.f}, false},
    };
    for (const auto& [set, get] : accessors) {
        for (const auto& c : cases) {
            Chromat::MaterialI& m = make();
            const Colour before = read(get, m);
            EXPECT_EQ((m.*set)(c.colour.data()), c.accepted);
            EXPECT_EQ(read(get, m), c.accepted ? c.colour : before);
        }
    }
}

TEST_F(MaterialTest, ShininessTextureIdAndModeSetters) {
    Chromat::MaterialI& m = make();
    const struct {
        float value;
        bool accepted;
    } shininess[] = {{0.f, true}, {1000.f, true}, {-0.5f, false}, {std::nanf(""), false}};
    for (const auto& c : shininess) {
        float before = 0.f, after = 0.f;
        m.getShininess(before);
        EXPECT_EQ(m.setShininess(c.value), c.accepted) << c.value;
        m.getShininess(after);
        if (c.accepted) EXPECT_EQ(after, c.value);
        else EXPECT_EQ(after, before);
    }
    EXPECT_TRUE(m.setTextureId(0));
    EXPECT_FALSE(m.setTextureId(-1));
    EXPECT_EQ(m.getTextureId(), 0);
    EXPECT_TRUE(m.setColorMode(7));
    EXPECT_EQ(m.getColorMode(), 7);
    const std::wstring name = L"\u6728\u6750 wood";
    EXPECT_TRUE(m.setName(name));
    EXPECT_TRUE(m.setName(m.getName()));
    EXPECT_EQ(m.getName(), name);
}

TEST_F(MaterialTest, ColourAtTextureCoordinates) {
    const Colour diffuse{0.2f, 0.4f, 0.6f};
    const Colour image{0.25f, 0.5f, 0.75f};
    struct Case {
        int mode;
        bool withTexture;
        double u, v;
        bool result;
        Colour colour;                       // expected out when result is true
        std::vector<std::pair<double, double>> asked;  // coordinates the image saw
    };
    const Case cases[] = {
        {0, false, 5.0, -3.0, true, diffuse, {}},
        {0, true, 0.5, 0.5, true, diffuse, {}},
        {2, true, 1.5, 0.5, true, diffuse, {}},
        {2, true, 1.0, 0.0, true, image, {{1.0, 0.0}}},
        {1, true, 1.25, -0.25, true, image, {{0.25, 0.75}}},
        {1, true, 1.0, 1.0, true, image, {{1.0, 1.0}}},
        {1, true, -2.0, 3.5, true, image, {{0.0, 0.5}}},
        {1, false, 0.5, 0.5, false, {}, {}},
        {2, false, 0.5, 0.5, false, {}, {}},
        {7, true, 0.5, 0.5, false, {}, {}},
        {-1, true, 0.5, 0.5, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at (" << c.u << ", " << c.v << ")");
        ProbeImage probe;
        OneImageManager images;
        images.image = &probe;
        Chromat::MaterialI& m = make();
        ASSERT_TRUE(m.setDiffuseColor(diffuse.data()));
        m.setColorMode(c.mode);
        m.setTextureId(c.withTexture ? 0 : 4);
        Colour out{-1.f, -1.f, -1.f};
        EXPECT_EQ(m.getColorAt(images, c.u, c.v, out.data()), c.result);
        if (c.result) EXPECT_EQ(out, c.colour);
        else EXPECT_EQ(out, (Colour{-1.f, -1.f, -1.f}));
        EXPECT_EQ(probe.asked, c.asked);
    }
}

TEST_F(MaterialTest, ColourAtRefusesImagesOfOtherKindsAndFailedLookups) {
    for (const auto& [type, answer] : {std::pair{1, true}, std::pair{0, false}}) {
        ProbeImage probe;
        probe.type = type;
        probe.answer = answer;
        OneImageManager images;
        images.image = &probe;
        Chromat::MaterialI& m = make();
        m.setColorMode(1);
        m.setTextureId(0);
        Colour out{};
        EXPECT_FALSE(m.getColorAt(images, 0.5, 0.5, out.data()));
    }
}

TEST_F(MaterialTest, CloneKeepsIdAndValuesButIsNotRegistered) {
    make();
    make();
    make();
    Chromat::MaterialI& m = make();
    ASSERT_EQ(m.getId(), 3);
    const Colour red{1.f, 0.f, 0.f};
    m.setName(L"red");
    m.setDiffuseColor(red.data());
    m.setAmbientColor(red.data());
    m.setSpecularColor(red.data());
    m.setFourthColor(red.data());
    m.setTextureId(2);
    m.setColorMode(1);
    m.setShininess(5.f);
    m.addReference(1);
    std::unique_ptr<Chromat::MtlObjectI> copy(m.clone());
    auto* c = dynamic_cast<Chromat::MaterialI*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(registry.objects.size(), 4u);
    EXPECT_EQ(c->getId(), 3);
    EXPECT_EQ(c->getName(), L"red");
    for (auto get : {&Chromat::MaterialI::getDiffuseColor, &Chromat::MaterialI::getAmbientColor,
                     &Chromat::MaterialI::getSpecularColor, &Chromat::MaterialI::getFourthColor})
        EXPECT_EQ(read(get, *c), red);
    EXPECT_EQ(c->getTextureId(), 2);
    EXPECT_EQ(c->getColorMode(), 1);
    float shininess = 0.f;
    c->getShininess(shininess);
    EXPECT_EQ(shininess, 5.f);
    std::vector<int> refs{9};
    c->getReferenceIds(refs);
    EXPECT_TRUE(refs.empty());
    EXPECT_EQ(&c->getManager(), &registry);
}

TEST_F(MaterialTest, ReferenceSet) {
    Chromat::MaterialI& a = make();
    Chromat::MaterialI& b = make();
    a.addReference(-1);
    a.addReference(b);
    a.addReference(b.getId());
    a.addReference(7);
    std::vector<int> ids;
    a.getReferenceIds(ids);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 7}));
    std::vector<Chromat::MtlObjectI*> objects{nullptr};
    a.getReferenceObjects(objects);  // 7 is unknown to the registry
    EXPECT_EQ(objects, (std::vector<Chromat::MtlObjectI*>{&b}));
    a.removeReference(b);
    a.removeReference(42);
    a.getReferenceIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{7}));
}

// a refers to b, b refers to c: an update of a travels down the chain.
TEST_F(MaterialTest, NotificationsWalkTheReferringObjects) {
    const struct {
        int registryAnswer;
        bool danglingReference;
        int expected;
    } cases[] = {
        {0, false, 0},    // every answer 0
        {3, false, 0},    // the walk's last answer wins
        {-2, false, -2},  // the registry's failure is returned at once
        {0, true, -5},    // only a reference the registry cannot hand out
    };
    for (bool removal : {false, true}) {
        for (const auto& c : cases) {
            VectorMaterialManager local;
            local.updateAnswer = local.removeAnswer = c.registryAnswer;
            Chromat::MaterialI* a = Chromat::MaterialFactory::createGeneralMaterial(local);
            Chromat::MaterialI* b = Chromat::MaterialFactory::createGeneralMaterial(local);
            Chromat::MaterialI* cc = Chromat::MaterialFactory::createGeneralMaterial(local);
            if (c.danglingReference) {
                a->addReference(99);
            } else {
                a->addReference(*b);
                b->addReference(*cc);
            }
            EXPECT_EQ(removal ? a->notifyRemove() : a->notifyUpdate(), c.expected)
                << "registry " << c.registryAnswer << (removal ? " remove" : " update");
        }
    }
    Chromat::MaterialI& lone = make();
    EXPECT_EQ(lone.onReferenceUpdated(0, 0, 0), 0);
    EXPECT_EQ(lone.onReferenceRemoved(0, 0, 0), 0);
}

TEST_F(MaterialTest, LogWritesTypeAndId) {
    make();
    Chromat::MaterialI& m = make();
    Numerix::LogCapture capture(nullptr, 0);
    m.log(GetLogger(), 4);
    EXPECT_TRUE(capture.contains(L"type:general-material id:1"));
}

} // namespace
