#include "errorlist/cmdoErrorList.h"

#include "errorlist/MyListRootNode.h"
#include "errorlist/ViewingLeaf.h"
#include "frame/CommandConfig.h"
#include "frame/PluginContext.h"
#include "frame/ProgressScope.h"
#include "frame/ScopeTimer.h"
#include "frame/TextConversion.h"
#include "history/ModelHistory.h"

#include <basekit/CommonUtility.h>
#include <basekit/DisplayMutex.h>
#include <basekit/RootNode.h>
#include <facetta/PolyHedronI.h>
#include <glyphport/Color.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const wchar_t kGrid[] = L"grid1";
const wchar_t kPageWide[] = L"ErrorList.html";
const char kPage[] = "ErrorList.html";
const char kListPrefix[] = "~SFW_ERR_";
const std::string kEchoList = std::string("~SFW_zzz_") + "ErrorList" + "-EchoTest";
const char kDefaultSort[] = "#grid1, 1, asc,";

cmdoErrorList* theLiveList = nullptr;

std::map<std::wstring, MyListRootNode*>& nodeTable()
{
    static std::map<std::wstring, MyListRootNode*> table;
    return table;
}

stagefw::display::Color& highlightColor()
{
    static stagefw::display::Color color(0, 255, 0, 255);
    return color;
}

std::vector<stagefw::display::Shape>& displayList(const std::string& name)
{
    return stagefw::display::getTemporaryShapeList(name, 0, 0);
}

bool hasItems(fwBaseNode* node)
{
    auto* category = dynamic_cast<MyListRootNode*>(node);
    return category != nullptr && !category->getChildren().empty();
}

double columnNumber(fwBaseNode* node, int column)
{
    return std::wcstod(node->getData(column).c_str(), nullptr);
}

} // namespace

cmdoErrorList* cmdoErrorList::live()
{
    return theLiveList;
}

cmdoErrorList::cmdoErrorList() : StageBaseCommand3(L"ErrorList", kPageWide)
{
    tree_ = new RootNode(0, L"");
    tree_->setTitle(L"id", 0);
    tree_->setTitle(L"errorName", 1);
    tree_->setTitle(L"errorLabel", 2);
    tree_->setTitle(L"errorCount", 3);
    registerGrid(kGrid, tree_);
    setGridPage(kPageWide);
    progressManager = new StageProgressManagerI("ErrorList", &previewQueue);
    theLiveList = this;
}

cmdoErrorList::~cmdoErrorList()
{
    if (workerThread.joinable())
        workerThread.join();
    delete progressManager;
    progressManager = nullptr;
    if (theLiveList == this)
        theLiveList = nullptr;
    clearPickEvents();
    shapeStore_.clear();
    gridRegistry.clear();
    tree_->deleteInstanse();
    tree_ = nullptr;
}

MyListRootNode* cmdoErrorList::category(std::size_t position)
{
    return dynamic_cast<MyListRootNode*>(tree_->getChildren()[position]);
}

std::size_t cmdoErrorList::categoryCount()
{
    return tree_->getChildren().size();
}

MyListRootNode* cmdoErrorList::categoryById(std::uint64_t id)
{
    for (fwBaseNode* node : tree_->getChildren())
        if (node->getID() == id)
            return dynamic_cast<MyListRootNode*>(node);
    return nullptr;
}

MyListRootNode* cmdoErrorList::categoryOfItem(std::int64_t id, std::size_t* position)
{
    for (fwBaseNode* node : tree_->getChildren()) {
        auto* group = dynamic_cast<MyListRootNode*>(node);
        if (group == nullptr)
            continue;
        std::vector<fwBaseNode*>& items = group->getChildren();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (static_cast<std::int64_t>(items[i]->getID()) == id) {
                if (position != nullptr)
                    *position = i;
                return group;
            }
        }
    }
    return nullptr;
}

std::string cmdoErrorList::shapeListOf(MyListRootNode& group)
{
    return kListPrefix + toNarrow(group.getData(1));
}

