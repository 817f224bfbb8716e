#include "model/PartDraw.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <GL/gl.h>
#include <GL/glu.h>

#include <platform/MonotonicClock.h>

#include "material/StanderdMaterialSelector.h"
#include "model/ElementContainerIF.h"
#include "model/FrameDrawingChoices.h"
#include "model/GlBuffers.h"
#include "model/VertexColorContainer.h"
#include "model/OctreeNode3.h"
#include "model/OctreeQueries.h"

namespace {

// Occlusion boxes tested together, waited for once.
constexpr std::size_t kOcclusionBatch = 64;

bool batchedOcclusion()
{
    return frameDrawingChoices().batchedOcclusion && GlBuffers::contextCurrent();
}

} // namespace

void drawContainer(int flags, DrawTools::ElementContainerIF* container, DrawTools::MaterialSelectorIF* selector,
                   const unsigned* shared)
{
    if (!container || !selector || container->getCount() == 0)
        return;
    selector->begin();
    if (!container->init(shared, flags)) {
        selector->end();
        return;
    }
    if (flags & 0x4) {
        selector->selectPointMaterial(flags);
        container->draw(flags, 4, shared);
    }
    if (flags & 0x2) {
        selector->selectWireMaterial(flags);
        container->draw(flags, 2, shared);
    }
    if (flags & 0x1) {
        selector->selectFaceMaterial(flags);
        container->draw(flags, 1, shared);
    }
    container->finish(shared);
    selector->end();
}

ContainerDrawFunction& containerDrawFunction()
{
    static ContainerDrawFunction function = drawContainer;
    return function;
}

std::function<void()>& backgroundPainter()
{
    static std::function<void()> painter;
    return painter;
}

PartDraw::PartDraw()
{
    GlBuffers::generate(4, sharedBuffers);
}

PartDraw::~PartDraw()
{
    for (DrawTools::ElementContainerIF* c : containers)
        delete c;
    for (DrawTools::MaterialSelectorIF* s : selectors)
        delete s;
    containers.clear();
    selectors.clear();
    // The roots own every node (and each node its picking mesh).
    for (OctreeNode3* root : octreeRoots)
        delete root;
    octreeNodes.clear();
    octreeRoots.clear();
    drawOrder.clear();
    releasePreviewParts();
    if (sharedBuffers[0] != 0)
        GlBuffers::remove(4, sharedBuffers);
}

void PartDraw::releasePreviewParts()
{
    for (DrawTools::ElementContainerIF* c : previewContainers)
        delete c;
    for (DrawTools::MaterialSelectorIF* s : previewSelectors)
        delete s;
    for (OctreeNode3* n : previewNodes)
        delete n;
    previewContainers.clear();
    previewSelectors.clear();
    previewNodes.clear();
}

void PartDraw::setViewportSize(int width, int height)
{
    viewportWidth = width;
    viewportHeight = height;
}

void PartDraw::setupLights()
{
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    const GLfloat p0[] = {-30, 30, 30, 0}, s0[] = {0.8f, 0.8f, 0.8f, 1}, d0[] = {0.8f, 0.8f, 0.8f, 1},
                  a0[] = {0.2f, 0.2f, 0.2f, 1};
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, p0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, s0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, d0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, a0);
    const GLfloat p1[] = {30, -30, -30, 0}, s1[] = {0.3f, 0.3f, 0.3f, 1}, d1[] = {0.1f, 0.1f, 0.1f, 1},
                  a1[] = {0, 0, 0, 1};
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT1, GL_POSITION, p1);
    glLightfv(GL_LIGHT1, GL_SPECULAR, s1);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, d1);
    glLightfv(GL_LIGHT1, GL_AMBIENT, a1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glPopMatrix();
}

void PartDraw::sortDrawOrder(std::vector<DrawRecord>& order)
{
    std::sort(order.begin(), order.end(), [](const DrawRecord& l, const DrawRecord& r) {
        return std::tie(l.selector, l.distance, l.container) < std::tie(r.selector, r.distance, r.container);
    });
}

