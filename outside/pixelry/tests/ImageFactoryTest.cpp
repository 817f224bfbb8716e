#include <pixelry/ImageFactory.h>
#include <pixelry/ImageI.h>
#include <pixelry/ImageManagerI.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <opencv2/core.hpp>

using Pixelry::ImageFactory;
using Pixelry::ImageI;
using Pixelry::ImgObjectI;

namespace {

// A registry in the manner of the model file library's: the index of the
// entry is the id, and the registry owns the objects.
class StubManager final : public Pixelry::ImageManagerI {
public:
    int onUpdate(int, int, int) override { return 0; }
    int addObjectInfo(int kind, int type, ImgObjectI* object, int& id) override {
        if (refuse) return -1;
        kinds.push_back(kind);
        types.push_back(type);
        objects.emplace_back(object);
        id = static_cast<int>(objects.size()) - 1;
        return 0;
    }
    int onRemove(int, int, int) override { return 0; }
    int setTemporary(int, int, int) override { return 0; }
    bool isTemporary(int) override { return false; }
    int fixTemporary(int, int, int) override { return 0; }
    int onReference(int, ImgObjectI*&) override { return -5; }
    ImageI* getObject(int id) override {
        return id >= 0 && id < static_cast<int>(objects.size()) ? dynamic_cast<ImageI*>(objects[id].get()) : nullptr;
    }
    const ImageI* getObject(int id) const override {
        return id >= 0 && id < static_cast<int>(objects.size()) ? dynamic_cast<const ImageI*>(objects[id].get())
                                                                 : nullptr;
    }

    bool refuse = false;
    std::vector<int> kinds;
    std::vector<int> types;
    std::vector<std::unique_ptr<ImgObjectI>> objects;
};

} // namespace

TEST(ImageFactory, SingleLayerImageIsRegisteredAndGetsItsIndex) {
    StubManager manager;
    ImageI* first = ImageFactory::createSingleLayerImage(manager);
    ImageI* second = ImageFactory::createSingleLayerImage(&manager);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getID(), 0);
    EXPECT_EQ(second->getID(), 1);
    EXPECT_EQ(manager.getObject(1), second);
    EXPECT_EQ(manager.kinds[0], 0);
    EXPECT_EQ(first->getType(), 0);
    EXPECT_TRUE(first->isEmpty());
}

TEST(ImageFactory, FailuresGiveNull) {
    StubManager manager;
    manager.refuse = true;
    EXPECT_EQ(ImageFactory::createSingleLayerImage(manager), nullptr);
    EXPECT_EQ(ImageFactory::createSingleLayerImage(nullptr), nullptr);
    EXPECT_EQ(ImageFactory::createImage(static_cast<const ImageI*>(nullptr)), nullptr);
}

TEST(ImageFactory, SetMatrixCopiesThePixels) {
    StubManager manager;
    ImageI* image = ImageFactory::createSingleLayerImage(manager);
    cv::Mat source(2, 3, CV_8UC3, cv::Scalar(10, 20, 30));
    ASSERT_TRUE(image->setMatrix(source));
    source.setTo(cv::Scalar(0, 0, 0));
    const cv::Mat held = image->getMatrix();
    ASSERT_EQ(held.rows, 2);
    ASSERT_EQ(held.cols, 3);
    EXPECT_EQ(held.at<cv::Vec3b>(1, 2), cv::Vec3b(10, 20, 30));
    EXPECT_FALSE(image->isEmpty());
}

TEST(ImageFactory, CopyIsDeepAndRegisteredUnderANewId) {
    StubManager manager;
    ImageI* image = ImageFactory::createSingleLayerImage(manager);
    image->setMatrix(cv::Mat(4, 4, CV_8UC1, cv::Scalar(200)));
    image->setName(L"TvTex0.png");
    ImageI* copy = ImageFactory::createImage(*image);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getID(), 1);
    EXPECT_EQ(copy->getName(), L"TvTex0.png");
    EXPECT_EQ(copy->setUp(), 0);
    image->getMatrix().setTo(cv::Scalar(1));
    EXPECT_EQ(copy->getMatrix().at<unsigned char>(0, 0), 200);

    std::unique_ptr<ImgObjectI> clone(copy->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getID(), 1) << "a clone keeps the id";
    EXPECT_EQ(manager.objects.size(), 2u) << "a clone is not registered";
}

TEST(ImageI, ColourAtNormalisedCoordinates) {
    StubManager manager;
    ImageI* image = ImageFactory::createSingleLayerImage(manager);
    float out[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(image->getColorAt(0.5, 0.5, out)) << "empty image";

    cv::Mat rgb(2, 2, CV_8UC3, cv::Scalar(0, 0, 0));
    rgb.at<cv::Vec3b>(0, 0) = cv::Vec3b(255, 0, 0);    // first row, first column
    rgb.at<cv::Vec3b>(1, 1) = cv::Vec3b(0, 51, 255);  // second row, second column
    image->setMatrix(rgb);
    struct Case {
        double u, v;
        bool found;
        float r, g, b;
    };
    const Case cases[] = {
        {0.0, 0.0, true, 1.f, 0.f, 0.f}, {0.25, 0.25, true, 1.f, 0.f, 0.f}, {1.0, 1.0, true, 0.f, 0.2f, 1.f},
        {0.75, 0.75, true, 0.f, 0.2f, 1.f}, {0.75, 0.25, true, 0.f, 0.f, 0.f}, {-0.1, 0.5, false, 0, 0, 0},
        {0.5, 1.5, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float got[4] = {-1, -1, -1, -1};
        ASSERT_EQ(image->getColorAt(c.u, c.v, got), c.found) << c.u << ", " << c.v;
        if (!c.found) {
            EXPECT_EQ(got[0], -1.f) << "not written";
            continue;
        }
        EXPECT_FLOAT_EQ(got[0], c.r);
        EXPECT_FLOAT_EQ(got[1], c.g);
        EXPECT_FLOAT_EQ(got[2], c.b);
        EXPECT_FLOAT_EQ(got[3], 1.f);
    }

    image->setMatrix(cv::Mat(1, 1, CV_8UC1, cv::Scalar(51)));
    ASSERT_TRUE(image->getColorAt(0.5, 0.5, out));
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[2], 0.2f) << "grey repeats its value";
    float value = 0;
    ASSERT_TRUE(image->sampleValue(0.5, 0.5, &value));
    EXPECT_FLOAT_EQ(value, 0.2f);
}
