#include "model/ModelDisplayData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include <chromat/MaterialI.h>
#include <chromat/MaterialManagerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <ioxen/CDAOPolyHedronI.h>

#include "material/CustomMaterialSelector.h"
#include "material/StanderdMaterialSelector.h"
#include "material/TestTextureMaterialSelector.h"
#include "model/CNVElementContainer.h"
#include "model/DisplayPartStack.h"
#include "model/FaceColorElementContainer.h"
#include "model/GlBuffers.h"
#include "model/OctreeBuild.h"
#include "model/OctreeNode3.h"
#include "model/ParallelLoop.h"
#include "model/PartDraw.h"
#include "model/PointContainer.h"
#include "model/ScopedStopwatch.h"
#include "model/TextureElementContainer.h"
#include "model/VertexColorContainer.h"

namespace {

constexpr std::int64_t kFaceCountCap = 1000000000;
constexpr std::int64_t kSampleAbove = 1500000;

} // namespace

void groupFacesByMaterial(const Facetta::PolyHedronI& mesh, std::vector<std::vector<std::int32_t>>& groups,
                          std::vector<Facetta::FaceAttributeU>& values)
{
    if (Facetta::PolyHedronOperator::groupFaces(mesh, Facetta::eFaceAttrMaterial, groups, &values) == 0)
        return;
    groups.assign(1, {});
    values.assign(1, Facetta::FaceAttributeU{});
    values[0].iValue = -1;
    groups[0].reserve(static_cast<std::size_t>(std::min<std::int64_t>(mesh.getNumberOfFaces(), kFaceCountCap)));
    std::int32_t position = -1;
    while (mesh.getNextFace(position) == 0)
        groups[0].push_back(position);
}

