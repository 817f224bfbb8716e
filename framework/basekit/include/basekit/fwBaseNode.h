#pragma once

#include <basekit/BasekitExport.h>

#include <cstdint>
#include <string>

enum NodeType : int {
    NodeTypeBase = 0,
    NodeTypeInner = 1,
    NodeTypeRoot = 2,
    NodeTypeListRoot = 3,
    NodeTypeLeaf = 4,
    NodeTypeStringLeaf = 5,
};

// A named, selectable node of the trees and lists that commands show on
// their pages. Nodes are destroyed through deleteInstanse().
class BASEKIT_EXPORT fwBaseNode {
public:
    static constexpr std::uint64_t kNoParent = ~std::uint64_t(0);

    fwBaseNode();
    fwBaseNode(std::uint64_t id, const std::wstring& name);
    fwBaseNode(const fwBaseNode& other);
    fwBaseNode& operator=(const fwBaseNode& other);

    virtual void deleteInstanse();
    virtual void setID(std::uint64_t id);
    virtual std::uint64_t getID();
    virtual void setName(const std::wstring& name);
    virtual std::wstring getName();
    virtual bool getSelectState();
    virtual bool toggleSelectState();
    virtual void setSelectState(bool state);
    virtual NodeType getNodeType();
    virtual void setParentID(std::uint64_t id);
    virtual std::uint64_t getParentID();
    virtual const std::wstring& getData(int index) = 0;
    virtual ~fwBaseNode();

    void setStatus(int status);
    int getStatus();

protected:
    explicit fwBaseNode(NodeType type);
    fwBaseNode(NodeType type, std::uint64_t id, const std::wstring& name);

private:
    std::uint64_t id_ = 0;
    std::wstring name_;
    bool selectState_ = false;
    NodeType nodeType_ = NodeTypeBase;
    std::uint64_t parentId_ = kNoParent;
    int status_ = 999;
};