void cmdoErrorList::Init()
{
    registerGrid(kGrid, tree_);
    syncCheckedCategories();
    if (currentItemId_ == -1) {
        for (fwBaseNode* node : tree_->getChildren()) {
            if (node->getSelectState() && hasItems(node)) {
                auto* group = static_cast<MyListRootNode*>(node);
                currentCategoryName_ = group->getData(1);
                selectItem(static_cast<std::int64_t>(group->getChildren().front()->getID()));
                break;
            }
        }
    }
    std::string& sortKey = gridSortRequests["grid1"];
    if (sortKey.empty())
        sortKey = kDefaultSort;
}

void cmdoErrorList::term()
{
    tree_->clear();
}

void cmdoErrorList::inProgress(const std::string& argument)
{
    if (meshbench::currentModel() == nullptr)
        return;
    (void)std::atof(argument.c_str());
    progressManager->updateProgress(1);
    delete runStopwatch;
    runStopwatch = new ScopeTimer(std::string("#PolyHedronOperator::") + "ErrorList");
    workingModel = Ioxen::CreateDAOPolyHedron(*meshbench::currentModel());
    workerThread = std::thread(&cmdoErrorList::runWorker, this);
}

void cmdoErrorList::runWorker()
{
    meshbench::runWorkerBody(*this, "ErrorList", [] {});
}

void cmdoErrorList::startProgress()
{
    outputMessage("Execute PolyCleaner algo ...");
    StageBaseCommand1::startProgress();
}

void cmdoErrorList::endProgress()
{
    progressManager->updateProgress(100);
    StageBaseCommand1::endProgress();
    progressManager->updateProgress(0);
}

void cmdoErrorList::syncCheckedCategories()
{
    std::string request = "grid1,true,";
    bool any = false;
    for (fwBaseNode* node : tree_->getChildren()) {
        if (!node->getSelectState())
            continue;
        request += std::to_string(node->getID()) + ",";
        any = true;
    }
    if (any)
        gridRequest(request);
}

void cmdoErrorList::mergeCategories()
{
    currentItemId_ = -1;
    currentCategoryName_.clear();
    for (auto& [name, incoming] : nodeTable()) {
        std::vector<fwBaseNode*>& rows = tree_->getChildren();
        for (fwBaseNode* node : rows) {
            if (node->getData(2) == incoming->getData(2)) {
                tree_->remove(node->getID());
                node->deleteInstanse();
                break;
            }
        }
        tree_->add(incoming);
        incoming->setParentID(tree_->getID());
    }
    nodeTable().clear();
    std::vector<fwBaseNode*>& rows = tree_->getChildren();
    std::stable_sort(rows.begin(), rows.end(), [](fwBaseNode* a, fwBaseNode* b) { return a->getID() < b->getID(); });
    for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k]->setID(k + 1);
        if (auto* group = dynamic_cast<MyListRootNode*>(rows[k]))
            group->setData(0, std::to_wstring(k + 1));
    }
    syncCheckedCategories();
    for (fwBaseNode* node : rows) {
        if (node->getSelectState() && hasItems(node)) {
            auto* group = static_cast<MyListRootNode*>(node);
            currentCategoryName_ = group->getData(1);
            selectItem(static_cast<std::int64_t>(group->getChildren().front()->getID()));
            break;
        }
    }
    gridSortRequests["grid1"] = kDefaultSort;
    reapplyGridSort("grid1");
    sendGridData(kGrid, kPageWide, gridWindowStart, gridWindowRows);
}

