// Result holders of the generators: initial statuses, copies and takes,
// ownership of the solver objects, deviation records.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <flexora/ConstraintStorage.h>
#include <flexora/DerivativeConstraintStorage.h>

#include "result/TplMoldResultPartingFace.h"
#include "result/TplResultCappingFace.h"
#include "result/TplResultDiscretize.h"
#include "result/TplResultDraftFace.h"
#include "result/TplResultExtrudedFace.h"
#include "result/TplResultFillFace.h"
#include "result/TplResultRobustOffset.h"
#include "result/TplResultSweptFace.h"
#include "result/TplResultVolumeFunction.h"

using namespace Arbex;
using P3 = Numerix::PointT<double, 3>;

namespace {

// A field that counts its deletions.
class CountedField final : public Flexora::VolumeFunctionI {
public:
    explicit CountedField(int& deaths) : m_deaths(deaths) {}
    ~CountedField() override { ++m_deaths; }
    bool evalPoint(const P3& x, P3& out) const override {
        out = x;
        return true;
    }
    bool evalPoint(const double x[3], double out[3]) const override {
        for (int k = 0; k < 3; ++k) out[k] = x[k];
        return true;
    }
    bool canEvalDeriv1() const override { return false; }
    bool canEvalDeriv2() const override { return false; }
    bool evalDeriv1(const P3&, const P3&, P3&) const override { return false; }
    bool evalDeriv1(const double*, const double*, double*) const override { return false; }
    bool evalDeriv2(const P3&, const P3&, const P3&, P3&) const override { return false; }
    bool evalDeriv2(const double*, const double*, const double*, double*) const override { return false; }
    bool isValid() const override { return true; }

private:
    int& m_deaths;
};

} // namespace

TEST(TplResultHolders, InitialStatusAndEmptyContent) {
    struct Case {
        const char* name;
        std::unique_ptr<ResultI> holder;
        int status;
    };
    std::vector<Case> cases;
    cases.push_back({"capping", std::make_unique<TplResultCappingFace>(), -106});
    cases.push_back({"discretize", std::make_unique<TplResultDiscretize>(), -1});
    cases.push_back({"volume", std::make_unique<TplResultVolumeFunction>(), -1});
    cases.push_back({"draft", std::make_unique<TplResultDraftFace>(), -1});
    cases.push_back({"swept", std::make_unique<TplResultSweptFace>(), -1});
    cases.push_back({"extruded", std::make_unique<TplResultExtrudedFace>(), -1});
    cases.push_back({"offset", std::make_unique<TplResultRobustOffset>(), -106});
    for (Case& c : cases) {
        EXPECT_EQ(c.holder->getStatus(), c.status) << c.name;
        c.holder->setStatus(4);
        EXPECT_EQ(c.holder->getStatus(), 4) << c.name;
    }
    TplMoldResultPartingFace mold;
    EXPECT_EQ(mold.getStatus(), -106);
    mold.setStatus(0);
    EXPECT_EQ(mold.getStatus(), 0);

    EXPECT_EQ(TplResultRobustOffset().getShell(), nullptr);
    TplResultDraftFace draft;
    EXPECT_EQ(draft.getFace(), nullptr);
    EXPECT_EQ(draft.getFirstEdge(), nullptr);
    EXPECT_EQ(TplResultSweptFace().getFirstEdge(), nullptr);
    EXPECT_EQ(TplResultCappingFace().getFace(), nullptr);
    EXPECT_EQ(TplResultVolumeFunction().getDetail(), -1);

    TplResultFillFace fill;
    const int values[] = {fill.getValue1(), fill.getValue2(), fill.getValue3(), fill.getValue4(), fill.getValue5()};
    for (int v : values) EXPECT_EQ(v, 0);
    fill.setValue1(-3);
    fill.setValue5(9);
    EXPECT_EQ(fill.getValue1(), -3);
    EXPECT_EQ(fill.getValue5(), 9);
    EXPECT_EQ(fill.getValue3(), 0);
}

TEST(TplResultHolders, ListsAreCopied) {
    TplMoldResultPartingFace mold;
    mold.partingFaces() = {1, 0xFFFFFFFFFFull};
    std::vector<std::uint64_t> entries{7, 7, 7};
    mold.getPartingFaces(entries);
    EXPECT_EQ(entries, (std::vector<std::uint64_t>{1, 0xFFFFFFFFFFull}));
    mold.getPartingFaces(entries);
    EXPECT_EQ(entries.size(), 2u);

    TplResultExtrudedFace extruded;
    auto* fake = reinterpret_cast<TplFaceI*>(&extruded);  // only stored, never used
    extruded.faces() = {fake, nullptr};
    std::vector<TplFaceI*> faces{nullptr, nullptr, nullptr};
    extruded.getFaces(faces);
    EXPECT_EQ(faces, (std::vector<TplFaceI*>{fake, nullptr}));
    extruded.getFaces(faces);
    EXPECT_EQ(faces.size(), 2u);
}

