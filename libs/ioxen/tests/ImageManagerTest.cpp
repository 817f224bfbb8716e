#include <ioxen/CMementoI.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <pixelry/ImageI.h>
#include <platform/TextConversion.h>

#include "TestFolder.h"
#include "registry/CDAOImageManager.h"
#include "registry/CDAOMaterialManager.h"

namespace {

using Ioxen::CMementoI;

class ImageRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        png = dir / "texture.png";
        ASSERT_TRUE(cv::imwrite(png.string(), cv::Mat(2, 3, CV_8UC3, cv::Scalar(10, 20, 30))));
        pngPath = Platform::wideFromPath(png);
    }
    int import() {
        Pixelry::ImageI* image = nullptr;
        EXPECT_EQ(registry.importImageFile(image, pngPath.c_str()), 0);
        return image ? image->getID() : -1;
    }
    int create() {
        Pixelry::ImageI* image = nullptr;
        EXPECT_EQ(registry.createImage(image), 0);
        return image ? image->getID() : -1;
    }
    std::wstring pathOf(int id) {
        std::wstring path = L"?";
        EXPECT_EQ(registry.getImagePath(id, path), 0);
        return path;
    }

    TestFolder dir;
    std::filesystem::path png;
    std::wstring pngPath;
    Ioxen::CDAOImageManager registry;
};

TEST_F(ImageRegistry, ImportAndExportKeepTheFile) {
    create();
    const int id = import();
    EXPECT_EQ(id, 1);
    EXPECT_EQ(pathOf(id), pngPath);
    EXPECT_EQ(pathOf(0), L"");
    const Pixelry::ImageI* image = registry.getObject(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getMatrix().at<cv::Vec3b>(0, 0), (cv::Vec3b{30, 20, 10}));

    // Change the pixels and write them back to where they came from.
    registry.getObject(id)->setMatrix(cv::Mat(2, 3, CV_8UC3, cv::Scalar(1, 2, 3)));
    EXPECT_EQ(registry.exportImage(id), 0);
    EXPECT_EQ(cv::imread(png.string()).at<cv::Vec3b>(1, 2), (cv::Vec3b{3, 2, 1}));
    EXPECT_FALSE(std::filesystem::exists(dir / "texture.png.back"));
    // An image without a file cannot be written to it.
    EXPECT_EQ(registry.exportImage(0), -104);
}

TEST_F(ImageRegistry, FailedImportsRegisterNothing) {
    TestFolder::write(dir / "empty.png", "");
    TestFolder::write(dir / "broken.png", "garbage");
    const struct {
        const char* name;
        int status;
    } cases[] = {{"empty.png", -105}, {"broken.png", -104}, {"missing.png", -104}};
    for (const auto& c : cases) {
        Pixelry::ImageI* image = nullptr;
        EXPECT_EQ(registry.importImageFile(image, Platform::wideFromPath(dir / c.name).c_str()), c.status);
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(create(), 0);
}

TEST_F(ImageRegistry, WritingChecksTheEntry) {
    const int id = import();
    const auto out = Platform::wideFromPath(dir / "out.png");
    EXPECT_EQ(registry.exportImageFile(-1, out.c_str()), -119);
    EXPECT_EQ(registry.exportImageFile(5, out.c_str()), -119);
    EXPECT_EQ(registry.exportImage(5), -119);
    std::wstring path;
    EXPECT_EQ(registry.getImagePath(5, path), -119);

    // An entry of another kind is answered by getObject but not written.
    int other = -1;
    ASSERT_EQ(registry.addObjectInfo(3, 0, registry.getObject(id)->clone(), other), 0);
    EXPECT_NE(registry.getObject(other), nullptr);
    EXPECT_EQ(registry.exportImageFile(other, out.c_str()), -110);

    // Entries grown back without a saved copy are empty fillers.
    ASSERT_TRUE(registry.createMemento());
    CMementoI* snapshot = nullptr;
    registry.takeMemento(snapshot);
    std::unique_ptr<CMementoI> owned(snapshot);
    registry.clear();
    ASSERT_EQ(registry.applyMemento(snapshot), 0);
    EXPECT_EQ(registry.getObject(id), nullptr);
    EXPECT_EQ(registry.exportImageFile(id, out.c_str()), -110);
    EXPECT_EQ(create(), 2);

    EXPECT_EQ(registry.exportImageFile(2, out.c_str()), -104);  // no pixels yet
    registry.getObject(2)->setMatrix(cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3)));
    EXPECT_EQ(registry.exportImageFile(2, out.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "out.png"));
}

TEST_F(ImageRegistry, AReusedPositionKeepsItsPath) {
    const int id = import();
    ASSERT_EQ(registry.setTemporary(id, 0, 0), 0);
    ASSERT_EQ(registry.onRemove(id, 0, 0), 0);
    EXPECT_EQ(registry.getObject(id), nullptr);
    EXPECT_EQ(create(), id);
    EXPECT_EQ(pathOf(id), pngPath);
}

TEST_F(ImageRegistry, Snapshots) {
    const int kept = import();
    ASSERT_TRUE(registry.createMemento());
    const int added = import();
    ASSERT_TRUE(registry.restoreMemento());
    EXPECT_EQ(registry.getObject(added), nullptr);
    EXPECT_NE(registry.getObject(kept), nullptr);
    EXPECT_EQ(create(), added);  // the table has its old size
    EXPECT_EQ(pathOf(added), L"");

    // Undo and redo of a removal: the image comes back with its path.
    ASSERT_TRUE(registry.createMemento());
    ASSERT_EQ(registry.setTemporary(kept, 0, 0), 0);
    ASSERT_EQ(registry.onRemove(kept, 0, 0), 0);
    CMementoI* undo = nullptr;
    registry.takeMemento(undo);
    std::unique_ptr<CMementoI> ownedUndo(undo);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->getMementoKind(), 0);
    CMementoI* redo = nullptr;
    ASSERT_EQ(registry.swapMemento(undo, redo), 0);
    std::unique_ptr<CMementoI> ownedRedo(redo);
    ASSERT_NE(registry.getObject(kept), nullptr);
    EXPECT_EQ(registry.getObject(kept)->getMatrix().at<cv::Vec3b>(0, 0), (cv::Vec3b{30, 20, 10}));
    EXPECT_EQ(pathOf(kept), pngPath);
    EXPECT_EQ(create(), 2);  // the freed position is taken again only after the redo

    // Material registry snapshots are refused.
    Ioxen::CDAOMaterialManager materials;
    materials.createMemento();
    CMementoI* foreign = nullptr;
    materials.takeMemento(foreign);
    std::unique_ptr<CMementoI> ownedForeign(foreign);
    CMementoI* reverse = nullptr;
    EXPECT_EQ(registry.swapMemento(foreign, reverse), -103);
    EXPECT_EQ(registry.applyMemento(foreign), -103);
    EXPECT_EQ(reverse, nullptr);
}

TEST(ProcessWideRegistries, AreMadeOnce) {
    EXPECT_EQ(&Ioxen::CDAOImageManagerI::getDAOImageManager(), &Ioxen::CDAOImageManagerI::getDAOImageManager());
    EXPECT_EQ(&Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(),
              &Ioxen::CDAOMaterialManagerI::getDAOMaterialManager());
}

} // namespace