void cmdoErrorList::updateParam(const std::string& argument, bool pending)
{
    if (pending)
        return;
    if (argument == "openManual") {
        if (openManual("ErrorList") < 0)
            outputMessage("!" + text(L"APCommon.Error.CannotOpenCommandManual"));
        return;
    }
    const std::vector<std::string> fields = split(argument, ',');
    if (fields.empty())
        return;
    const std::string& code = fields[0];
    if (code == "ASSIGN_LISTDATA") {
        mergeCategories();
    } else if (code == "ASSIGN_SHAPELIST") {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        for (std::size_t i = 1; i < fields.size(); ++i) {
            std::vector<stagefw::display::Shape> taken = std::move(displayList(fields[i]));
            displayList(fields[i]).clear();
            std::vector<stagefw::display::Shape>& own = displayList(kListPrefix + fields[i]);
            own = std::move(taken);
            for (stagefw::display::Shape& shape : own)
                shape.setVisible(true);
        }
    } else if (code == "LOAD_MODEL") {
        tree_->clear();
        registerGrid(kGrid, tree_);
        std::string unused;
        callWebUiFunction("uncheckGridHeaderSelect", kPage, "", unused);
        sendGridData(kGrid, kPageWide, gridWindowStart, gridWindowRows);
        clearShapeLists();
        nextShapeId = meshbench::kFirstShapeId;
    } else if (code == "InquireLocalShapes") {
        if (fields.size() < 2)
            return;
        std::string answer = "InquireLocalShapes,";
        bool first = true;
        for (const auto& entry : shapeStore_) {
            answer += (first ? "" : ",") + entry.first;
            first = false;
        }
        meshbench::postEvent(meshbench::kPluginName, fields[1] + ".updateParam", answer);
    } else if (code == "SET_CONTROL_MODE") {
        if (fields.size() < 2)
            return;
        clearPickEvents();
        forceEventOwner(fields[1] == "ON", meshbench::kPluginName, "!ErrorList");
    } else if (code == "GET_FIRST_ID") {
        step(Find::First);
    } else if (code == "GET_NEXT_ID") {
        step(Find::Next);
    } else if (code == "GET_PREV_ID") {
        step(Find::Previous);
    } else if (code == "SET_CURRENT_ID") {
        setCurrentId(fields);
    }
}

void cmdoErrorList::setCurrentId(const std::vector<std::string>& fields)
{
    if (tree_->getChildren().empty()) {
        outputMessage("!" + text(L"ErrorMessage.NoListData"));
        return;
    }
    if (fields.size() < 2)
        return;
    const std::vector<std::string> parts = split(fields[1], '-');
    if (parts.size() < 2) {
        outputMessage("!" + text(L"ErrorMessage.InvalidArgument"));
        return;
    }
    try {
        const int categoryId = std::stoi(parts[0]);
        const int position = std::stoi(parts[1]);
        MyListRootNode* group = categoryId < 0 ? nullptr : categoryById(static_cast<std::uint64_t>(categoryId));
        if (group == nullptr)
            throw std::out_of_range("no category");
        std::vector<fwBaseNode*>& items = group->getChildren();
        fwBaseNode* item = items.at(static_cast<std::size_t>(position - 1));
        currentCategoryName_ = group->getData(1);
        currentItemId_ = static_cast<std::int64_t>(item->getID());
        selectItem(currentItemId_);
        showItem(currentItemId_);
    } catch (const std::invalid_argument& e) {
        std::printf("*** invalid argument. %s\n", e.what());
        outputMessage("!" + text(L"ErrorMessage.InvalidArgument"));
    } catch (const std::out_of_range& e) {
        std::printf("*** out of range. %s\n", e.what());
        outputMessage("!" + text(L"ErrorMessage.NoTemporaryShape"));
    } catch (...) {
        std::printf("*** unknown error.\n");
        outputMessage("!" + text(L"ErrorMessage.InvalidArgument"));
    }
}

