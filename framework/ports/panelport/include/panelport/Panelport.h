#pragma once

// Calls into the window plug-in. Every export resolves the window plug-in's
// function of the same name once, by name ("Panelhost"), through the lookup
// function registered with Modport, and forwards the arguments unchanged.
// While the window plug-in is missing (or exports no such function) each
// export returns the neutral value given beside it and does nothing else; a
// failed lookup is tried again on the next call. Callable from any thread.

#include <panelport/PanelportExport.h>
#include <panelport/TextureFigure.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" {

// Window API.

// The 3D view's native window, or null (also before the view exists).
PANELPORT_EXPORT void* diGetPortSafeHwnd();
// -1 unresolved.
PANELPORT_EXPORT int commandIsBusy(bool busy);
PANELPORT_EXPORT int setSystemMessage(const std::wstring& text);
PANELPORT_EXPORT int setFilename(const std::wstring& fileName);
PANELPORT_EXPORT int outputMessage(const std::string& text);
PANELPORT_EXPORT int setProgressValue(int percent);
// Modal dialogs; the caller waits until they close. 1 confirmed, 0 cancelled,
// -2 unresolved (the result text is then left as it was).
PANELPORT_EXPORT int selectFileByDialogEx(unsigned char mode, const std::wstring& defaultExtension,
                                          const std::wstring& fileName, const std::wstring& filter,
                                          const std::wstring& title, std::wstring* resultPath);
PANELPORT_EXPORT int selectFolderByDialog(unsigned char mode, const std::wstring& title, std::wstring* resultFolder);
// The chosen button; -2 unresolved.
PANELPORT_EXPORT int showMessageBox(const std::string& text, const std::string& caption, int type);
// false unresolved.
PANELPORT_EXPORT bool setModified(bool modified);
PANELPORT_EXPORT bool checkStopApp(bool clear);
// -1 unresolved.
PANELPORT_EXPORT int setAppThreadStatus(const std::string& status);
PANELPORT_EXPORT int setCursorMode(char mode);
PANELPORT_EXPORT int setViewCursorMode(int normal, int withShift, int withCtrl);
PANELPORT_EXPORT int setUndoRedoMode(char mode);
// -2 unresolved.
PANELPORT_EXPORT int selectFileByDialogEx2(unsigned char mode, const std::wstring& initialFolder,
                                           const std::wstring& defaultExtension, const std::wstring& fileName,
                                           const std::wstring& filter, const std::wstring& title,
                                           std::wstring* resultPath);
PANELPORT_EXPORT int callSubCommandWindow(const std::string& windowName);
// 0 unresolved.
PANELPORT_EXPORT int setEditButtonEnable(int buttonMask, int keepSelection);
// false unresolved. Null pixels hide the texture view.
PANELPORT_EXPORT bool setTexture(int width, int height, std::uint64_t planes, std::uint64_t bitsPerPixel,
                                 const unsigned char* pixels);
PANELPORT_EXPORT bool getTextureFigureRef(std::vector<TextureLineFigure>* lineFigures,
                                          std::vector<TextureLabelFigure>* labelFigures);
PANELPORT_EXPORT bool updateTextureFigure(std::vector<TextureLineFigure>* lineFigures,
                                          std::vector<TextureLabelFigure>* labelFigures);

// Controls and script functions of the command pages. A window is a pane
// selector: "#current" or the file name of the page shown in a pane.

// DBL_MIN (2.2250738585072014e-308) unresolved.
PANELPORT_EXPORT double getControlRealValue(const std::string& window, const std::string& control);
// -1 unresolved.
PANELPORT_EXPORT int setControlRealValue(const std::string& window, const std::string& control, double value);
PANELPORT_EXPORT int setControlRealValueWithPrecision(const std::string& window, const std::string& control,
                                                      double value, int precision, bool fixed);
// INT_MIN unresolved.
PANELPORT_EXPORT int getControlIntValue(const std::string& window, const std::string& control);
// -1 unresolved.
PANELPORT_EXPORT int setControlIntValue(const std::string& window, const std::string& control, int value);
// Empty unresolved.
PANELPORT_EXPORT std::string getControlStringValue(const std::string& window, const std::string& control);
// -1 unresolved.
PANELPORT_EXPORT int setControlStringValue(const std::string& window, const std::string& control,
                                           const std::string& text);
// false unresolved.
PANELPORT_EXPORT bool getControlBoolValue(const std::string& window, const std::string& control);
// -1 unresolved, for all below unless stated.
PANELPORT_EXPORT int setControlBoolValue(const std::string& window, const std::string& control, bool value);
PANELPORT_EXPORT int setControlErrorValue(const std::string& window, const std::string& control,
                                          const std::string& row);
PANELPORT_EXPORT int getCommandParams(const std::wstring& window, const std::wstring& name, std::wstring& params);
PANELPORT_EXPORT int setCommandParams(const std::wstring& window, const std::wstring& name,
                                      const std::wstring& params);
PANELPORT_EXPORT int setControlVisible(const std::string& window, const std::string& control, bool visible);
PANELPORT_EXPORT int appendControlStringValue(const std::string& window, const std::string& control,
                                              const std::string& text);
PANELPORT_EXPORT int clearSelectOptions(const std::string& window, const std::string& control,
                                        const std::string& text);
PANELPORT_EXPORT int getMyAppName(std::string& name);
// INT_MIN unresolved.
PANELPORT_EXPORT int setViewConfiguration(const std::wstring& window, const std::wstring& configuration);
PANELPORT_EXPORT int navigateWindow(const std::string& pluginName, const std::string& page);
PANELPORT_EXPORT int callControlEvent(const std::wstring& window, const std::wstring& control,
                                      const std::wstring& event);
PANELPORT_EXPORT int callWebUiFunction(const std::string& function, const std::string& window,
                                       const std::string& argument, std::string& result);
// The list is taken by value; the window receives a copy of it.
PANELPORT_EXPORT int setControlDisabled(const std::string& window, std::vector<std::string> controls,
                                        bool disabled);

} // extern "C"
