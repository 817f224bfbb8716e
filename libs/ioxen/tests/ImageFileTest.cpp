#include <ioxen/CDAOOpenCVImgAdapter.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <platform/TextConversion.h>

#include "TestFolder.h"

namespace {

// A 2 x 2 picture in file order (blue, green, red), top-left pure red.
cv::Mat picture() {
    cv::Mat bgr(2, 2, CV_8UC3);
    bgr.at<cv::Vec3b>(0, 0) = {0, 0, 255};
    bgr.at<cv::Vec3b>(0, 1) = {0, 255, 0};
    bgr.at<cv::Vec3b>(1, 0) = {255, 0, 0};
    bgr.at<cv::Vec3b>(1, 1) = {10, 20, 30};
    return bgr;
}

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

class ImageFile : public ::testing::Test {
protected:
    TestFolder dir;
};

TEST_F(ImageFile, ReadingTurnsPicturesBottomUpRedGreenBlue) {
    const auto file = dir / "\xe7\x94\xbb\xe5\x83\x8f.png";
    ASSERT_TRUE(cv::imwrite(file.string(), picture()));
    cv::Mat image;
    ASSERT_EQ(Ioxen::CDAOOpenCVImgAdapter::ImportFile(image, wide(file).c_str()), 0);
    ASSERT_EQ(image.type(), CV_8UC3);
    EXPECT_EQ(image.at<cv::Vec3b>(1, 0), (cv::Vec3b{255, 0, 0}));  // top-left is the last row
    EXPECT_EQ(image.at<cv::Vec3b>(1, 1), (cv::Vec3b{0, 255, 0}));
    EXPECT_EQ(image.at<cv::Vec3b>(0, 1), (cv::Vec3b{30, 20, 10}));
}

TEST_F(ImageFile, AlphaAndGreyPicturesReadAsThreeChannels) {
    cv::Mat withAlpha(1, 1, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    cv::Mat grey(1, 1, CV_8UC1, cv::Scalar(77));
    const struct {
        const char* name;
        cv::Mat pixels;
        cv::Vec3b expected;
    } cases[] = {{"alpha.png", withAlpha, {3, 2, 1}}, {"grey.png", grey, {77, 77, 77}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(cv::imwrite((dir / c.name).string(), c.pixels));
        cv::Mat image;
        ASSERT_EQ(Ioxen::CDAOOpenCVImgAdapter::ImportFile(image, wide(dir / c.name).c_str()), 0);
        ASSERT_EQ(image.type(), CV_8UC3) << c.name;
        EXPECT_EQ(image.at<cv::Vec3b>(0, 0), c.expected) << c.name;
    }
}

TEST_F(ImageFile, UnreadableFiles) {
    TestFolder::write(dir / "empty.png", "");
    TestFolder::write(dir / "text.png", "not a picture");
    const struct {
        const char* name;
        int status;
    } cases[] = {{"empty.png", -105}, {"text.png", -104}, {"missing.png", -104}};
    for (const auto& c : cases) {
        cv::Mat image;
        EXPECT_EQ(Ioxen::CDAOOpenCVImgAdapter::ImportFile(image, wide(dir / c.name).c_str()), c.status) << c.name;
    }
    cv::Mat image;
    EXPECT_EQ(Ioxen::CDAOOpenCVImgAdapter::ImportFile(image, wide(dir.path()).c_str()), -104);
    EXPECT_EQ(Ioxen::CDAOOpenCVImgAdapter::ImportFile(image, nullptr), -104);
}

TEST_F(ImageFile, WritingRestoresTheFileOrder) {
    const auto source = dir / "source.png";
    ASSERT_TRUE(cv::imwrite(source.string(), picture()));
    cv::Mat image;
    ASSERT_EQ(Ioxen::CDAOOpenCVImgAdapter::ImportFile(image, wide(source).c_str()), 0);
    const auto copy = dir / "new folder" / "copy.png";  // one missing folder level is made
    ASSERT_EQ(Ioxen::CDAOOpenCVImgAdapter::ExportFile(image, wide(copy).c_str()), 0);
    EXPECT_TRUE(samePixels(cv::imread(copy.string(), cv::IMREAD_UNCHANGED), picture()));

    // Other pixel types are written as they are.
    cv::Mat column(2, 1, CV_8UC1);
    column.at<unsigned char>(0, 0) = 10;
    column.at<unsigned char>(1, 0) = 20;
    const auto grey = dir / "grey.png";
    ASSERT_EQ(Ioxen::CDAOOpenCVImgAdapter::ExportFile(column, wide(grey).c_str()), 0);
    EXPECT_TRUE(samePixels(cv::imread(grey.string(), cv::IMREAD_UNCHANGED), column));
}

TEST_F(ImageFile, AnExistingFileIsProtected) {
    const cv::Mat image(1, 1, CV_8UC3, cv::Scalar(1, 2, 3));
    const struct {
        const char* name;
        bool backupInTheWay;
        int status;
        bool replaced;
    } cases[] = {
        {"old.png", false, 0, true},
        {"old.nowriter", false, -104, false},  // no encoder for the extension
        {"blocked.png", true, -104, false},    // the backup name is taken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        const auto backup = dir / (std::string(c.name) + ".back");
        TestFolder::write(file, "previous content");
        if (c.backupInTheWay) TestFolder::write(backup, "older backup");
        EXPECT_EQ(Ioxen::CDAOOpenCVImgAdapter::ExportFile(image, wide(file).c_str()), c.status);
        if (c.replaced) {
            EXPECT_TRUE(samePixels(cv::imread(file.string(), cv::IMREAD_UNCHANGED), cv::Mat(1, 1, CV_8UC3, cv::Scalar(3, 2, 1))));
        } else {
            EXPECT_EQ(TestFolder::read(file), "previous content");
        }
        EXPECT_EQ(std::filesystem::exists(backup), c.backupInTheWay);
        if (c.backupInTheWay) {
            EXPECT_EQ(TestFolder::read(backup), "older backup");
        }
    }
    // A failed write where nothing stood leaves nothing behind.
    EXPECT_EQ(Ioxen::CDAOOpenCVImgAdapter::ExportFile(image, wide(dir / "new.nowriter").c_str()), -104);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.nowriter"));
    EXPECT_EQ(Ioxen::CDAOOpenCVImgAdapter::ExportFile(image, wide(dir / "a" / "b" / "deep.png").c_str()), -104);
}

} // namespace
