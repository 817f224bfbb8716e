#pragma once

// Calls into the display plug-in. Every function export resolves the display
// plug-in's function of the same name once, by name ("Glyphview"), through
// the lookup function registered with Modport, and forwards the arguments
// unchanged; while it cannot be resolved it returns the neutral value given
// beside it (nothing happens for functions without result) and looks again
// on the next call. Callable from any thread.
//
// Temporary shape lists belong to the display, which draws them on the
// event-loop thread: look a list up, fill, clear or erase it only while
// holding getDisplayMutex() (basekit/DisplayMutex.h).

#include <glyphport/Caller.h>
#include <glyphport/GlyphportExport.h>
#include <glyphport/Shape.h>
#include <glyphport/ShapeTypes.h>
#include <glyphport/StageDisplayOption.h>
#include <glyphport/StageEventMoveIF.h>
#include <glyphport/StageEventPickIF.h>
#include <glyphport/StageEventRegionIF.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Ioxen {
class CDAOPolyHedronI;
}

namespace stagefw::display {

// Builds surface lines for the 3D loop: five points (three floats each),
// then the two paths it computes, each a list of polylines (x, y, z per vertex).
using CutLineGenerator = std::function<bool(const float*, const float*, const float*, const float*, const float*,
                                            std::vector<std::vector<float>>&, std::vector<std::vector<float>>&)>;
// Builds the section line of a line drawn in the view: five points, then
// the polylines it computes.
using TemporaryCutLineGenerator = std::function<bool(const float*, const float*, const float*, const float*,
                                                     const float*, std::vector<std::vector<float>>&)>;
// Attached to a temporary shape list and run over its shapes.
using ShapeListFunction = std::function<void(Shape&)>;

// The named temporary shape list of a display part, created when missing.
// While the display plug-in is missing, a list of the calling thread's own
// that nothing draws, emptied at each such call.
GLYPHPORT_EXPORT std::vector<Shape>& getTemporaryShapeList(const std::string& name, HistoryType history,
                                                           DispTargetType target);
GLYPHPORT_EXPORT void eraseTemporaryShapeList(const std::string& name, HistoryType history, DispTargetType target);

} // namespace stagefw::display

// Number of the next view capture file; starts at 1. The display and window
// plug-ins read it and then increment it.
GLYPHPORT_EXPORT extern std::atomic<std::int32_t> ssid;

// Bound once, at the first call, to the display's "setExtFileModeImp" and
// "getViewInfoImpl" through the lookup function registered when this library
// was loaded; getViewInfo answers false when unbound.
GLYPHPORT_EXPORT extern stagefw::caller<void(bool)> setExtFileMode;
GLYPHPORT_EXPORT extern stagefw::caller<bool(std::vector<float>&, std::vector<float>&, std::vector<float>&)>
    getViewInfo;

