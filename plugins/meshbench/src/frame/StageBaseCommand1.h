#pragma once

// The base of every command class of the plug-in. The plug-in core drives a
// command object through the root class; Action maps each method name to one
// of the operations below. A command's work runs on one worker thread over a
// deep copy of the current model; the result enters the model history on the
// loop thread.
//
// The order of the virtual operations is the contract for command classes:
// new operations are appended, never inserted.

#include "base/SelectionHistoryEntry.h"
#include "base/ShapePickRecord.h"
#include "events/StageEventRegion.h"
#include "frame/StageProgressManagerI.h"

#include <actionhub/Actionhub.h>
#include <glyphport/Color.h>
#include <glyphport/Shape.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CommandConfig;
class CursorScope;
class ScopeTimer;
class fwBaseNode;
class RootNode;

namespace Ioxen {
class CDAOPolyHedronI;
}

namespace Facetta {
class PolyShellI;
class PolyHedronI;
class PolyLineI;
class PolyLoopI;
class PolyInspectResultI;
struct PolygonFaceS;
}

namespace TrivanApi {
class TvDisplayShellI;
class TvAreaSelectI;
class TvPolyLineSelectI;
}

namespace Numerix {
template <typename T, int N>
class PointT;
}

// A shell's least-squares plane: the caller's value, the plane origin, its
// unit normal (on the side of the shell's first face) and the shell vertex
// farthest from the origin.
struct ShellPlaneRecord {
    std::int64_t value = 0;
    double origin[3] = {0.0, 0.0, 0.0};
    double normal[3] = {0.0, 0.0, 0.0};
    double farthest[3] = {0.0, 0.0, 0.0};
};

// Kinds of worker failure reported through "#current.workerException".
enum StageWorkerException : int {
    STAGE_WT_EXCEPTION_BADALLOC = 0,
    STAGE_WT_EXCEPTION_SEO = 1,
    STAGE_WT_EXCEPTION_MFC_BADALLOC = 2,
    STAGE_WT_EXCEPTION_MFC_OTHER = 3,
};

class StageBaseCommand1 : public Actionhub {
public:
    StageBaseCommand1();
    StageBaseCommand1(const std::wstring& commandName, const std::wstring& pageName);
    // Also chooses the region type among regionTypes and sets the display's
    // region selection mode.
    StageBaseCommand1(const std::wstring& commandName, const std::wstring& pageName, int regionTypes,
                      int displayRegionType);

    // Lifecycle (root class order; release() ends the object).
    void Init() override;
    void term() override;
    void release() override;
    void loadWebUI() override;
    void Action(const std::string& method, const std::string& argument, bool pending) override;
    void interrupt() override;
    void resume() override;
    const std::string& getName() override;
    virtual void initWithArgument(const std::string& argument);

    // The plane of the faces of the working copy (else the current model).
    virtual bool shellPlaneFromFaces(const std::vector<std::int32_t>& faceIds, const std::int64_t* value,
                                     std::vector<ShellPlaneRecord>& records);
    virtual bool shellPlane(Facetta::PolyShellI& shell, const std::int64_t* value,
                            std::vector<ShellPlaneRecord>& records);

    virtual bool getViewDirection(double direction[3], double* up, double* side);
    virtual int openManual(const std::string& manualName);

    // A run (the worker).
    virtual void inProgress(const std::string& argument);
    virtual void startProgress();
    virtual void endProgress();
    virtual void updateModel();

    // Page and view input.
    virtual void locate(const std::string& argument);
    virtual void locateTexture(const std::string& argument);
    virtual void region();
    virtual void viewupdate();
    virtual void moveStart(const std::string& argument);
    virtual void moveMotion(const std::string& argument, bool pending);
    virtual void moveEnd(const std::string& argument);
    virtual void updateParam(const std::string& argument, bool pending);
    virtual void changeEditMode(const std::string& argument, bool pending);
    virtual void responseUIRequest(const std::string& argument, bool pending);
    virtual void setNodeState(const std::string& argument, bool pending);
    virtual void workerException(const std::string& argument);
    virtual void setIVRviewMode(int mode, bool withPreview, bool direct);
    virtual void previewTest(const std::string& argument);

