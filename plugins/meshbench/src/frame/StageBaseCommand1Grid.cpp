// Grid lists of command pages: rows live in a node tree the command owns;
// the page sees a window of them and sends selection and sort requests.

#include "frame/StageBaseCommand1.h"
#include "frame/TextConversion.h"

#include <basekit/CommonUtility.h>
#include <basekit/RootNode.h>
#include <panelport/Panelport.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Fields of a request, with one leading "#" taken off the first.
std::vector<std::string> requestFields(const std::string& request)
{
    std::vector<std::string> fields = split(request, ',');
    if (!fields.empty() && !fields[0].empty() && fields[0].front() == '#')
        fields[0].erase(0, 1);
    return fields;
}

std::uint64_t leadingNumber(const std::string& text)
{
    return std::strtoull(text.c_str(), nullptr, 10);
}

RootNode* asRoot(fwBaseNode* node)
{
    return dynamic_cast<RootNode*>(node);
}

// One past the last of rowCount rows from firstRow on, within the rows there are.
std::uint64_t windowEnd(std::uint64_t firstRow, int rowCount, std::size_t rows)
{
    return std::min<std::uint64_t>(firstRow + static_cast<std::uint64_t>(std::max(rowCount, 0)), rows);
}

} // namespace

void StageBaseCommand1::setGridPage(const std::wstring& page)
{
    gridPage = page;
}

void StageBaseCommand1::registerGrid(const std::wstring& gridId, fwBaseNode* root)
{
    if (root != nullptr)
        gridRegistry[gridId] = root;
}

int StageBaseCommand1::sendGridData(const std::wstring& gridId, const std::wstring& page, std::uint64_t firstRow,
                                    int rowCount)
{
    RootNode* root = asRoot(gridRegistry[gridId]);
    if (root == nullptr)
        return -1;
    std::vector<fwBaseNode*>& rows = root->getChildren();
    const std::uint64_t end = windowEnd(firstRow, rowCount, rows.size());
    std::wstring data;
    std::wstring selected = L"TRUE";
    std::wstring deselected = L"FLSE";
    for (std::uint64_t i = firstRow; i < end; ++i) {
        fwBaseNode* row = rows[i];
        if (!data.empty())
            data += L",";
        data += L"{";
        for (int column = 0; column < root->getTitleCount(); ++column) {
            if (column > 0)
                data += L",";
            data += L"\"" + root->getTitle(column) + L"\":\"" + row->getData(column) + L"\"";
        }
        if (row->getStatus() != 999)
            data += L",\"status\" : \"1\"";
        data += L"}";
        const std::wstring id = std::to_wstring(row->getID());
        (row->getSelectState() ? selected : deselected) += L"," + id;
    }
    const std::wstring text = gridId + L"-grid_responder;" + L"{\"data\":[" + data + L"],\"select\":\"" + selected +
                              L"\",\"deselect\":\"" + deselected + L"\",\"total\":\"" +
                              std::to_wstring(rows.size()) + L"\",\"type\":\"0\"}";
    setCommandParams(page, L"", text);
    return 0;
}

void StageBaseCommand1::sendGridSelectState(const std::wstring& gridId, const std::wstring& page,
                                            std::uint64_t firstRow, int rowCount, bool state)
{
    RootNode* root = asRoot(gridRegistry[gridId]);
    if (root == nullptr)
        return;
    std::vector<fwBaseNode*>& rows = root->getChildren();
    const std::uint64_t end = windowEnd(firstRow, rowCount, rows.size());
    std::wstring ids;
    for (std::uint64_t i = firstRow; i < end; ++i) {
        if (rows[i]->getSelectState() != state)
            continue;
        if (!ids.empty())
            ids += L",";
        ids += std::to_wstring(rows[i]->getID());
    }
    if (ids.empty())
        return;
    setCommandParams(page, L"", gridId + L"-grid_selectstate;" + (state ? L"TRUE" : L"FALSE") + L"," + ids);
}

void StageBaseCommand1::selectNodeItem(const std::string& request)
{
    std::printf("select event:%s\n", request.c_str());
}

namespace {

// The rows a check request covers: mode "true" the range between the anchor
// and the row, any other mode the row alone.
std::vector<fwBaseNode*> requestedRange(RootNode& root, std::uint64_t rowId, const std::string& mode)
{
    std::vector<fwBaseNode*>& rows = root.getChildren();
    std::vector<fwBaseNode*> range;
    if (mode != "true") {
        for (fwBaseNode* row : rows)
            if (row->getID() == rowId)
                range.push_back(row);
        return range;
    }
    const std::uint64_t anchor = leadingNumber(toNarrow(root.getLastSelectedId()));
    std::size_t first = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->getID() == rowId || rows[i]->getID() == anchor) {
            first = i;
            break;
        }
    }
    if (first == rows.size())
        return range;
    const std::uint64_t otherEnd = rows[first]->getID() != anchor ? anchor : rowId;
    for (std::size_t i = first; i < rows.size(); ++i) {
        range.push_back(rows[i]);
        if (rows[i]->getID() == otherEnd)
            break;
    }
    return range;
}

} // namespace

RootNode* StageBaseCommand1::requestedGrid(const std::vector<std::string>& fields, std::size_t minimum,
                                           std::wstring& gridId)
{
    if (fields.size() < minimum)
        return nullptr;
    gridId = toWide(fields[0]);
    return asRoot(gridRegistry[gridId]);
}