fwBaseNode* cmdoErrorList::findItem(Find kind)
{
    std::vector<fwBaseNode*>& rows = tree_->getChildren();
    if (kind == Find::First) {
        for (fwBaseNode* node : rows) {
            if (node->getSelectState() && hasItems(node)) {
                currentCategoryName_ = node->getData(1);
                return static_cast<MyListRootNode*>(node)->getChildren().front();
            }
        }
        return nullptr;
    }
    if (kind == Find::Current) {
        for (fwBaseNode* node : rows) {
            if (!node->getSelectState())
                continue;
            auto* group = dynamic_cast<MyListRootNode*>(node);
            if (group == nullptr)
                continue;
            for (fwBaseNode* item : group->getChildren()) {
                if (static_cast<std::int64_t>(item->getID()) == currentItemId_) {
                    currentCategoryName_ = group->getData(1);
                    return item;
                }
            }
        }
        return nullptr;
    }
    std::size_t at = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->getSelectState() && rows[i]->getData(1) == currentCategoryName_) {
            at = i;
            break;
        }
    }
    if (at == rows.size())
        return nullptr;
    auto* group = dynamic_cast<MyListRootNode*>(rows[at]);
    if (group == nullptr)
        return nullptr;
    std::vector<fwBaseNode*>& items = group->getChildren();
    std::size_t position = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (static_cast<std::int64_t>(items[i]->getID()) == currentItemId_)
            position = i;
    if (position == items.size())
        return nullptr;
    if (kind == Find::Next) {
        if (position + 1 < items.size())
            return items[position + 1];
        for (std::size_t i = at + 1; i < rows.size(); ++i) {
            if (rows[i]->getSelectState() && hasItems(rows[i])) {
                currentCategoryName_ = rows[i]->getData(1);
                return static_cast<MyListRootNode*>(rows[i])->getChildren().front();
            }
        }
        return nullptr;
    }
    if (position > 0)
        return items[position - 1];
    for (std::size_t i = at; i-- > 0;) {
        if (rows[i]->getSelectState() && hasItems(rows[i])) {
            currentCategoryName_ = rows[i]->getData(1);
            return static_cast<MyListRootNode*>(rows[i])->getChildren().back();
        }
    }
    return nullptr;
}

void cmdoErrorList::step(Find kind)
{
    if (kind == Find::First) {
        if (fwBaseNode* item = findItem(Find::First)) {
            currentItemId_ = static_cast<std::int64_t>(item->getID());
            selectItem(currentItemId_);
            showItem(currentItemId_);
        }
        return;
    }
    if (findItem(Find::Current) == nullptr) {
        fwBaseNode* first = findItem(Find::First);
        currentItemId_ = first != nullptr ? static_cast<std::int64_t>(first->getID()) : -1;
    }
    if (fwBaseNode* item = findItem(kind)) {
        currentItemId_ = static_cast<std::int64_t>(item->getID());
        selectItem(currentItemId_);
        showItem(currentItemId_);
    }
}

void cmdoErrorList::selectItem(std::int64_t id)
{
    for (fwBaseNode* node : tree_->getChildren())
        node->setStatus(999);
    std::size_t position = 0;
    MyListRootNode* group = categoryOfItem(id, &position);
    if (group == nullptr)
        return;
    group->setStatus(1);
    sendGridData(kGrid, kPageWide, gridWindowStart, gridWindowRows);
    const std::string target =
        id == -1 ? std::string() : std::to_string(group->getID()) + "-" + std::to_string(position + 1);
    setControlStringValue(kPage, "targetId", target);
}