    virtual void redisplay();
    virtual void clearShapeLists();
    virtual const std::string& getAppName();
    virtual int callLoadedModel(int index);
    virtual void postAndSignalWorkerException(int kind);
    virtual bool isFlagText(int mode, const std::string& text);

    // Grid lists of the page.
    virtual void setGridPage(const std::wstring& page);
    virtual void registerGrid(const std::wstring& gridId, fwBaseNode* root);
    virtual int sendGridData(const std::wstring& gridId, const std::wstring& page, std::uint64_t firstRow,
                             int rowCount);
    virtual void sendGridSelectState(const std::wstring& gridId, const std::wstring& page, std::uint64_t firstRow,
                                     int rowCount, bool state);
    virtual void selectNodeItem(const std::string& request);
    virtual void checkNodeItem(const std::string& request);
    virtual void uncheckNodeItem(const std::string& request);
    virtual void checkAllItem(const std::string& request);
    virtual void sortNodeItem(const std::string& request);
    virtual void gridRequest(const std::string& request);
    virtual void gridItemFocused(const std::wstring& gridId, std::vector<std::uint64_t> ids);
    virtual void commandClick(const std::string& request);
    virtual void uiloaded(const std::string& argument);
    virtual void suspend(const std::string& argument);
    virtual void showWindow(const std::string& argument);
    virtual void hideWindow(const std::string& argument);
    virtual void gridItemsChecked(const std::wstring& gridId, std::vector<std::uint64_t> ids);
    virtual void gridItemsUnchecked(const std::wstring& gridId, std::vector<std::uint64_t> ids);
    virtual fwBaseNode* findGridRow(const std::wstring& gridId, std::uint64_t rowId, std::uint64_t* position);
    virtual bool getClipPlane(float point[3], float normal[3]);
    virtual bool reapplyGridSort(const std::string& gridId);

    virtual bool previewFaceRemoval(const std::vector<std::int32_t>& faceIds);
    virtual void resetViewMode();
    virtual bool updatePreviewParts(Ioxen::CDAOPolyHedronI* preview);
    virtual void uiChangeIRVMode(bool on);

