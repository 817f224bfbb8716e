#include "errorlist/MyListRootNode.h"

MyListRootNode::MyListRootNode()
{
    columns_[4] = std::to_wstring(getStatus());
    columns_[3] = L"0";
}

const std::wstring& MyListRootNode::getData(int index)
{
    return index >= 0 && index < 5 ? columns_[index] : empty_;
}

void MyListRootNode::add(fwBaseNode* node)
{
    ListRootNode::add(node);
    columns_[3] = std::to_wstring(getChildren().size());
}

void MyListRootNode::setData(int index, std::wstring value)
{
    if (index >= 0 && index < 5)
        columns_[index] = std::move(value);
}
