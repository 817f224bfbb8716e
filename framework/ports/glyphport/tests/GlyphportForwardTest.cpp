// Glyphport forwarders against a lookup function of the test: neutral values
// while the display plug-in is missing, then arguments and results passed
// through unchanged once its functions are found.
#include <glyphport/Glyphport.h>
#include <glyphport/ShapeList.h>

#include <modport/Modport.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using namespace stagefw::display;

std::string lastCall;
std::map<std::string, void*> available;
std::map<std::string, int> asked;

void* fakeLookup(const char* module, const char* function)
{
    const std::string key = std::string(module) + ":" + function;
    ++asked[key];
    const auto found = available.find(key);
    return found == available.end() ? nullptr : found->second;
}

std::string at(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

std::string describe(const std::string& text)
{
    return "'" + text + "'";
}
std::string describe(const std::wstring& text)
{
    return "L'" + std::string(text.begin(), text.end()) + "'";
}
std::string describe(const char* text)
{
    return text ? "'" + std::string(text) + "'" : "null";
}
std::string describe(bool value)
{
    return value ? "true" : "false";
}
template <typename T>
std::string describe(T* pointer)
{
    return at(pointer);
}
// Containers by reference are recognised by their address.
template <typename T>
std::string describe(std::vector<T>& list)
{
    return "&" + at(&list);
}
template <typename T>
std::string describe(const std::vector<T>& list)
{
    return "&" + at(&list);
}
template <typename Number>
    requires std::is_arithmetic_v<Number>
std::string describe(Number value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename Result>
Result answer()
{
    if constexpr (std::is_same_v<Result, int>)
        return 7;
    else if constexpr (std::is_same_v<Result, bool>)
        return true;
    else
        return reinterpret_cast<Result>(0x1234);
}

// Stand-in for the display's function with the given signature.
template <const char* Name, typename Function>
struct Fake;
template <const char* Name, typename Result, typename... Args>
struct Fake<Name, Result (*)(Args...)> {
    static Result call(Args... args)
    {
        std::string text = std::string(Name) + "(";
        bool first = true;
        ((text += (first ? "" : ",") + describe(args), first = false), ...);
        lastCall = text + ")";
        if constexpr (!std::is_void_v<Result>)
            return answer<Result>();
    }
};

#define OFFER_AS(Function, name)                                                                           \
    {                                                                                                      \
        static constexpr char text[] = #name;                                                              \
        available[std::string("Glyphview:") + #name] = reinterpret_cast<void*>(&Fake<text, Function>::call); \
    }
#define OFFER(name) OFFER_AS(decltype(&::name), name)

// Function objects: the display keeps a copy and runs it.
CutLineGenerator keptGenerator;
TemporaryCutLineGenerator keptTemporaryGenerator;
ShapeListFunction keptShapeFunction;
void fakeSetCutLineGenerator(CutLineGenerator generator)
{
    keptGenerator = generator;
}
void fakeSetTemporaryCutLineGenerator(TemporaryCutLineGenerator generator)
{
    keptTemporaryGenerator = generator;
}
bool fakeSetShapeListFunction(ShapeListFunction function, const char* name, HistoryType history)
{
    keptShapeFunction = function;
    lastCall = "setTemporaryShapeListFunction(" + describe(name) + "," + describe(history) + ")";
    return true;
}
std::vector<Shape> displayList;
std::vector<Shape>* fakeGetList(const char* name, HistoryType history, DispTargetType target)
{
    lastCall = "getTemporaryShapeListImpl(" + describe(name) + "," + describe(history) + "," + describe(target) + ")";
    return &displayList;
}
int panelButtons(int types, int keep)
{
    lastCall = "setEditButtonEnable(" + describe(types) + "," + describe(keep) + ")";
    return 3;
}
bool fakeViewInfo(std::vector<float>&, std::vector<float>&, std::vector<float>&)
{
    return true;
}

void offerAll()
{
    OFFER(setDisplayDataSTL)
    OFFER(setDisplayDataPolyHedron)
    OFFER(updatePreviewParts)
    OFFER(getViewmode)
    OFFER_AS(int (*)(unsigned), setViewmode)
    OFFER(setModelBB)
    OFFER(setClipBB)
    OFFER(getModelBB)
    OFFER(getClipBB)
    OFFER(getClipPlane)
    OFFER(setMultMatrix)
    OFFER(getMultMatrix)
    OFFER(hibernateCurrentEventObject)
    OFFER(getViewPoint)
    OFFER(setExtraViewVolume)
    OFFER(clearExtraViewVolume)
    OFFER(EnablePostViewUpdate)
    OFFER(scaleAndMove)
    OFFER(getViewport)
    OFFER(getPinPoint)
    OFFER(undoDisplay)
    OFFER(redoDisplay)
    OFFER(initDisplayHistory)
    OFFER(registerRegionEvent)
    OFFER(registerPickEvent)
    OFFER(registerMoveEvent)
    OFFER(forceEventOwner)
    OFFER_AS(int (*)(const char*, bool), changeRegionType)
    OFFER(eraseTemporaryShapeListImpl)
    OFFER(clearTemporaryShapeListAllImpl)
    OFFER(execTemporaryShapeListFunction)
    OFFER(getTemporaryShapeListNameArray)
    available["Glyphview:getTemporaryShapeListImpl"] = reinterpret_cast<void*>(&fakeGetList);
    available["Glyphview:setCutLineGenerator"] = reinterpret_cast<void*>(&fakeSetCutLineGenerator);
    available["Glyphview:setTemporaryCutLineGenerator"] = reinterpret_cast<void*>(&fakeSetTemporaryCutLineGenerator);
    available["Glyphview:setTemporaryShapeListFunction"] = reinterpret_cast<void*>(&fakeSetShapeListFunction);
    available["Glyphview:getViewInfoImpl"] = reinterpret_cast<void*>(&fakeViewInfo);
    available["Panelhost:setEditButtonEnable"] = reinterpret_cast<void*>(&panelButtons);
}

// Arguments shared by the cases.
Ioxen::CDAOPolyHedronI* const model = reinterpret_cast<Ioxen::CDAOPolyHedronI*>(0x4000);
float box[6] = {0, 0, 0, 1, 1, 1};
float point[3], normal[3];
double matrix[16];
std::vector<float> va, vb, vc;
int ix, iy, iw, ih;
unsigned uy;
const StageDisplayOption option("Faces: 12", L"before");
StageEventRegionIF* const region = reinterpret_cast<StageEventRegionIF*>(0x5000);
StageEventPickIF* const pick = reinterpret_cast<StageEventPickIF*>(0x6000);
StageEventMoveIF* const move = reinterpret_cast<StageEventMoveIF*>(0x7000);

struct Case {
    std::function<std::string()> call;
    std::string neutral;
    std::string received;
    std::string forwarded;
};

std::string none()
{
    return "-";
}

std::vector<Case> cases()
{
    return {
        {[] {
             setDisplayDataSTL(L"m", 2, box, box + 1, nullptr, 0, nullptr, nullptr, box, box + 3, 8, &option);
             return none();
         },
         "-",
         "setDisplayDataSTL(L'm',2," + at(box) + "," + at(box + 1) + "," + at(nullptr) + ",0," + at(nullptr) + "," +
             at(nullptr) + "," + at(box) + "," + at(box + 3) + ",8," + at(&option) + ")",
         "-"},
        {[] { return describe(setDisplayDataPolyHedron(model, 0x20, &option)); }, "false",
         "setDisplayDataPolyHedron(" + at(model) + ",32," + at(&option) + ")", "true"},
        {[] { return describe(updatePreviewParts(model)); }, "false", "updatePreviewParts(" + at(model) + ")", "true"},
        {[] { return describe(getViewmode()); }, "0", "getViewmode()", "7"},
        {[] { setViewmode(static_cast<unsigned>(-2)); return none(); }, "-", "setViewmode(4294967294)", "-"},
        {[] { setModelBB(box); return none(); }, "-", "setModelBB(" + at(box) + ")", "-"},
        {[] { setClipBB(box); return none(); }, "-", "setClipBB(" + at(box) + ")", "-"},
        {[] { getModelBB(box); return none(); }, "-", "getModelBB(" + at(box) + ")", "-"},
        {[] { return describe(getClipBB(box)); }, "false", "getClipBB(" + at(box) + ")", "true"},
        {[] { return describe(getClipPlane(3, point, normal)); }, "0",
         "getClipPlane(3," + at(point) + "," + at(normal) + ")", "7"},
        {[] { setMultMatrix(matrix); return none(); }, "-", "setMultMatrix(" + at(matrix) + ")", "-"},
        {[] { return describe(getMultMatrix(matrix)); }, "false", "getMultMatrix(" + at(matrix) + ")", "true"},
        {[] { return describe(hibernateCurrentEventObject(true)); }, "false", "hibernateCurrentEventObject(true)",
         "true"},
        {[] { return describe(getViewPoint(va, vb, vc)); }, "false",
         "getViewPoint(&" + at(&va) + ",&" + at(&vb) + ",&" + at(&vc) + ")", "true"},
        {[] { setExtraViewVolume(L"bench", va, &ix); return none(); }, "-",
         "setExtraViewVolume(L'bench',&" + at(&va) + "," + at(&ix) + ")", "-"},
        {[] { setExtraViewVolume(L"bench", va); return none(); }, "-",
         "setExtraViewVolume(L'bench',&" + at(&va) + "," + at(nullptr) + ")", "-"},
        {[] { clearExtraViewVolume(); return none(); }, "-", "clearExtraViewVolume()", "-"},
        {[] { EnablePostViewUpdate(false); return none(); }, "-", "EnablePostViewUpdate(false)", "-"},
        {[] { scaleAndMove(1.25f, 10, 20, 30, 40); return none(); }, "-", "scaleAndMove(1.25,10,20,30,40)", "-"},
        {[] { getViewport(&ix, &iy, &iw, &ih); return none(); }, "-",
         "getViewport(" + at(&ix) + "," + at(&iy) + "," + at(&iw) + "," + at(&ih) + ")", "-"},
        {[] { getPinPoint(&ix, &uy); return none(); }, "-", "getPinPoint(" + at(&ix) + "," + at(&uy) + ")", "-"},
        {[] { undoDisplay(true); return none(); }, "-", "undoDisplay(true)", "-"},
        {[] { redoDisplay(false); return none(); }, "-", "redoDisplay(false)", "-"},
        {[] { initDisplayHistory(2); return none(); }, "-", "initDisplayHistory(2)", "-"},
        {[] { return describe(registerRegionEvent(true, region)); }, "false",
         "registerRegionEvent(true," + at(region) + ")", "true"},
        {[] { return describe(registerPickEvent(false, pick)); }, "false", "registerPickEvent(false," + at(pick) + ")",
         "true"},
        {[] { return describe(registerMoveEvent(true, move)); }, "false", "registerMoveEvent(true," + at(move) + ")",
         "true"},
        {[] { return describe(forceEventOwner(true, "Meshbench", "cmdoCut")); }, "-1",
         "forceEventOwner(true,'Meshbench','cmdoCut')", "7"},
        {[] { changeRegionType("16", true); return none(); }, "-", "changeRegionType('16',true)", "-"},
        {[] { eraseTemporaryShapeListImpl("marks", 1, 0); return none(); }, "-",
         "eraseTemporaryShapeListImpl('marks',1,0)", "-"},
        {[] { eraseTemporaryShapeList("marks", 0, 1); return none(); }, "-", "eraseTemporaryShapeListImpl('marks',0,1)",
         "-"},
        {[] { clearTemporaryShapeListAllImpl("marks"); return none(); }, "-", "clearTemporaryShapeListAllImpl('marks')",
         "-"},
        {[] { clearTemporaryShapeListAll("~SFW_x"); return none(); }, "-", "clearTemporaryShapeListAllImpl('~SFW_x')",
         "-"},
        {[] { return describe(execTemporaryShapeListFunction("marks", 1)); }, "false",
         "execTemporaryShapeListFunction('marks',1)", "true"},
        {[] { return describe(getTemporaryShapeListNameArray()); }, at(nullptr), "getTemporaryShapeListNameArray()",
         at(reinterpret_cast<void*>(0x1234))},
        {[] { return describe(getTemporaryShapeListImpl("marks", 2, 1)); }, at(nullptr),
         "getTemporaryShapeListImpl('marks',2,1)", at(&displayList)},
        {[] { return describe(initReagion(region, 1)); }, "false", "registerRegionEvent(true," + at(region) + ")",
         "true"},
        {[] { return describe(initReagion(region, 0)); }, "false", "registerRegionEvent(false," + at(region) + ")",
         "true"},
        {[] { return describe(setEditButtonWindow(0x88)); }, "0", "setEditButtonEnable(136,0)", "3"},
    };
}

// Unresolved stages run first, so the test also holds when every test runs
// in one process.
TEST(GlyphportForwardTest, NeutralWhileDisplayIsMissing)
{
    ASSERT_EQ(getRegistFunction(), nullptr);
    for (const auto& c : cases())
        EXPECT_EQ(c.call(), c.neutral) << c.received;
    setRegistFunction(fakeLookup);
    for (const auto& c : cases())
        EXPECT_EQ(c.call(), c.neutral) << c.received;
    EXPECT_EQ(lastCall, "");
    EXPECT_EQ(asked["Glyphview:getViewmode"], 1);

    // The caller's copy of a function object goes also when nothing takes it.
    auto token = std::make_shared<int>(0);
    setCutLineGenerator([token](auto&&...) { return true; });
    setTemporaryShapeListFunction([token](Shape&) {}, "marks", 0);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(setTemporaryShapeListFunction([](Shape&) {}, "marks", 0));

    // The calls never reach anything, and never loop back.
    setDisplayDataIndexed(L"", 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr,
                          0, nullptr, nullptr, nullptr, 0);
    setNormalByte(true);
    EXPECT_EQ(asked.count("Glyphview:setDisplayDataIndexed"), 0u);
}

TEST(GlyphportForwardTest, ListsOfAMissingDisplayAreEachThreadsOwnAndStartEmpty)
{
    std::vector<Shape>& mine = getTemporaryShapeList("marks", 0, 0);
    addNewShape(mine);
    std::vector<Shape>* theirs = nullptr;
    std::thread([&] { theirs = &getTemporaryShapeList("marks", 0, 0); }).join();
    EXPECT_NE(theirs, &mine);
    EXPECT_TRUE(getTemporaryShapeList("other", 1, 0).empty());
}

TEST(GlyphportForwardTest, ForwardsArgumentsAndResultsUnchanged)
{
    setRegistFunction(fakeLookup);
    offerAll();
    for (const auto& c : cases()) {
        lastCall.clear();
        EXPECT_EQ(c.call(), c.forwarded) << c.received;
        EXPECT_EQ(lastCall, c.received);
    }
    EXPECT_EQ(&getTemporaryShapeList("marks", 1, 0), &displayList);
    EXPECT_EQ(lastCall, "getTemporaryShapeListImpl('marks',1,0)");

    // Function objects reach the display as working copies; the caller's
    // copy goes when the forwarder returns.
    auto token = std::make_shared<int>(0);
    std::vector<std::vector<float>> first, second;
    setCutLineGenerator([token](const float*, const float*, const float*, const float*, const float*,
                                std::vector<std::vector<float>>& r, std::vector<std::vector<float>>&) {
        r.push_back({1, 2, 3});
        return true;
    });
    EXPECT_EQ(token.use_count(), 2) << "only the display's copy is left";
    const float p[3] = {};
    ASSERT_TRUE(keptGenerator);
    EXPECT_TRUE(keptGenerator(p, p, p, p, p, first, second));
    EXPECT_EQ(first.size(), 1u);
    setTemporaryCutLineGenerator({});
    EXPECT_FALSE(keptTemporaryGenerator) << "an empty one is passed on empty";

    EXPECT_TRUE(setTemporaryShapeListFunction([](Shape& shape) { shape.setID(9); }, "heat", 1));
    EXPECT_EQ(lastCall, "setTemporaryShapeListFunction('heat',1)");
    Shape shape;
    keptShapeFunction(shape);
    EXPECT_EQ(shape.getID(), 9u);

    // Resolved once, then never looked up again.
    const int asks = asked["Glyphview:getViewmode"];
    getViewmode();
    getViewmode();
    EXPECT_EQ(asked["Glyphview:getViewmode"], asks);

    // The caller objects took the lookup function when the library was
    // loaded, before one was registered: they stay unbound.
    std::vector<float> a, b, c;
    EXPECT_FALSE(getViewInfo(a, b, c));
    setExtFileMode(true);
    EXPECT_EQ(asked.count("Glyphview:getViewInfoImpl"), 0u);
}

TEST(GlyphportForwardTest, CaptureNumberStartsAtOne)
{
    EXPECT_EQ(ssid.load(), 1);
}

// A caller object of the test's own, bound through its own lookup.
int lookups = 0;
int twice(int value)
{
    return 2 * value;
}
void* countingLookup(const char* module, const char* function)
{
    ++lookups;
    return std::string(module) == "Glyphview" && std::string(function) == "twiceImpl"
               ? reinterpret_cast<void*>(&twice)
               : nullptr;
}

TEST(CallerTest, AsksOnceAndKeepsTheAnswer)
{
    stagefw::caller<int(int)> found{countingLookup, "Glyphview", "twiceImpl", -5};
    stagefw::caller<int(int)> missing{countingLookup, "Glyphview", "absent", -5};
    stagefw::caller<int(int)> noLookup{nullptr, "Glyphview", "twiceImpl", -5};
    stagefw::caller<void(int)> missingVoid{countingLookup, "Glyphview", "absent"};

    lookups = 0;
    EXPECT_EQ(found(21), 42);
    EXPECT_EQ(found(4), 8);
    EXPECT_EQ(missing(21), -5);
    EXPECT_EQ(missing(21), -5);
    missingVoid(1);
    missingVoid(1);
    EXPECT_EQ(lookups, 3) << "one lookup per object";
    EXPECT_EQ(noLookup(21), -5);

    // A first call from several threads at once binds once.
    stagefw::caller<int(int)> shared{countingLookup, "Glyphview", "twiceImpl", -5};
    lookups = 0;
    std::vector<std::thread> threads;
    std::vector<int> results(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { results[t] = shared(t); });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(results[t], 2 * t);
    EXPECT_EQ(lookups, 1);
}

} // namespace
