#pragma once

// The page controls and rules the export commands share: the format menu
// "menu1", the binary/text choice "radio1", the PLY precision "radio2" and
// the PLY colour/texture controls.

#include <optional>
#include <string>

namespace Ioxen {
class CDAOPolyHedronI;
}

class exportFormatPanel {
public:
    struct Format {
        std::wstring extension;
        std::wstring filter;
    };

    // The upper-cased extension of the model's file, with WRL as VRML, NAS,
    // BDF and BLK as BULK, and none as STL.
    static std::string modelFormatWord(const std::wstring& modelPath);
    static Format lookUp(const std::string& menuValue);
    // "_out" before the last "." of the file name, then its last three
    // characters replaced by the extension; a name without "." gets "_out."
    // and the extension appended.
    static std::wstring defaultFileName(const std::wstring& modelPath, const std::wstring& extension);
    static std::wstring optionsText(bool binary, const std::wstring& extension, int plyPrecision);

    // Presets the page: "radio1", "changeFormat", the PLY controls.
    static void setUp(const std::string& page, Ioxen::CDAOPolyHedronI* model, std::optional<bool>& textureFlag);
    static void switchPlyControls(const std::string& page, const std::optional<bool>& textureFlag);

    // The save dialog and options of a write: false when the user cancelled.
    struct Target {
        std::wstring path;
        std::wstring extension;
        std::wstring options;
    };
    static bool chooseTarget(const std::string& page, const std::string& dialogTitle, Target& target);
};
