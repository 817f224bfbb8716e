#include "frame/TextConversion.h"

#include <basekit/CommonUtility.h>
#include <basekit/LockerBox.h>

std::wstring toWide(const std::string& text)
{
    std::wstring out;
    convertMbs2Wcs(text, out);
    return out;
}

std::string toNarrow(const std::wstring& text)
{
    std::string out;
    convertWcs2Mbs(text, out);
    return out;
}

bool putInLockerBox(std::uint64_t boxId, const std::shared_ptr<std::wstring>& path)
{
    auto holder = new std::shared_ptr<void>(path);
    std::lock_guard<std::mutex> lock(getLockerBoxMutex());
    LockerBoxItem& item = (*getLockerBox())[boxId];
    delete item.holder;
    item = LockerBoxItem{holder, L"std::wstring"};
    return true;
}
