#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include "ModelTestMeshes.h"
#include "TestFolder.h"

namespace ModelTest {

// A broken file: the format's reader (read(mesh, path)) answers `reader` and
// leaves the caller's mesh as it was; the model import answers `import` and
// leaves no model, whether the caller held one or not.
template <typename Read>
void expectBrokenFileRejected(const std::filesystem::path& file, Read read, int reader, int import) {
    ASSERT_TRUE(std::filesystem::exists(file));
    auto box = makeBox(0, 0, 0, 1, 1, 1);
    Facetta::PolyHedronI* mesh = box.get();
    EXPECT_EQ(read(mesh, wide(file).c_str()), reader);
    EXPECT_EQ(mesh, box.get());
    EXPECT_EQ(mesh->getNumberOfFaces(), 12);

    Ioxen::CDAOPolyHedronI* none = nullptr;
    EXPECT_EQ(Ioxen::ImportFileDAOPolyHedron(none, wide(file).c_str(), nullptr, nullptr, nullptr, nullptr), import);
    EXPECT_EQ(none, nullptr);
    std::unique_ptr<Ioxen::CDAOPolyHedronI> model(Ioxen::CreateDAOPolyHedron(makeBox(0, 0, 0, 1, 1, 1)));
    EXPECT_EQ(Ioxen::ImportFileDAOPolyHedron(model, wide(file).c_str(), nullptr, nullptr, nullptr, nullptr), import);
    EXPECT_FALSE(model);
}

} // namespace ModelTest