void modelDisplayBox(const Facetta::PolyHedronI& mesh, std::int64_t faceCount, double* box,
                     std::vector<float>& samples)
{
    samples.reserve(static_cast<std::size_t>(kSampleAbove));
    const std::int64_t step = faceCount / 3000000 + 1;
    double min[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, max[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    std::vector<std::int32_t> ids;
    {
        ScopedStopwatch scope(" A");
        mesh.getNonIsolatedVertices(ids);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const double* p = mesh.getPointerOfPoint(ids[i]);
        for (int a = 0; a < 3; ++a) {
            min[a] = std::min(min[a], p[a]);
            max[a] = std::max(max[a], p[a]);
        }
        if (faceCount > kSampleAbove && static_cast<std::int64_t>(i) % step == 0)
            for (int a = 0; a < 3; ++a)
                samples.push_back(static_cast<float>(p[a]));
    }
    if (ids.empty()) {
        // Nothing to frame: a point box at the origin rather than an
        // inverted box of infinite floats.
        std::fill(box, box + 6, 0.0);
        return;
    }
    float margin[3];
    for (int a = 0; a < 3; ++a)
        margin[a] = static_cast<float>(max[a] - min[a]) * 0.02f;
    const float big = std::max({margin[0], margin[1], margin[2]});
    for (int a = 0; a < 3; ++a) {
        if (margin[a] < 1e-11f)
            margin[a] = big;
        box[a] = min[a] - margin[a];
        box[3 + a] = max[a] + margin[a];
    }
}

int modelTolerance(const double* box, double& tolerance)
{
    const double s = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
    if (!(s >= 1e-14))
        return -1;
    tolerance = std::pow(10.0, std::floor(std::log10(s)) - 5);
    return 0;
}

int buildGroupContainers(std::vector<DrawTools::ElementContainerIF*>& list, Chromat::MaterialManagerI& materials,
                         const Ioxen::CDAOPolyHedronI& model, const Facetta::FaceAttributeU& value, OctreeNode3& root,
                         DrawTools::MaterialSelectorIF*& selector, const MissingMaterialReporter& reportMissing)
{
    std::vector<OctreeNode3*> nodes;
    root.collectAll(nodes);
    const int id = value.iValue;
    Chromat::MaterialI* material = materials.getObject(id);
    if (id >= 0 && !material && reportMissing)
        reportMissing(id);

    enum class Kind { vertexColour, faceColour, texture } kind = Kind::vertexColour;
    if (!material) {
        auto* standard = new DrawTools::StanderdMaterialSelector();
        standard->materialId = id;
        selector = standard;
    } else if (material->getColorMode() == 0) {
        auto* custom = new DrawTools::CustomMaterialSelector();
        custom->setFromMaterial(*material);
        selector = custom;
        kind = Kind::faceColour;
    } else if (material->getColorMode() == 1 || material->getColorMode() == 2) {
        auto* textured = new DrawTools::TestTextureMaterialSelector();
        if (GlBuffers::contextCurrent())
            textured->loadTexture(*material);
        textured->setFromMaterial(*material);
        selector = textured;
        kind = Kind::texture;
    } else {
        selector = new DrawTools::StanderdMaterialSelector();
        selector->materialId = 0;
    }

    std::mutex append;
    DrawTools::MaterialSelectorIF* groupSelector = selector;
    parallelForStatic(nodes.size(), [&](std::size_t i) {
        OctreeNode3* node = nodes[i];
        DrawTools::VertexColorContainer* container = nullptr;
        {
            std::lock_guard<std::mutex> guard(append);
            switch (kind) {
            case Kind::faceColour:
                container = new DrawTools::FaceColorElementContainer();
                break;
            case Kind::texture:
                container = new DrawTools::TextureElementContainer();
                break;
            default:
                container = new DrawTools::VertexColorContainer();
                break;
            }
            list.push_back(container);
        }
        const bool filled = container->fillFromMesh(*node, model, groupSelector, node->hasChildren());
        container->selector = groupSelector;
        if (filled)
            node->setMesh(container->createPickMesh());
        float box[6];
        node->getBox(box);
        container->setBounds(DrawTools::BoundingBox::fromArray(box));
    });
    return 0;
}

std::unique_ptr<PartDraw> buildModelPart(const Ioxen::CDAOPolyHedronI& model, Chromat::MaterialManagerI& materials,
                                         const MissingMaterialReporter& reportMissing, float* boxOut,
                                         std::int64_t* faceCountOut)
{
    auto groupScope = std::make_unique<ScopedStopwatch>("build create material group");
    const Facetta::PolyHedronI* mesh = model.GetPolyHedron();
    auto part = std::make_unique<PartDraw>();
    if (!mesh) {
        std::fill(boxOut, boxOut + 6, 0.0f);
        if (faceCountOut)
            *faceCountOut = 0;
        return part;
    }
    const std::int64_t faceCount = std::min<std::int64_t>(mesh->getNumberOfFaces(), kFaceCountCap);
    if (faceCountOut)
        *faceCountOut = faceCount;

    std::vector<std::vector<std::int32_t>> groups;
    std::vector<Facetta::FaceAttributeU> values;
    groupFacesByMaterial(*mesh, groups, values);

    std::vector<float> samples;
    double box[6];
    {
        ScopedStopwatch scope(" get AABB local");
        modelDisplayBox(*mesh, faceCount, box, samples);
    }
    for (int i = 0; i < 6; ++i)
        boxOut[i] = static_cast<float>(box[i]);
    groupScope.reset();

    std::vector<std::unique_ptr<OctreeNode3>> roots(groups.size());
    {
        ScopedStopwatch scope("build Octree part3");
        for (std::size_t j = 0; j < groups.size(); ++j)
            buildGroupOctree(*mesh, boxOut, groups[j], roots[j]);
    }

    ScopedStopwatch containerScope("build DrawContainer");
    if (!samples.empty()) {
        auto lead = std::make_unique<DrawTools::PointContainer>(true);
        const std::uint64_t points = samples.size() / 3;
        lead->setPoints(samples, points);
        lead->createBuffers();
        part->addContainer(lead.release());
    }
    std::vector<DrawTools::MaterialSelectorIF*> selectorList;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        std::vector<DrawTools::ElementContainerIF*> list;
        DrawTools::MaterialSelectorIF* selector = nullptr;
        try {
            buildGroupContainers(list, materials, model, values[k], *roots[k], selector, reportMissing);
        } catch (...) {
            for (auto* c : list)
                delete c;
            delete selector;
            for (auto* s : selectorList)
                delete s;
            throw;
        }
        for (auto* c : list)
            part->addContainer(c);
        selectorList.push_back(selector);
    }
    std::vector<OctreeNode3*> nodes, rootList;
    for (auto& root : roots)
        root->collectAll(nodes);
    printOctreeNodeCount(nodes.size());
    for (auto& root : roots)
        rootList.push_back(root.release());
    part->setPickData(std::move(rootList), std::move(nodes), nullptr);
    part->takeSelectors(selectorList);
    return part;
}

std::unique_ptr<PartDraw> buildTrianglePart(std::uint64_t triangleCount, const float* normals, const float* vertices,
                                            const float* colours, std::uint64_t coarseCount, const float* coarseNormals,
                                            const float* coarseVertices, const float* boxMin, const float* boxMax)
{
    auto part = std::make_unique<PartDraw>();
    std::unique_ptr<OctreeNode3> root;
    std::vector<OctreeNode3*> nodes;
    {
        ScopedStopwatch scope("build Octree part3");
        root = buildTriangleArrayOctree(static_cast<std::size_t>(triangleCount), vertices, boxMin, boxMax);
        root->collectAll(nodes);
        printOctreeNodeCount(nodes.size());
    }
    if (coarseCount < triangleCount && coarseVertices) {
        auto lead = std::make_unique<DrawTools::CNVElementContainer>(true);
        lead->setArrays(coarseVertices, coarseNormals, nullptr, coarseCount);
        lead->createBuffers();
        part->addContainer(lead.release());
    }
    for (OctreeNode3* node : nodes) {
        auto container = std::make_unique<DrawTools::VertexColorContainer>();
        container->fillFromTriangleArrays(*node, vertices, normals, colours, node->hasChildren());
        node->setMesh(container->createPickMesh());
        float box[6];
        node->getBox(box);
        container->setBounds(DrawTools::BoundingBox::fromArray(box));
        part->addContainer(container.release());
    }
    part->setPickData({root.release()}, std::move(nodes), nullptr);
    return part;
}

bool prepareHistoryForDisplayData(DisplayPartStack& stack, int flags)
{
    if ((flags & (kDisplayCommit | kDisplayDropOnly)) && stack.temporaryOpen()) {
        BaseDraw* current = stack.current();
        stack.dropTemporary();
        delete current;
    }
    if (flags & kDisplayDropOnly)
        return false;
    if ((flags & kDisplayLivePreview) && !stack.temporaryOpen())
        stack.openTemporary();
    return true;
}

void installDisplayPart(DisplayPartStack& stack, PartDraw* part, int flags, int viewMode, bool extraAllowed)
{
    const bool extra = extraAllowed && (flags & kDisplayExtraPart);
    if (flags & kDisplayLivePreview)
        delete stack.replaceCurrent(part);
    else if (extra)
        stack.setExtraPart(part);
    else
        stack.push(part);

    if (BaseDraw* below = stack.previous()) {
        part->update(below->viewMode);
        part->savedViewMode = below->savedViewMode;
    } else if (!extra) {
        part->update(viewMode);
    } else if (BaseDraw* current = stack.current()) {
        part->update(current->viewMode);
        part->savedViewMode = current->savedViewMode;
    } else {
        part->update(viewMode);
    }
}
