// Handlers shared by many command classes; each class binds the ones it uses.

#include "frame/StageBaseCommand1.h"
#include "frame/TextConversion.h"

#include <basekit/CommonUtility.h>
#include <basekit/RootNode.h>
#include <panelport/Panelport.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

void StageBaseCommand1::releaseClearingMessage()
{
    outputMessage("");
    delete this;
}

void StageBaseCommand1::startProgressWithMessage()
{
    outputMessage(text(L"Information.Processing"));
    StageBaseCommand1::startProgress();
}

void StageBaseCommand1::sortNodeItemNumeric(const std::string& request, bool storeRequest)
{
    std::vector<std::string> fields = split(request, ',');
    if (!fields.empty() && !fields[0].empty() && fields[0].front() == '#')
        fields[0].erase(0, 1);
    if (fields.size() < 3)
        return;
    if (storeRequest)
        gridSortRequests[fields[0]] = request;
    const std::wstring gridId = toWide(fields[0]);
    const auto found = gridRegistry.find(gridId);
    RootNode* root = found == gridRegistry.end() ? nullptr : dynamic_cast<RootNode*>(found->second);
    if (root == nullptr)
        return;
    const int column = std::atoi(fields[1].c_str()) - 1;
    const bool descending = fields[2] == "desc";
    std::vector<fwBaseNode*>& rows = root->getChildren();
    if (rows.size() >= 2) {
        // A column the rows do not have raises the cell-access error before
        // any row has moved.
        (void)rows.front()->getData(column);
    }
    const auto value = [column](fwBaseNode* row) {
        const double number = std::wcstod(row->getData(column).c_str(), nullptr);
        return std::isnan(number) ? 0.0 : number; // keeps the ordering strict
    };
    std::sort(rows.begin(), rows.end(), [&value, descending](fwBaseNode* a, fwBaseNode* b) {
        const double left = value(a);
        const double right = value(b);
        return descending ? right < left : left < right;
    });
    sendGridData(gridId, gridPage, gridWindowStart, gridWindowRows);
}
