#include <glyphport/StageDisplayOption.h>

#include <utility>

namespace stagefw::display {

StageDisplayOption::StageDisplayOption(std::string caption, std::wstring comparisonCaption)
    : caption_(std::move(caption)), comparisonCaption_(std::move(comparisonCaption))
{
}

const std::string& StageDisplayOption::getCaption() const
{
    return caption_;
}

const std::wstring& StageDisplayOption::getComparisonCaption() const
{
    return comparisonCaption_;
}

void StageDisplayOption::setCaption(const std::string& text)
{
    caption_ = text;
}

void StageDisplayOption::setComparisonCaption(const std::wstring& text)
{
    comparisonCaption_ = text;
}

} // namespace stagefw::display