    // Drawing helpers: each appends shapes to a temporary shape list the
    // caller holds (and guards); none creates, clears or redraws a list.
    // "id" is an optional shape-id counter: the shapes of one drawn item get
    // its value, then it is incremented; with records as well, one
    // ShapePickRecord per item is appended.
    using ShapeList = std::vector<stagefw::display::Shape>;
    using Point3 = Numerix::PointT<double, 3>;
    using EdgeList = std::vector<std::pair<std::int32_t, std::int32_t>>;
    virtual bool drawText(const double point[3], ShapeList& list, const std::string& text, int dispType,
                          int textType, const stagefw::display::Color& color);
    virtual bool drawMarker(const double point[3], ShapeList& list, const stagefw::display::Color& color,
                            int markerType);
    virtual bool drawMarker(const double point[3], ShapeList& list, int markerType);
    virtual bool drawPoints(const std::vector<Point3>& points, ShapeList& list, const stagefw::display::Color& color,
                            int markerType, std::uint64_t* id, std::vector<ShapePickRecord>* records);
    // One marker per readable vertex; an empty id list draws nothing (true).
    virtual bool drawVertices(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& vertexIds,
                              ShapeList& list, int markerType, std::uint64_t* id,
                              std::vector<ShapePickRecord>* records);
    virtual bool drawPointList(const std::vector<Point3>& points, ShapeList& list, int markerType);
    virtual bool drawColoredPolyline(const Facetta::PolyLineI& polyline, const stagefw::display::Color& color,
                                     ShapeList& list, bool endMarkers);
    // false when the polyline gives no coordinates.
    virtual bool drawPolyline(const Facetta::PolyLineI& polyline, ShapeList& list, bool midpointMarkers,
                              std::uint64_t* id, std::vector<ShapePickRecord>* records, bool endMarkers);
    virtual bool drawPointStrip(const std::vector<Point3>& points, ShapeList& list, bool closed, std::uint64_t* id,
                                std::vector<ShapePickRecord>* records);
    virtual bool drawEdges(const Facetta::PolyHedronI& mesh, const EdgeList& edges, ShapeList& list,
                           bool midpointMarkers);
    virtual bool drawEdgesWithId(const Facetta::PolyHedronI& mesh, const EdgeList& edges, ShapeList& list,
                                 bool midpointMarkers, std::uint64_t* id, std::vector<ShapePickRecord>* records);
    // false when the loop gives no coordinates.
    virtual bool drawLoop(const Facetta::PolyLoopI& loop, ShapeList& list, bool midpointMarkers, std::uint64_t* id,
                          std::vector<ShapePickRecord>* records);
    virtual bool drawLoopMidpoints(const Facetta::PolyLoopI& loop, ShapeList& list);
    virtual bool drawTransformedFaces(const Facetta::PolyHedronI& mesh, std::int32_t faceId, ShapeList& list);
    virtual bool drawFacesWithId(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                                 ShapeList& list, bool triangles, bool markers, std::uint64_t* id,
                                 std::vector<ShapePickRecord>* records);
    // step >= 1: faces at list positions 0, step, 2 step, ...
    virtual bool drawFaces(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                           ShapeList& list, const stagefw::display::Color* color, int step);
    // values: three per listed face. The new shapes go in front of the list,
    // the one filled last first; then the display refreshes the list.
    virtual bool drawAttributeFaces(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                                    const std::vector<float>& values, ShapeList& list, const std::string& listName,
                                    int displayTarget);
    // The faces an inspection found, read from the inspected mesh (a
    // quadrangle as its first three corners), at positions 0, step, ...:
    // triangles, centroid markers and distinct edges, all with the id. false
    // when the result lists no faces or the step is below 1.
    virtual bool drawInspectionResult(const Facetta::PolyHedronI& mesh, const Facetta::PolyInspectResultI& result,
                                      ShapeList& list, bool faces, bool markers, bool edges, std::uint64_t* id,
                                      std::vector<ShapePickRecord>* records, int step);
    // triangles: vertex index triples into vertices. Opacity mode 3 is
    // opaque; any other takes the colour's alpha.
    virtual bool drawColorTriangles(const std::vector<std::int32_t>& triangles, const std::vector<Point3>& vertices,
                                    const stagefw::display::Color& color, ShapeList& list, int opacityMode);
    virtual bool drawColorFaces(const std::vector<Facetta::PolygonFaceS>& faces, const std::vector<Point3>& vertices,
                                const stagefw::display::Color& color, ShapeList& list, int opacityMode);
    virtual bool drawColorFaces(const std::vector<Facetta::PolygonFaceS>& faces, const std::vector<Point3>& vertices,
                                const std::vector<stagefw::display::Color>& vertexColors, ShapeList& list,
                                int opacityMode);
    // One colour per face from the shell's values (0 to 1); channel count 3
    // draws opaque, any other with the fourth value as alpha.
    virtual bool drawColorMesh(const TrivanApi::TvDisplayShellI& shell, ShapeList& list, int channels);
    virtual bool drawBoxDimensions(const double minimum[3], const double maximum[3], ShapeList& list, bool labels);
    virtual bool drawModelDimensions(const Facetta::PolyHedronI& mesh, ShapeList& list, bool ringsX, bool ringsY,
                                     bool ringsZ, bool sizeLabels, double ringStep, bool cornerLabels);
    virtual bool drawLine(const double p[3], const double q[3], const stagefw::display::Color& color,
                          ShapeList& list);
    virtual bool drawLineStrip(int count, const double* points, const stagefw::display::Color& color,
                               ShapeList& list, bool closed);
    virtual bool drawColoredText(const double point[3], const std::string& text, int dispType, int textType,
                                 const stagefw::display::Color& color, ShapeList& list);
    virtual void drawIndexLabels(ShapeList& list, bool faceLabels, bool vertexLabels);
    virtual bool drawMeshFaces(const Facetta::PolyHedronI& mesh, const stagefw::display::Color& color,
                               ShapeList& list, int opacityMode);

