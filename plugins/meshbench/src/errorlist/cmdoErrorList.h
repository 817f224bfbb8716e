#pragma once

// The resident error list ("!ErrorList"): commands that find defects hand
// it categories of items and the shapes that show them; it lists the
// categories in the grid "grid1", shows the shapes of the checked ones,
// steps through the items and turns the view to each.

#include "frame/StageBaseCommand3.h"

#include <glyphport/Shape.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RootNode;
class MyListRootNode;

class cmdoErrorList : public StageBaseCommand3 {
public:
    cmdoErrorList();

    void Init() override;
    void term() override;
    void inProgress(const std::string& argument) override;
    void startProgress() override;
    void endProgress() override;
    void updateParam(const std::string& argument, bool pending) override;
    void clearShapeLists() override;
    void selectNodeItem(const std::string& request) override;
    void sortNodeItem(const std::string& request) override;
    void gridItemsChecked(const std::wstring& gridId, std::vector<std::uint64_t> ids) override;
    void gridItemsUnchecked(const std::wstring& gridId, std::vector<std::uint64_t> ids) override;

    virtual void clearPickEvents();
    virtual void showShapeList(const std::string& name);
    virtual void hideShapeList(const std::string& name);
    virtual void syncCheckedCategories();

    // The live error list (the one made last), or null.
    static cmdoErrorList* live();

    RootNode& tree() { return *tree_; }
    std::int64_t currentItemId() const { return currentItemId_; }
    const std::wstring& currentCategoryName() const { return currentCategoryName_; }

protected:
    ~cmdoErrorList() override;

private:
    enum class Find { First, Current, Next, Previous };

    void mergeCategories();
    MyListRootNode* category(std::size_t position);
    std::size_t categoryCount();
    MyListRootNode* categoryById(std::uint64_t id);
    // The category (checked or not) holding an item with the id, and the
    // item's position in it.
    MyListRootNode* categoryOfItem(std::int64_t id, std::size_t* position);
    fwBaseNode* findItem(Find kind);
    void selectItem(std::int64_t id);
    void showItem(std::int64_t id);
    void step(Find kind);
    void setCurrentId(const std::vector<std::string>& fields);
    std::string shapeListOf(MyListRootNode& category);
    void runWorker();

    RootNode* tree_ = nullptr;
    std::int64_t currentItemId_ = -1;
    std::wstring currentCategoryName_;
    std::map<std::string, std::vector<stagefw::display::Shape>> shapeStore_;
};

// Hands categories to the error list: they join the process-wide node table
// (checked when they have items) and an "ASSIGN_LISTDATA" is posted.
bool postErrorListData(const std::map<std::wstring, MyListRootNode*>& categories);
// Moves the shapes of the named lists to the error list's own lists.
bool postErrorShapeList(const std::vector<std::string>& listNames);
