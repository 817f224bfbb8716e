#pragma once

#include <glyphport/GlyphportExport.h>

#include <string>

namespace stagefw::display {

// What the display shows beside a model's display data: a caption (the
// application's face and vertex counts) and the caption of a comparison
// view. The display copies both; the record stays the caller's.
class GLYPHPORT_EXPORT StageDisplayOptionBase {
public:
    virtual const std::string& getCaption() const = 0;
    virtual const std::wstring& getComparisonCaption() const = 0;

protected:
    StageDisplayOptionBase() = default;
    StageDisplayOptionBase(const StageDisplayOptionBase&) = default;
    StageDisplayOptionBase& operator=(const StageDisplayOptionBase&) = default;
    // Never deleted through the base.
    ~StageDisplayOptionBase() = default;
};

class GLYPHPORT_EXPORT StageDisplayOption final : public StageDisplayOptionBase {
public:
    StageDisplayOption() = default;
    explicit StageDisplayOption(std::string caption, std::wstring comparisonCaption = std::wstring());

    const std::string& getCaption() const override;
    const std::wstring& getComparisonCaption() const override;
    void setCaption(const std::string& text);
    void setComparisonCaption(const std::wstring& text);

private:
    std::string caption_;
    std::wstring comparisonCaption_;
};

} // namespace stagefw::display
