#pragma once

#include <basekit/BasekitExport.h>
#include <basekit/RootNode.h>

// The root of a flat list.
class BASEKIT_EXPORT ListRootNode : public RootNode {
public:
    ListRootNode();
    ListRootNode(std::uint64_t id, const std::wstring& name);
    ListRootNode(const ListRootNode& other);
    ListRootNode& operator=(const ListRootNode& other);
    ~ListRootNode() override;
};