void cmdoErrorList::showItem(std::int64_t id)
{
    outputMessage("");
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    if (model == nullptr || model->GetPolyHedron() == nullptr || model->GetPolyHedron()->getNumberOfFaces() == 0) {
        outputMessage("!" + text(L"ErrorMessage.NoFace"));
        return;
    }
    std::size_t position = 0;
    MyListRootNode* group = categoryOfItem(id, &position);
    if (group == nullptr) {
        outputMessage("!" + text(L"ErrorMessage.NoTemporaryShape"));
        return;
    }
    bool matched = false;
    {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        std::vector<stagefw::display::Shape> shapes = displayList(shapeListOf(*group));
        std::vector<stagefw::display::Shape>& echo = displayList(kEchoList);
        echo.clear();
        for (const stagefw::display::Shape& shape : shapes) {
            if (shape.getID() != static_cast<std::uint64_t>(id))
                continue;
            matched = true;
            const stagefw::display::ShapeType kind = shape.getShapeType();
            if (kind == stagefw::display::LineShape || kind == stagefw::display::LineStripShape ||
                kind == stagefw::display::MarkerShape) {
                stagefw::display::Shape copy = shape;
                copy.setOption(3);
                copy.setColor(highlightColor());
                copy.forceEchoMarker(9);
                echo.push_back(copy);
            } else if (kind == stagefw::display::ColorTriangleShape ||
                       kind == stagefw::display::ColorTriangleAlphaShape) {
                const auto& records = shape.getTriangleArray();
                for (std::size_t t = 0; t + 2 < records.size(); t += 3) {
                    double points[12];
                    for (int corner = 0; corner < 4; ++corner) {
                        const auto& record = records[t + static_cast<std::size_t>(corner % 3)];
                        points[corner * 3 + 0] = record.x;
                        points[corner * 3 + 1] = record.y;
                        points[corner * 3 + 2] = record.z;
                    }
                    stagefw::display::Shape outline;
                    outline.setOption(3);
                    outline.setLineStrip(1, highlightColor(), 4, points);
                    echo.push_back(outline);
                }
            }
        }
    }
    redisplay();
    if (!matched) {
        outputMessage("!" + text(L"ErrorMessage.NoTemporaryShape"));
        return;
    }
    auto* item = dynamic_cast<ViewingLeaf*>(group->getChildren()[position]);
    if (item != nullptr && item->getViewFactor() != 0.0)
        lookAtPoint(item->getCenter(), item->getNormal(), item->getFarPoint(), item->getViewFactor());
}

void cmdoErrorList::selectNodeItem(const std::string& request)
{
    std::vector<std::string> fields = split(request, ',');
    if (fields.size() < 6)
        return;
    const std::uint64_t id = std::strtoull(fields[5].c_str(), nullptr, 10);
    for (fwBaseNode* node : tree_->getChildren()) {
        if (node->getID() != id || !node->getSelectState() || !hasItems(node))
            continue;
        auto* group = static_cast<MyListRootNode*>(node);
        currentCategoryName_ = group->getData(1);
        currentItemId_ = static_cast<std::int64_t>(group->getChildren().front()->getID());
        selectItem(currentItemId_);
        showItem(currentItemId_);
        return;
    }
}

void cmdoErrorList::sortNodeItem(const std::string& request)
{
    std::vector<std::string> fields = split(request, ',');
    if (fields.size() < 3)
        return;
    if (!fields[0].empty() && fields[0].front() == '#')
        fields[0].erase(0, 1);
    gridSortRequests[fields[0]] = request;
    const std::wstring gridId = toWide(fields[0]);
    auto* root = dynamic_cast<RootNode*>(gridRegistry[gridId]);
    if (root == nullptr)
        return;
    const int number = std::atoi(fields[1].c_str());
    const int column = number == 1 ? 0 : number == 4 ? 3 : number;
    const bool numeric = column == 0 || column == 3;
    const bool descending = fields[2] == "desc";
    std::vector<fwBaseNode*>& rows = root->getChildren();
    std::sort(rows.begin(), rows.end(), [&](fwBaseNode* a, fwBaseNode* b) {
        if (numeric) {
            const double left = columnNumber(a, column);
            const double right = columnNumber(b, column);
            return descending ? right < left : left < right;
        }
        const std::wstring& left = a->getData(column);
        const std::wstring& right = b->getData(column);
        return descending ? right < left : left < right;
    });
    sendGridData(gridId, kPageWide, gridWindowStart, gridWindowRows);
}

