#include <panelport/Panelport.h>

#include "PanelTarget.h"

void* diGetPortSafeHwnd()
{
    const auto target = PANEL_TARGET(diGetPortSafeHwnd);
    return target ? target() : nullptr;
}

int commandIsBusy(bool busy)
{
    const auto target = PANEL_TARGET(commandIsBusy);
    return target ? target(busy) : -1;
}

int setSystemMessage(const std::wstring& text)
{
    const auto target = PANEL_TARGET(setSystemMessage);
    return target ? target(text) : -1;
}

int setFilename(const std::wstring& fileName)
{
    const auto target = PANEL_TARGET(setFilename);
    return target ? target(fileName) : -1;
}

int outputMessage(const std::string& text)
{
    const auto target = PANEL_TARGET(outputMessage);
    return target ? target(text) : -1;
}

int setProgressValue(int percent)
{
    const auto target = PANEL_TARGET(setProgressValue);
    return target ? target(percent) : -1;
}

int selectFileByDialogEx(unsigned char mode, const std::wstring& defaultExtension, const std::wstring& fileName,
                         const std::wstring& filter, const std::wstring& title, std::wstring* resultPath)
{
    const auto target = PANEL_TARGET(selectFileByDialogEx);
    return target ? target(mode, defaultExtension, fileName, filter, title, resultPath) : -2;
}

int selectFolderByDialog(unsigned char mode, const std::wstring& title, std::wstring* resultFolder)
{
    const auto target = PANEL_TARGET(selectFolderByDialog);
    return target ? target(mode, title, resultFolder) : -2;
}

int showMessageBox(const std::string& text, const std::string& caption, int type)
{
    const auto target = PANEL_TARGET(showMessageBox);
    return target ? target(text, caption, type) : -2;
}

bool setModified(bool modified)
{
    const auto target = PANEL_TARGET(setModified);
    return target ? target(modified) : false;
}

bool checkStopApp(bool clear)
{
    const auto target = PANEL_TARGET(checkStopApp);
    return target ? target(clear) : false;
}

int setAppThreadStatus(const std::string& status)
{
    const auto target = PANEL_TARGET(setAppThreadStatus);
    return target ? target(status) : -1;
}

int setCursorMode(char mode)
{
    const auto target = PANEL_TARGET(setCursorMode);
    return target ? target(mode) : -1;
}

int setViewCursorMode(int normal, int withShift, int withCtrl)
{
    const auto target = PANEL_TARGET(setViewCursorMode);
    return target ? target(normal, withShift, withCtrl) : -1;
}

int setUndoRedoMode(char mode)
{
    const auto target = PANEL_TARGET(setUndoRedoMode);
    return target ? target(mode) : -1;
}

int selectFileByDialogEx2(unsigned char mode, const std::wstring& initialFolder, const std::wstring& defaultExtension,
                          const std::wstring& fileName, const std::wstring& filter, const std::wstring& title,
                          std::wstring* resultPath)
{
    const auto target = PANEL_TARGET(selectFileByDialogEx2);
    return target ? target(mode, initialFolder, defaultExtension, fileName, filter, title, resultPath) : -2;
}

int callSubCommandWindow(const std::string& windowName)
{
    const auto target = PANEL_TARGET(callSubCommandWindow);
    return target ? target(windowName) : -2;
}

int setEditButtonEnable(int buttonMask, int keepSelection)
{
    const auto target = PANEL_TARGET(setEditButtonEnable);
    return target ? target(buttonMask, keepSelection) : 0;
}

bool setTexture(int width, int height, std::uint64_t planes, std::uint64_t bitsPerPixel, const unsigned char* pixels)
{
    const auto target = PANEL_TARGET(setTexture);
    return target ? target(width, height, planes, bitsPerPixel, pixels) : false;
}

bool getTextureFigureRef(std::vector<TextureLineFigure>* lineFigures, std::vector<TextureLabelFigure>* labelFigures)
{
    const auto target = PANEL_TARGET(getTextureFigureRef);
    return target ? target(lineFigures, labelFigures) : false;
}

bool updateTextureFigure(std::vector<TextureLineFigure>* lineFigures, std::vector<TextureLabelFigure>* labelFigures)
{
    const auto target = PANEL_TARGET(updateTextureFigure);
    return target ? target(lineFigures, labelFigures) : false;
}