bool PartDraw::prepareDrawing()
{
    nextDrawIndex = 0;
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double cx = (viewport[0] + viewport[2]) / 2.0, cy = (viewport[1] + viewport[3]) / 2.0;
    const double s = std::min(cx, cy);
    drawOrder.clear();
    for (DrawTools::ElementContainerIF* c : containers) {
        if (c->getCount() == 0)
            continue;
        float distance = -3.4028235e38f;
        if (!c->isLead()) {
            float centre[3];
            c->getBounds().center(centre);
            GLdouble wx = 0, wy = 0, wz = 0;
            gluProject(centre[0], centre[1], centre[2], model, projection, viewport, &wx, &wy, &wz);
            distance = static_cast<float>(
                std::abs((wx - cx) * (wx - cx) + (wy - cy) * (wy - cy) + (2 * s * wz) * (2 * s * wz)));
        }
        auto* tested = dynamic_cast<DrawTools::VertexColorContainer*>(c);
        drawOrder.push_back({c, distance, c->selector, tested && tested->occlusionTest ? tested : nullptr});
    }
    batch_.clear();
    deferred_.clear();
    passed_.clear();
    deferredTested_ = false;
    if (drawOrder.empty())
        return false;
    sortDrawOrder(drawOrder);
    if (batchedOcclusion()) {
        // What the last frame's draws let through decides which containers
        // are box-tested first this frame.
        for (const DrawRecord& record : drawOrder) {
            DrawTools::VertexColorContainer* tested = record.tested;
            if (tested == nullptr || !tested->visibilityPending)
                continue;
            tested->visibilityPending = false;
            tested->seen = GlBuffers::queryResult(tested->visibilityQuery) > 0
                               ? DrawTools::VertexColorContainer::Seen::visible
                               : DrawTools::VertexColorContainer::Seen::hidden;
        }
    }
    if (drawOrder.front().container->isLead())
        return drawStep();
    return true;
}

bool PartDraw::overBudget(std::uint64_t t0) const
{
    return static_cast<double>(Platform::monotonicMilliseconds() - t0) > stepBudget * 1000.0;
}

void PartDraw::drawRecord(const DrawRecord& record)
{
    DrawTools::StanderdMaterialSelector standard;
    DrawTools::MaterialSelectorIF* selector =
        (record.selector && (viewMode & 0x4000)) ? record.selector : static_cast<DrawTools::MaterialSelectorIF*>(&standard);
    DrawTools::VertexColorContainer* tested = batchedOcclusion() ? record.tested : nullptr;
    if (tested == nullptr) {
        containerDrawFunction()(viewMode, record.container, selector, sharedBuffers);
        return;
    }
    // Drawn without its box test; the samples of the draw tell the next
    // frame whether it was seen.
    tested->occlusionDecided = true;
    GlBuffers::beginSamples(tested->visibilityQuery);
    try {
        containerDrawFunction()(viewMode, record.container, selector, sharedBuffers);
    } catch (...) {
        GlBuffers::endSamples();
        tested->occlusionDecided = false;
        throw;
    }
    GlBuffers::endSamples();
    tested->occlusionDecided = false;
    tested->visibilityPending = true;
}

void PartDraw::testAndDraw(std::vector<std::size_t>& batch)
{
    if (batch.empty())
        return;
    GlBuffers::beginBoxQueries();
    for (const std::size_t index : batch) {
        DrawTools::VertexColorContainer* tested = drawOrder[index].tested;
        GlBuffers::queryBox(tested->visibilityQuery, tested->boxVertices.data(),
                            static_cast<int>(tested->boxVertices.size() / 3));
    }
    GlBuffers::endBoxQueries();
    std::vector<std::size_t> drawn;
    for (const std::size_t index : batch) {
        DrawTools::VertexColorContainer* tested = drawOrder[index].tested;
        tested->visibilityPending = false;
        if (GlBuffers::queryResult(tested->visibilityQuery) == 0)
            tested->seen = DrawTools::VertexColorContainer::Seen::hidden; // behind what the frame holds
        else
            drawn.push_back(index);
    }
    batch.clear();
    for (const std::size_t index : drawn)
        drawRecord(drawOrder[index]);
}