extern "C" {

// Display data. The flags are the display's; setDisplayDataSTL takes per
// triangle 9 floats of normals, vertices and (optional) colours, a second,
// coarse triangle set in the same layout, the box as two pointers to three
// floats, and an option record. The option (or null) gives the captions
// shown with the new display data.
GLYPHPORT_EXPORT void setDisplayDataSTL(const std::wstring& name, std::uint64_t triangleCount, const float* normals,
                                        const float* vertices, const float* colors, std::uint64_t coarseCount,
                                        const float* coarseNormals, const float* coarseVertices, const float* boxMin,
                                        const float* boxMax, unsigned flags,
                                        const stagefw::display::StageDisplayOption* option);
// false unresolved.
GLYPHPORT_EXPORT bool setDisplayDataPolyHedron(Ioxen::CDAOPolyHedronI* model, int flags,
                                               const stagefw::display::StageDisplayOption* option);
GLYPHPORT_EXPORT bool updatePreviewParts(Ioxen::CDAOPolyHedronI* preview);
// Kept for the display plug-in's exports of these names, which lead here:
// they do nothing and never call back into the display.
GLYPHPORT_EXPORT void setDisplayDataIndexed(const std::wstring& name, std::uint64_t vertexCount,
                                            const float* vertices, const float* normals,
                                            const unsigned char* colors, const float* textureCoordinates,
                                            std::uint64_t indexCount, const std::uint32_t* indices,
                                            std::uint64_t faceCount, const unsigned char* faceColors,
                                            const float* faceAttributes, std::uint64_t materialCount,
                                            const void* materials, std::uint64_t textureCount,
                                            const void* textures, const float* boxMin, const float* boxMax,
                                            unsigned flags);
GLYPHPORT_EXPORT void setNormalByte(bool enable);

// View. 0 unresolved.
GLYPHPORT_EXPORT int getViewmode();
// -1 and -3 set, -2 clears the view-mode bit 0x800; other values replace the mode.
GLYPHPORT_EXPORT void setViewmode(unsigned mode);
// Boxes: minimum x, y, z, then maximum x, y, z.
GLYPHPORT_EXPORT void setModelBB(const float box[6]);
GLYPHPORT_EXPORT void setClipBB(const float box[6]);
GLYPHPORT_EXPORT void getModelBB(float box[6]);
// Whether clipping is on; false unresolved.
GLYPHPORT_EXPORT bool getClipBB(float box[6]);
// 1 when clipping is on and the plane was written, else 0 (also unresolved).
GLYPHPORT_EXPORT int getClipPlane(int view, float point[3], float normal[3]);
GLYPHPORT_EXPORT void setMultMatrix(const double matrix[16]);
GLYPHPORT_EXPORT bool getMultMatrix(double matrix[16]);
// The function objects are copied for the display; an empty one removes
// the generator.
GLYPHPORT_EXPORT void setCutLineGenerator(stagefw::display::CutLineGenerator generator);
GLYPHPORT_EXPORT void setTemporaryCutLineGenerator(stagefw::display::TemporaryCutLineGenerator generator);
// false unresolved.
GLYPHPORT_EXPORT bool hibernateCurrentEventObject(bool hibernate);
GLYPHPORT_EXPORT bool getViewPoint(std::vector<float>& nearPoint, std::vector<float>& farPoint,
                                   std::vector<float>& referencePoint);
// Extra geometry the view fit must include, kept under a name: six floats
// (minimum x, y, z, maximum x, y, z) form a box, an empty vector leaves the
// name without geometry. The view of the current display part is refitted;
// its orientation is reset unless mode points at a value other than 1.
GLYPHPORT_EXPORT void setExtraViewVolume(const std::wstring& name, const std::vector<float>& volume,
                                         const int* mode = nullptr);
GLYPHPORT_EXPORT void clearExtraViewVolume();
GLYPHPORT_EXPORT void EnablePostViewUpdate(bool enable);
GLYPHPORT_EXPORT void scaleAndMove(float factor, int x, int y, int unused1, int unused2);
GLYPHPORT_EXPORT void getViewport(int* x, int* y, int* width, int* height);
GLYPHPORT_EXPORT void getPinPoint(int* x, unsigned* y);
GLYPHPORT_EXPORT void undoDisplay(bool unused);
GLYPHPORT_EXPORT void redoDisplay(bool unused);
GLYPHPORT_EXPORT void initDisplayHistory(int mode);

// Listeners. false unresolved.
GLYPHPORT_EXPORT bool registerRegionEvent(bool set, stagefw::display::StageEventRegionIF* listener);
GLYPHPORT_EXPORT bool registerPickEvent(bool add, stagefw::display::StageEventPickIF* listener);
GLYPHPORT_EXPORT bool registerMoveEvent(bool add, stagefw::display::StageEventMoveIF* listener);
// -1 unresolved.
GLYPHPORT_EXPORT int forceEventOwner(bool force, const std::string& target, const std::string& command);
// Event handler of the display: the region selection type as decimal text.
GLYPHPORT_EXPORT void changeRegionType(const char* argument, bool pending);

// Temporary shape lists (hold getDisplayMutex()). Null unresolved.
GLYPHPORT_EXPORT std::vector<stagefw::display::Shape>* getTemporaryShapeListImpl(
    const char* name, stagefw::display::HistoryType history, stagefw::display::DispTargetType target);
GLYPHPORT_EXPORT void eraseTemporaryShapeListImpl(const char* name, stagefw::display::HistoryType history,
                                                  stagefw::display::DispTargetType target);
GLYPHPORT_EXPORT void clearTemporaryShapeListAllImpl(const char* name);
// false unresolved.
GLYPHPORT_EXPORT bool setTemporaryShapeListFunction(stagefw::display::ShapeListFunction function, const char* name,
                                                    stagefw::display::HistoryType history);
GLYPHPORT_EXPORT bool execTemporaryShapeListFunction(const char* name, stagefw::display::HistoryType history);
// Names of the non-empty lists of the current part; null unresolved.
GLYPHPORT_EXPORT std::vector<std::string>* getTemporaryShapeListNameArray();

// Typed helpers.

// Empties every list of exactly this name in the current and previous parts.
GLYPHPORT_EXPORT void clearTemporaryShapeListAll(const char* name);
// registerRegionEvent(set, listener).
GLYPHPORT_EXPORT bool initReagion(stagefw::display::StageEventRegionIF* listener, int set);
// Panelport setEditButtonEnable(types, 0).
GLYPHPORT_EXPORT int setEditButtonWindow(int types);

} // extern "C"