TEST(TplResultHolders, DiscretizeTakesMoveTheVectors) {
    TplResultDiscretize result;
    result.points() = {P3(1, 2, 3), P3(4, 5, 6)};
    result.pointTags() = {3, 4};
    result.neighbours() = {{1}, {0}};
    std::vector<P3> points{P3(9, 9, 9)};
    EXPECT_TRUE(result.takePoints(points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1][2], 6.0);
    EXPECT_TRUE(result.points().empty());
    EXPECT_TRUE(result.takePoints(points));  // the second take gives an empty vector
    EXPECT_TRUE(points.empty());
    std::vector<int> tags;
    EXPECT_TRUE(result.takePointTags(tags));
    EXPECT_EQ(tags, (std::vector<int>{3, 4}));
    std::vector<std::vector<int>> neighbours;
    EXPECT_TRUE(result.takeNeighbours(neighbours));
    EXPECT_EQ(neighbours.size(), 2u);
    std::vector<P3> normals{P3(1, 1, 1)};
    EXPECT_TRUE(result.takeNormals(normals));  // never filled: empty
    EXPECT_TRUE(normals.empty());
    // Taking a vector into itself leaves it.
    result.firstPrincipalDirections() = {P3(0, 0, 1)};
    EXPECT_TRUE(result.takeFirstPrincipalDirections(result.firstPrincipalDirections()));
    EXPECT_EQ(result.firstPrincipalDirections().size(), 1u);
}

TEST(TplResultHolders, CappingDeviations) {
    TplResultCappingFace result;
    TplCappingDeviationS d;
    d.position = P3(1, 2, 3);
    d.kind = 1;
    d.id = 12;
    d.values = {0.0, 0.25};
    result.addDeviation(d);
    ASSERT_EQ(result.getDeviationCount(), 1u);
    P3 position(0, 0, 0);
    int kind = -1, id = -1;
    void* untyped = &result;
    std::pair<double, double> values{9, 9};
    EXPECT_FALSE(result.getDeviation(1, position, kind, untyped, &id, &values));  // index == count
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(untyped, &result);
    ASSERT_TRUE(result.getDeviation(0, position, kind, untyped, &id, &values));
    EXPECT_EQ(position[2], 3.0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(untyped, nullptr);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(values.second, 0.25);
    kind = -1;
    EXPECT_TRUE(result.getDeviation(0, position, kind, untyped, nullptr, nullptr));
    EXPECT_EQ(kind, 1);
}

TEST(TplResultHolders, VolumeFunctionOwnership) {
    int deaths = 0;
    {
        TplResultVolumeFunction result;
        std::unique_ptr<Flexora::VolumeFunctionI> taken;
        EXPECT_FALSE(result.takeVolumeFunction(taken));
        result.setVolumeFunction(std::make_unique<CountedField>(deaths));
        result.setConstraintStorage(Flexora::ConstraintStorage::createUnique());
        result.setDerivativeConstraintStorage(
            std::unique_ptr<Flexora::DerivativeConstraintStorageI>(Flexora::DerivativeConstraintStorage::create()));
        result.setDetail(3);
        EXPECT_EQ(result.getDetail(), 3);
        EXPECT_TRUE(result.takeVolumeFunction(taken));
        EXPECT_TRUE(taken);
        EXPECT_FALSE(result.takeVolumeFunction(taken));
        EXPECT_TRUE(taken);  // a refused take leaves the caller's pointer
        Flexora::VolumeFunctionI* raw = nullptr;
        EXPECT_FALSE(result.releaseVolumeFunction(raw));
        std::unique_ptr<Flexora::ConstraintStorageI> storage;
        EXPECT_TRUE(result.takeConstraintStorage(storage));
        EXPECT_FALSE(result.takeConstraintStorage(storage));
        EXPECT_TRUE(storage);
        // The derivative storage stays and goes with the holder.
    }
    EXPECT_EQ(deaths, 1);  // the taken function, deleted by the caller's pointer only

    Flexora::VolumeFunctionI* raw = nullptr;
    {
        TplResultVolumeFunction result;
        result.setVolumeFunction(std::make_unique<CountedField>(deaths));
        EXPECT_TRUE(result.releaseVolumeFunction(raw));
        ASSERT_NE(raw, nullptr);
    }
    EXPECT_EQ(deaths, 1);  // released: the holder did not delete it
    delete raw;
    EXPECT_EQ(deaths, 2);
    {
        TplResultVolumeFunction result;
        result.setVolumeFunction(std::make_unique<CountedField>(deaths));
    }
    EXPECT_EQ(deaths, 3);  // still held: deleted with the holder
}