bool PartDraw::drawStep()
{
    const std::uint64_t t0 = Platform::monotonicMilliseconds();
    std::uint64_t i = nextDrawIndex;
    if (GlBuffers::contextCurrent())
        glDepthFunc(GL_LEQUAL);
    const bool batched = batchedOcclusion();
    // Filled faces alone cover each pixel once per surface: the order in
    // which the containers are drawn does not change the picture.
    const bool anyOrder = (viewMode & 0x6) == 0;
    using Seen = DrawTools::VertexColorContainer::Seen;
    while (i < drawOrder.size()) {
        const DrawRecord& record = drawOrder[i];
        if (i > 0 && drawOrder[i - 1].container->isLead() && backgroundPainter())
            backgroundPainter()();
        DrawTools::VertexColorContainer* tested = batched ? record.tested : nullptr;
        if (tested != nullptr && tested->seen == Seen::hidden && anyOrder) {
            // Hidden last frame: tested at the end, against the whole frame.
            deferred_.push_back(static_cast<std::size_t>(i));
        } else if (tested != nullptr && tested->seen != Seen::visible && !anyOrder) {
            // Wire and point passes draw at the depth of neighbouring faces:
            // the order of the containers decides such ties, so it is kept.
            batch_.push_back(static_cast<std::size_t>(i));
            testAndDraw(batch_);
        } else if (tested != nullptr && tested->seen == Seen::unknown) {
            batch_.push_back(static_cast<std::size_t>(i));
            if (batch_.size() >= kOcclusionBatch)
                testAndDraw(batch_);
        } else {
            drawRecord(record);
        }
        if (overBudget(t0) || record.container->isLead()) {
            // A step leaves no test open: the depth it ran against may
            // change before the next step.
            testAndDraw(batch_);
            nextDrawIndex = i + 1;
            return true;
        }
        ++i;
    }
    testAndDraw(batch_);
    if (!deferredTested_) {
        deferredTested_ = true;
        passed_.swap(deferred_);
        if (!passed_.empty()) {
            GlBuffers::beginBoxQueries();
            for (const std::size_t index : passed_) {
                DrawTools::VertexColorContainer* tested = drawOrder[index].tested;
                GlBuffers::queryBox(tested->visibilityQuery, tested->boxVertices.data(),
                                    static_cast<int>(tested->boxVertices.size() / 3));
            }
            GlBuffers::endBoxQueries();
            std::erase_if(passed_, [this](std::size_t index) {
                DrawTools::VertexColorContainer* tested = drawOrder[index].tested;
                if (GlBuffers::queryResult(tested->visibilityQuery) > 0)
                    return false;
                tested->visibilityPending = false;
                return true;
            });
            // Drawn from the back of the list: keep the draw order.
            std::reverse(passed_.begin(), passed_.end());
        }
    }
    while (!passed_.empty()) {
        const std::size_t index = passed_.back();
        passed_.pop_back();
        drawRecord(drawOrder[index]);
        if (!passed_.empty() && overBudget(t0)) {
            nextDrawIndex = drawOrder.size();
            return true;
        }
    }
    nextDrawIndex = drawOrder.size() + 1;
    return false;
}

bool PartDraw::drawPreview()
{
    if (previewContainers.empty())
        return false;
    glDepthFunc(GL_LEQUAL);
    for (DrawTools::ElementContainerIF* c : previewContainers) {
        DrawTools::StanderdMaterialSelector standard;
        DrawTools::MaterialSelectorIF* selector =
            (c->selector && (viewMode & 0x4000)) ? c->selector : static_cast<DrawTools::MaterialSelectorIF*>(&standard);
        containerDrawFunction()(viewMode, c, selector, sharedBuffers);
    }
    return false;
}

bool PartDraw::updatePreviewPartsImpl(const std::vector<DrawTools::ElementContainerIF*>& newContainers,
                                      const std::vector<DrawTools::MaterialSelectorIF*>& newSelectors,
                                      const std::vector<OctreeNode3*>& newNodes)
{
    releasePreviewParts();
    previewContainers = newContainers;
    previewSelectors = newSelectors;
    previewNodes = newNodes;
    return true;
}

void PartDraw::setPickData(std::vector<OctreeNode3*> roots, std::vector<OctreeNode3*> nodes, const float* triangleArray)
{
    for (OctreeNode3* root : octreeRoots)
        if (std::find(roots.begin(), roots.end(), root) == roots.end())
            delete root;
    octreeRoots = std::move(roots);
    octreeNodes = std::move(nodes);
    triangles = triangleArray;
}

void PartDraw::takeSelectors(std::vector<DrawTools::MaterialSelectorIF*>& list)
{
    selectors.swap(list);
}

void PartDraw::addContainer(DrawTools::ElementContainerIF* container)
{
    containers.push_back(container);
}

void PartDraw::update(int mode)
{
    switch (mode) {
    case -1:
    case -3:
        if (savedViewMode == -1) {
            savedViewMode = viewMode;
            viewMode |= mode == -1 ? 3 : 1;
        }
        break;
    case -2:
        if (savedViewMode != -1) {
            viewMode = savedViewMode;
            savedViewMode = -1;
        }
        break;
    default:
        viewMode = mode;
        if (savedViewMode != -1)
            savedViewMode = mode;
        break;
    }
}

bool PartDraw::pickNearest(const float* a, const float* b, std::vector<std::uint32_t>& out, const float* clipPlane,
                           float* hitPoint)
{
    return pickTrianglesOnSegment(octreeRoots, triangles, a, b, out, clipPlane, hitPoint);
}

bool PartDraw::pickEach(const float* a, const float* b, std::vector<std::uint32_t>& out, const float* clipPlane,
                        float* hitPoint)
{
    bool any = false;
    for (OctreeNode3* root : octreeRoots)
        any |= pickTrianglesOnSegment({root}, triangles, a, b, out, clipPlane, hitPoint);
    return any;
}

bool PartDraw::getTriangle(std::uint32_t index, float* out) const
{
    if (!triangles)
        return false;
    std::copy(triangles + 9 * static_cast<std::size_t>(index), triangles + 9 * static_cast<std::size_t>(index) + 9,
              out);
    return true;
}
