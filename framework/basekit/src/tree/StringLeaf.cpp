#include <basekit/StringLeaf.h>

namespace {

std::size_t checkedIndex(int index)
{
    // Negative indexes become large unsigned ones and fail the same test.
    const auto i = static_cast<unsigned>(index);
    if (i >= static_cast<unsigned>(StringLeaf::kTextCount))
        throw "ERROR: INDEX OVERFLOW";
    return i;
}

} // namespace

StringLeaf::StringLeaf() : Leaf(NodeTypeStringLeaf) {}

StringLeaf::StringLeaf(std::uint64_t id, const std::wstring& name) : Leaf(NodeTypeStringLeaf, id, name) {}

StringLeaf::StringLeaf(const StringLeaf& other) = default;

StringLeaf& StringLeaf::operator=(const StringLeaf& other) = default;

StringLeaf::~StringLeaf() = default;

const std::wstring& StringLeaf::getData(int index)
{
    return data_[checkedIndex(index)];
}

const std::wstring& StringLeaf::setData(int index, const std::wstring& text)
{
    return data_[checkedIndex(index)] = text;
}