    // Face selection over the target mesh (the area tool's mesh, else the
    // current model's), with a history of the last selectionHistoryLimit
    // states. Each success copies all selected faces to the output.
    virtual bool regionSelect(std::vector<std::int32_t>& selected, bool through, bool visibleOnly,
                              std::vector<std::int32_t>* shellSeeds, bool fillHoles,
                              std::vector<std::int32_t>* holeFaces);
    virtual bool pickSelect(std::int32_t faceId, std::vector<std::int32_t>& selected, bool smooth, bool fillHoles,
                            std::vector<std::int32_t>* holeFaces);
    virtual bool applyFaceSelection(const std::vector<std::int32_t>& faceIds, std::vector<std::int32_t>& selected);
    virtual bool popSelection(std::vector<std::int32_t>& selected, std::vector<std::int32_t>* holeFaces);
    virtual bool invertSelection(std::vector<std::int32_t>& selected);
    virtual void getCurrentSelection(std::vector<std::int32_t>& faces);
    virtual std::size_t getCurrentSelectionSize();
    virtual bool getSelectionInfo(std::vector<double>& regionPoints, double viewDirection[3]);
    virtual void clearSelection();
    // Faces of small holes (at most a fifth of the set) enclosed by the face
    // set, not the outer boundary.
    virtual void enclosedHoleFaces(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                                   std::vector<std::int32_t>& holes);

    // Picks turned into curves on the current model: the polyline selection
    // tool's first polyline for the segments p1-p2 and p2-p3 seen from the
    // eye; the section of the plane through a picked line and the eye nearest
    // to a reference point. Points are float triples.
    using FloatPolylines = std::vector<std::vector<float>>;
    virtual bool projectPickedSegments(const float p1[3], const float p2[3], const float p3[3], const float eye[3],
                                       const float lookPoint[3], FloatPolylines& first, FloatPolylines& second);
    virtual bool computeSectionLine(const float p1[3], const float p2[3], const float reference[3],
                                    const float eye[3], const float unused[3], FloatPolylines& out);
    // Hue angles (degrees) for numbered items: A without reds and greens, B
    // all hues, C without reds. Empty for a negative count or offset.
    virtual std::vector<float> makeColorTableA(int count, int offset);
    virtual std::vector<float> makeColorTableB(int count, int offset);
    virtual std::vector<float> makeColorTableC(int count, int offset);

    // Points of a region event: its first (near) and second (surface) list
    // and its fixed points.
    static std::size_t countEventPoints(stagefw::display::StageEventRegionIF& event);
    static std::size_t countEventSurfacePoints(stagefw::display::StageEventRegionIF& event);
    static bool getEventPoint(stagefw::display::StageEventRegionIF& event, std::size_t index, double point[3]);
    static bool getEventSurfacePoint(stagefw::display::StageEventRegionIF& event, std::size_t index,
                                     double point[3]);
    static void getEventPointA(stagefw::display::StageEventRegionIF& event, double point[3]);
    static void getEventPointB(stagefw::display::StageEventRegionIF& event, double point[3]);
    static void getEventPointC(stagefw::display::StageEventRegionIF& event, double point[3]);
    stagefw::display::StageEventRegion& getRegionEvent() { return regionEvent; }
    // A temporary shape list that clearShapeLists empties with the command's own.
    void addShapeListName(const std::string& listName) { shapeListNames.push_back(listName); }
    const std::vector<bool>& getFaceSelection() const { return faceSelection; }

    // Asks the page for its input values and stores them in the configuration.
    void saveInputValues();
    bool lookAtPoint(const double a[3], const double b[3], const double c[3], double d);
    void setThreadStatus(bool started);
    static bool intersectRayTrianglePlane(const float origin[3], const float direction[3], const float p0[3],
                                          const float p1[3], const float p2[3], float* t, float* u, float* v);
    static bool closestPointOnAxis(const float a[3], const float b[3], const float c[3], const float n[3],
                                   float result[3]);
    static bool dragPointOnAxes(const float a[3], const float b[3], const float c[3], const float axis1[3],
                                const float axis2[3], float result[3]);

    // What the factory stamps in.
    void setName(const std::string& commandName) { name = commandName; }
    const std::wstring& getPageName() const { return pageName; }
    CommandConfig* getCommandConfig() { return commandConfig; }
    bool hasWorker() const { return workerThread.joinable(); }
    Ioxen::CDAOPolyHedronI* getWorkingModel() { return workingModel; }
    StageProgressManagerI* getProgressManager() { return progressManager; }
    const std::string& getInitArgument() const { return initArgument; }

protected:
    virtual ~StageBaseCommand1();

