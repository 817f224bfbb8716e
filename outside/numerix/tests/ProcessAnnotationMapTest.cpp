#include <numerix/ProcessAnnotationKeys.h>
#include <numerix/ProcessAnnotationMapI.h>

#include <gtest/gtest.h>

#include <string>

using PAnnotation::EAnnotationID;
using PAnnotation::ProcessAnnotationMapI;

namespace {

class ProcessAnnotationMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        map = ProcessAnnotationMapI::getProcessAnnotationMap();
        map->setEnabled(id, false);
        map->clear();
    }
    void TearDown() override {
        map->setEnabled(id, false);
        map->clear();
    }
    ProcessAnnotationMapI* map = nullptr;
    const EAnnotationID id = PAnnotation::eAnnotationDeformPosition;
};

} // namespace

TEST_F(ProcessAnnotationMapTest, AddsAreDroppedUnlessTheIdIsEnabled) {
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map, ProcessAnnotationMapI::getProcessAnnotationMap());
    const ProcessAnnotationMapI::Point3 p(1, 2, 3);
    EXPECT_FALSE(map->isEnabled(id));
    EXPECT_FALSE(map->addTextAnnotation(id, std::wstring(PAnnotation::kDeformVolumePoorAccuracy) + L":0.25", p));
    EXPECT_EQ(map->getNumberOfAnnotations(id), 0u);

    map->setEnabled(id, true);
    EXPECT_TRUE(map->isEnabled(id));
    EXPECT_TRUE(map->addTextAnnotation(id, L"iges_read_error:1", L""));
    EXPECT_TRUE(map->addPointAnnotation(id, p, 3));
    EXPECT_TRUE(map->addSegmentAnnotation(id, p, p, 2, 0));
    EXPECT_TRUE(map->addPolyLineAnnotation(id, {p, p}, 0, 0));
    EXPECT_TRUE(map->addPolyLineAnnotation(id, std::vector<std::vector<ProcessAnnotationMapI::Point3>>{{p}, {p, p}}, 0, 0));
    EXPECT_EQ(map->getNumberOfAnnotations(id), 6u);
    EXPECT_EQ(map->getNumberOfAnnotations(PAnnotation::eAnnotationGeneral), 0u);
}

TEST_F(ProcessAnnotationMapTest, IdsOutsideTheRangeAreRefused) {
    const auto bad = static_cast<EAnnotationID>(1000);
    map->setEnabled(bad, true);
    EXPECT_FALSE(map->isEnabled(bad));
    EXPECT_FALSE(map->addTextAnnotation(bad, L"x", ProcessAnnotationMapI::Point3()));
    EXPECT_FALSE(map->isEnabled(static_cast<EAnnotationID>(-1)));
}
