#pragma once

#include <basekit/BasekitExport.h>
#include <basekit/Leaf.h>

#include <array>
#include <string>

// An entry with five texts (indexes 0 to 4).
class BASEKIT_EXPORT StringLeaf : public Leaf {
public:
    static constexpr int kTextCount = 5;

    StringLeaf();
    StringLeaf(std::uint64_t id, const std::wstring& name);
    StringLeaf(const StringLeaf& other);
    StringLeaf& operator=(const StringLeaf& other);
    ~StringLeaf() override;

    // Any index outside 0 to 4 throws the text "ERROR: INDEX OVERFLOW".
    const std::wstring& getData(int index) override;
    virtual const std::wstring& setData(int index, const std::wstring& text);

private:
    std::array<std::wstring, kTextCount> data_;
};