    // Handlers a command class binds in place of the base's own (its release,
    // startProgress or sortNodeItem calls them):
    // - clears the message line, then destroys the object;
    void releaseClearingMessage();
    // - shows the text of "Information.Processing", then the base's start;
    void startProgressWithMessage();
    // - sorts the grid by the numeric value of the column's cells (text that
    //   is no number counts as 0); stores the request for Init's resort
    //   only when storeRequest is set.
    void sortNodeItemNumeric(const std::string& request, bool storeRequest);

    // The text of a message key of the command (empty without configuration).
    std::string text(const std::wstring& key);
    // Restores the page's stored inputs (first step of "init").
    void restoreInputValues();
    // Ends a worker run's bookkeeping after a failure or at the end.
    void joinWorker();

    std::int64_t flag = 1;
    std::int64_t identifiers[18] = {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 100, 101, 102, 103};
    StageProgressManagerI* progressManager = nullptr;
    PreviewQueue previewQueue;
    std::vector<std::string> shapeListNames;
    std::thread workerThread;
    Ioxen::CDAOPolyHedronI* workingModel = nullptr;
    Ioxen::CDAOPolyHedronI* previewModel = nullptr;
    ScopeTimer* runStopwatch = nullptr;
    CursorScope* busyCursor = nullptr;
    stagefw::display::Color commandColor{200, 0, 0, 255};
    CommandConfig* commandConfig = nullptr;
    std::wstring commandNameWide;
    std::wstring pageName;
    std::map<std::wstring, fwBaseNode*> gridRegistry;
    std::wstring gridPage;
    std::uint64_t gridWindowStart = 0;
    int gridWindowRows = 30;
    std::map<std::string, std::string> gridSortRequests;
    bool keepPartialOnStop = true;
    std::string windowId;
    std::string initArgument;
    // Optional box (minimum x, y, z, maximum x, y, z) that record normals
    // point away from, usually the model's bounding box.
    bool hasReferenceBox = false;
    double referenceBox[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    // Face selection: one bit per face slot of the target mesh.
    std::vector<bool> faceSelection;
    std::deque<SelectionHistoryEntry> selectionHistory;
    int selectionHistoryLimit = 4;
    bool accumulateSelection = true;
    bool pickWholeShells = true;
    // Made and released by the command that uses it.
    TrivanApi::TvAreaSelectI* areaSelectTool = nullptr;
    // Made by the commands that use it; released by the destructor.
    TrivanApi::TvPolyLineSelectI* polyLineSelectTool = nullptr;
    // The display's region input while the command lives.
    stagefw::display::StageEventRegion regionEvent{"", 0};

private:
    // The mesh selections work on; null without a current model.
    Facetta::PolyHedronI* selectionTarget();
    // Resizes the bits to the target's face slots (new bits cleared).
    void fitSelection(const Facetta::PolyHedronI& mesh);
    // Drops the faces hidden from the eye and those facing against their
    // shell's nearest face; false when the face tree cannot be built.
    bool keepVisibleFaces(Facetta::PolyHedronI& mesh, std::vector<std::int32_t>& faces,
                          const Numerix::PointT<double, 3>& eye, const Numerix::PointT<double, 3>& direction);
    // Appends an entry of all set bits, dropping the oldest above the limit.
    void recordSelection(std::vector<std::int32_t>& selected, const std::vector<double>& regionPoints,
                         const double* direction, const std::vector<std::int32_t>& holes);

    // The registered grid the request's first field names (null when the
    // request has fewer fields than minimum or names no grid).
    RootNode* requestedGrid(const std::vector<std::string>& fields, std::size_t minimum, std::wstring& gridId);
    // Sets the rows of a check or uncheck request to the state.
    void markRequestedRows(const std::string& request, bool state);
    // Tells the command which rows changed to the state, when any did.
    void reportSelection(const std::wstring& gridId, bool state, const std::vector<std::uint64_t>& ids);
};
