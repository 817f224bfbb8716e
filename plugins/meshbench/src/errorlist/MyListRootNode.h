#pragma once

#include <basekit/ListRootNode.h>

#include <string>

// One category of the error list: five text columns (row number, shape-list
// name, label, item count, status text) over a list of items.
class MyListRootNode : public ListRootNode {
public:
    MyListRootNode();
    const std::wstring& getData(int index) override;
    // Appends the child and writes the new number of children into column 3.
    void add(fwBaseNode* node) override;
    virtual void setData(int index, std::wstring value);

private:
    std::wstring columns_[5];
    std::wstring empty_;
};
