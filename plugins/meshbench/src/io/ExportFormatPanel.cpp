#include "io/ExportFormatPanel.h"

#include "frame/PluginContext.h"
#include "frame/TextConversion.h"

#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>

#include <cctype>
#include <cwctype>

std::string exportFormatPanel::modelFormatWord(const std::wstring& modelPath)
{
    const auto slash = modelPath.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? modelPath : modelPath.substr(slash + 1);
    const auto dot = name.rfind(L'.');
    std::string word = dot == std::wstring::npos ? std::string() : toNarrow(name.substr(dot + 1));
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (word == "WRL")
        return "VRML";
    if (word == "NAS" || word == "BDF" || word == "BLK")
        return "BULK";
    if (word.empty())
        return "STL";
    return word;
}

exportFormatPanel::Format exportFormatPanel::lookUp(const std::string& menuValue)
{
    if (menuValue == "STL")
        return {L"stl", L"STL Files(*.stl)|*.stl||"};
    if (menuValue == "OBJ")
        return {L"obj", L"OBJ Files(*.obj)|*.obj||"};
    if (menuValue == "PLY")
        return {L"ply", L"PLY Files(*.ply)|*.ply||"};
    if (menuValue == "OFF")
        return {L"off", L"OFF Files(*.off)|*.off||"};
    if (menuValue == "BULK")
        return {L"nas", L"Bulk Files(*.nas,*.bdf,*.blk)|*.nas;*.bdf;*.blk||"};
    if (menuValue == "VRML")
        return {L"wrl", L"VRML Files(*.wrl)|*.wrl||"};
    std::wstring lower = toWide(menuValue);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return {lower, L""};
}

std::wstring exportFormatPanel::defaultFileName(const std::wstring& modelPath, const std::wstring& extension)
{
    const auto slash = modelPath.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? modelPath : modelPath.substr(slash + 1);
    const auto dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return (name.empty() ? std::wstring(L"model") : name) + L"_out." + extension;
    name.insert(dot, L"_out");
    if (name.size() >= 3)
        name.replace(name.size() - 3, 3, extension);
    return name;
}

std::wstring exportFormatPanel::optionsText(bool binary, const std::wstring& extension, int plyPrecision)
{
    std::wstring options = binary ? L"binary" : L"";
    if (extension == L"ply" && plyPrecision == 1)
        options += L" double";
    return options;
}

void exportFormatPanel::switchPlyControls(const std::string& page, const std::optional<bool>& textureFlag)
{
    if (!textureFlag)
        return;
    setControlVisible(page, "PLY_Color", !*textureFlag);
    setControlVisible(page, "PLY_Texture", *textureFlag);
}

void exportFormatPanel::setUp(const std::string& page, Ioxen::CDAOPolyHedronI* model,
                              std::optional<bool>& textureFlag)
{
    const std::string word = modelFormatWord(currentModelPath);
    setControlStringValue(page, "radio1", binaryOutputFlag ? "0" : "1");
    textureFlag.reset();
    if (word == "PLY" && model != nullptr)
        textureFlag = model->HasTexture();
    std::string unused;
    callWebUiFunction("changeFormat", page, word, unused);
    if (word == "PLY")
        switchPlyControls(page, textureFlag);
}

bool exportFormatPanel::chooseTarget(const std::string& page, const std::string& dialogTitle, Target& target)
{
    const Format format = lookUp(getControlStringValue(page, "menu1"));
    std::wstring path;
    if (selectFileByDialogEx(0, format.extension, defaultFileName(currentModelPath, format.extension),
                             format.filter, toWide(dialogTitle), &path) != 1 ||
        path.empty())
        return false;
    target.path = path;
    target.extension = format.extension;
    binaryOutputFlag = getControlIntValue(page, "radio1") == 0;
    const int precision = format.extension == L"ply" ? getControlIntValue(page, "radio2") : 0;
    target.options = optionsText(binaryOutputFlag, format.extension, precision);
    return true;
}