void StageBaseCommand1::reportSelection(const std::wstring& gridId, bool state, const std::vector<std::uint64_t>& ids)
{
    if (ids.empty())
        return;
    if (state)
        gridItemsChecked(gridId, ids);
    else
        gridItemsUnchecked(gridId, ids);
}

void StageBaseCommand1::markRequestedRows(const std::string& request, bool state)
{
    const std::vector<std::string> fields = requestFields(request);
    std::wstring gridId;
    RootNode* root = requestedGrid(fields, 6, gridId);
    if (root == nullptr)
        return;
    const std::uint64_t rowId = leadingNumber(fields[5]);
    std::vector<std::uint64_t> ids;
    for (fwBaseNode* row : requestedRange(*root, rowId, fields[1])) {
        if (row->getSelectState() != state) {
            row->setSelectState(state);
            ids.push_back(row->getID());
        }
    }
    if (fields[1] == "false")
        root->setLastSelectedId(std::to_wstring(rowId));
    if (fields[1] == "true")
        sendGridSelectState(gridId, gridPage, gridWindowStart, gridWindowRows, state);
    reportSelection(gridId, state, ids);
}

void StageBaseCommand1::checkNodeItem(const std::string& request)
{
    markRequestedRows(request, true);
}

void StageBaseCommand1::uncheckNodeItem(const std::string& request)
{
    markRequestedRows(request, false);
}

void StageBaseCommand1::checkAllItem(const std::string& request)
{
    const std::vector<std::string> fields = requestFields(request);
    std::wstring gridId;
    RootNode* root = requestedGrid(fields, 6, gridId);
    if (root == nullptr)
        return;
    const bool state = fields[5] == "true";
    std::vector<std::uint64_t> ids;
    for (fwBaseNode* row : root->getChildren()) {
        if (row->getSelectState() != state) {
            row->setSelectState(state);
            ids.push_back(row->getID());
        }
    }
    sendGridSelectState(gridId, gridPage, gridWindowStart, gridWindowRows, state);
    reportSelection(gridId, state, ids);
}

void StageBaseCommand1::sortNodeItem(const std::string& request)
{
    const std::vector<std::string> fields = requestFields(request);
    if (fields.size() < 3)
        return;
    gridSortRequests[fields[0]] = request;
    std::wstring gridId;
    RootNode* root = requestedGrid(fields, 3, gridId);
    if (root == nullptr)
        return;
    const int column = std::atoi(fields[1].c_str()) - 1;
    const bool descending = fields[2] == "desc";
    std::vector<fwBaseNode*>& rows = root->getChildren();
    std::sort(rows.begin(), rows.end(), [column, descending](fwBaseNode* a, fwBaseNode* b) {
        const std::wstring& left = a->getData(column);
        const std::wstring& right = b->getData(column);
        return descending ? right < left : left < right;
    });
    sendGridData(gridId, gridPage, gridWindowStart, gridWindowRows);
}

void StageBaseCommand1::gridRequest(const std::string& request)
{
    const std::vector<std::string> fields = requestFields(request);
    std::wstring gridId;
    RootNode* root = requestedGrid(fields, 3, gridId);
    if (root == nullptr)
        return;
    const bool state = fields[1] == "true";
    std::vector<std::uint64_t> listed;
    for (std::size_t i = 2; i < fields.size(); ++i)
        listed.push_back(static_cast<std::uint64_t>(std::stoi(fields[i])));
    std::vector<std::uint64_t> ids;
    for (fwBaseNode* row : root->getChildren()) {
        if (std::find(listed.begin(), listed.end(), row->getID()) == listed.end())
            continue;
        row->setSelectState(state);
        ids.push_back(row->getID());
    }
    sendGridSelectState(gridId, gridPage, gridWindowStart, gridWindowRows, state);
    reportSelection(gridId, state, ids);
}

void StageBaseCommand1::gridItemFocused(const std::wstring&, std::vector<std::uint64_t>) {}
void StageBaseCommand1::gridItemsChecked(const std::wstring&, std::vector<std::uint64_t>) {}
void StageBaseCommand1::gridItemsUnchecked(const std::wstring&, std::vector<std::uint64_t>) {}

void StageBaseCommand1::commandClick(const std::string& request)
{
    const std::vector<std::string> fields = requestFields(request);
    std::wstring gridId;
    if (requestedGrid(fields, 6, gridId) == nullptr)
        return;
    gridItemFocused(gridId, {leadingNumber(fields[5])});
}

void StageBaseCommand1::suspend(const std::string&)
{
    for (auto& entry : gridRegistry)
        entry.second = nullptr;
}

fwBaseNode* StageBaseCommand1::findGridRow(const std::wstring& gridId, std::uint64_t rowId, std::uint64_t* position)
{
    std::wstring id = gridId;
    if (!id.empty() && id.front() == L'#')
        id.erase(0, 1);
    RootNode* root = asRoot(gridRegistry[id]);
    if (root == nullptr)
        return nullptr;
    std::vector<fwBaseNode*>& rows = root->getChildren();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->getID() == rowId) {
            if (position != nullptr)
                *position = i;
            return rows[i];
        }
    }
    return nullptr;
}

bool StageBaseCommand1::reapplyGridSort(const std::string& gridId)
{
    const auto found = gridSortRequests.find(gridId);
    if (found == gridSortRequests.end())
        return false;
    const std::string request = found->second;
    sortNodeItem(request);
    return true;
}