void cmdoErrorList::gridItemsChecked(const std::wstring&, std::vector<std::uint64_t> ids)
{
    for (const std::uint64_t id : ids) {
        MyListRootNode* group = categoryById(id);
        if (group == nullptr)
            continue;
        showShapeList(shapeListOf(*group));
        if (group->getData(1) == currentCategoryName_)
            showShapeList(kEchoList);
    }
    const bool allChecked = std::all_of(tree_->getChildren().begin(), tree_->getChildren().end(),
                                        [](fwBaseNode* node) { return node->getSelectState(); });
    if (allChecked) {
        std::string unused;
        callWebUiFunction("checkGridHeaderSelect", kPage, "", unused);
        sendGridData(kGrid, kPageWide, gridWindowStart, gridWindowRows);
    }
    redisplay();
    MyListRootNode* firstChecked = nullptr;
    for (fwBaseNode* node : tree_->getChildren()) {
        if (node->getSelectState() && hasItems(node)) {
            firstChecked = static_cast<MyListRootNode*>(node);
            break;
        }
    }
    if (firstChecked != nullptr) {
        if (currentItemId_ == -1) {
            currentCategoryName_ = firstChecked->getData(1);
            currentItemId_ = static_cast<std::int64_t>(firstChecked->getChildren().front()->getID());
        } else {
            for (fwBaseNode* node : tree_->getChildren()) {
                if (!node->getSelectState())
                    continue;
                std::size_t position = 0;
                if (categoryOfItem(currentItemId_, &position) == node) {
                    currentCategoryName_ = node->getData(1);
                    break;
                }
            }
        }
    }
    selectItem(currentItemId_);
}

void cmdoErrorList::gridItemsUnchecked(const std::wstring&, std::vector<std::uint64_t> ids)
{
    for (const std::uint64_t id : ids) {
        MyListRootNode* group = categoryById(id);
        if (group == nullptr)
            continue;
        hideShapeList(shapeListOf(*group));
        if (group->getData(1) == currentCategoryName_)
            hideShapeList(kEchoList);
    }
    std::string unused;
    callWebUiFunction("uncheckGridHeaderSelect", kPage, "", unused);
    sendGridData(kGrid, kPageWide, gridWindowStart, gridWindowRows);
    redisplay();
    selectItem(currentItemId_);
}

void cmdoErrorList::showShapeList(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        std::vector<stagefw::display::Shape>& stored = shapeStore_[name];
        if (!stored.empty())
            displayList(name).swap(stored);
    }
    redisplay();
}

void cmdoErrorList::hideShapeList(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        std::vector<stagefw::display::Shape>& shown = displayList(name);
        if (!shown.empty()) {
            std::vector<stagefw::display::Shape>& stored = shapeStore_[name];
            stored.clear();
            stored.swap(shown);
        }
    }
    redisplay();
}

void cmdoErrorList::clearShapeLists()
{
    {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        for (auto& [name, stored] : shapeStore_) {
            displayList(name).clear();
            stored.clear();
        }
        shapeStore_.clear();
        displayList(kEchoList).clear();
    }
    redisplay();
}

void cmdoErrorList::clearPickEvents()
{
    // Picking defects needs the display's pick listeners, which are not part
    // of the plug-in yet: there is nothing registered to remove.
}

bool postErrorListData(const std::map<std::wstring, MyListRootNode*>& categories)
{
    for (const auto& [name, group] : categories) {
        MyListRootNode*& slot = nodeTable()[name];
        if (slot != nullptr && slot != group)
            slot->deleteInstanse();
        slot = group;
        if (!group->getChildren().empty())
            group->setSelectState(true);
    }
    meshbench::postEvent(meshbench::kPluginName, "!ErrorList.updateParam", "ASSIGN_LISTDATA");
    return true;
}

bool postErrorShapeList(const std::vector<std::string>& listNames)
{
    std::string text = "ASSIGN_SHAPELIST";
    for (const std::string& name : listNames)
        text += "," + name;
    if (theLiveList != nullptr)
        theLiveList->updateParam(text, false);
    else
        meshbench::postEvent(meshbench::kPluginName, "!ErrorList.updateParam", text);
    return true;
}
