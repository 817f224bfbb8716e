// Grouping faces by their material attribute.
#include "PolyHedronTestSupport.h"

#include <facetta/PolyHedronOperator.h>

using namespace FacettaMeshTest;
using Facetta::FaceAttributeU;
using Facetta::PolyHedronOperator;

namespace {

// A strip of 6 triangles with the given materials (none: attribute off).
MeshPtr stripWithMaterials(const std::vector<std::int32_t>& materials) {
    MeshPtr mesh = makeStrip(3);
    if (materials.empty()) return mesh;
    EXPECT_EQ(mesh->enableAttribute(Facetta::eFaceAttrMaterial), 0);
    for (std::size_t f = 0; f < materials.size(); ++f) {
        FaceAttributeU value{};
        value.fValue[3] = 0.25f * static_cast<float>(f); // bytes beyond the key do not split groups
        value.iValue = materials[f];
        EXPECT_EQ(mesh->setAttribute(static_cast<std::int32_t>(f), Facetta::eFaceAttrMaterial, value, true), 0);
    }
    return mesh;
}

struct GroupCase {
    const char* name;
    std::vector<std::int32_t> materials;
    std::vector<std::int32_t> listed; // empty: the whole mesh
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<std::int32_t> keys;
};

class GroupFaces : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupFaces, GroupsInOrderOfFirstFace) {
    const GroupCase& c = GetParam();
    MeshPtr mesh = stripWithMaterials(c.materials);
    std::vector<std::vector<std::int32_t>> groups{{42}};
    std::vector<FaceAttributeU> values(3);
    const int status = c.listed.empty()
                           ? PolyHedronOperator::groupFaces(*mesh, Facetta::eFaceAttrMaterial, groups, &values)
                           : PolyHedronOperator::groupFaces(c.listed, *mesh, Facetta::eFaceAttrMaterial, groups, &values);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(groups, c.groups);
    ASSERT_EQ(values.size(), c.keys.size());
    for (std::size_t g = 0; g < values.size(); ++g) {
        EXPECT_EQ(values[g].iValue, c.keys[g]);
        // The whole value of the group's first face.
        EXPECT_EQ(values[g].fValue[3], 0.25f * static_cast<float>(c.groups[g].front()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupFaces,
    ::testing::Values(GroupCase{"one", {7, 7, 7, 7, 7, 7}, {}, {{0, 1, 2, 3, 4, 5}}, {7}},
                      GroupCase{"interleaved", {2, -1, 2, 5, -1, 2}, {}, {{0, 2, 5}, {1, 4}, {3}}, {2, -1, 5}},
                      GroupCase{"listed", {2, -1, 2, 5, -1, 2}, {4, 3, 0, 4}, {{4, 4}, {3}, {0}}, {-1, 5, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupFacesErrors, AttributeStateAndIdChecked) {
    MeshPtr plain = stripWithMaterials({});
    std::vector<std::vector<std::int32_t>> groups{{1}};
    EXPECT_EQ(PolyHedronOperator::groupFaces(*plain, Facetta::eFaceAttrMaterial, groups, nullptr), -1);
    EXPECT_EQ(groups, (std::vector<std::vector<std::int32_t>>{{1}}));

    ASSERT_EQ(plain->enableAttribute(Facetta::eFaceAttrColor), 0);
    EXPECT_EQ(PolyHedronOperator::groupFaces(*plain, Facetta::eFaceAttrColor, groups, nullptr), -13);

    MeshPtr mesh = stripWithMaterials({1, 1, 2, 2, 3, 3});
    ASSERT_EQ(mesh->deleteFace(2, false, nullptr, true), 0);
    EXPECT_EQ(PolyHedronOperator::groupFaces(*mesh, Facetta::eFaceAttrMaterial, groups, nullptr), 0);
    EXPECT_EQ(groups, (std::vector<std::vector<std::int32_t>>{{0, 1}, {3}, {4, 5}}));

    // A listed id past the face table: the read's status, groups kept so far.
    const int status = PolyHedronOperator::groupFaces({0, 99}, *mesh, Facetta::eFaceAttrMaterial, groups, nullptr);
    EXPECT_LT(status, 0);
    EXPECT_EQ(groups, (std::vector<std::vector<std::int32_t>>{{0}}));
}

} // namespace
