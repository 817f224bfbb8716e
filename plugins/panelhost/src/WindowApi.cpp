// The window functions other threads and plug-ins call. Each runs on its
// caller's thread and hands the work to the UI thread: most wait for the
// answer; the dialogs are queued and their caller waits on the request's own
// mutex and condition variable.

#include "DialogRequest.h"
#include "MainFrame.h"
#include "PanelhostApp.h"
#include "SelectionModes.h"
#include "TextureView.h"
#include "UiCall.h"
#include "ViewWindow.h"

#include <basekit/CommonUtility.h>
#include <glyphport/Glyphport.h>
#include <panelport/TextureFigure.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <atomic>
#include <string>
#include <vector>

#define PANELHOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> lastProgressValue{-99};

MainFrame* frame()
{
    PanelhostApp* app = PanelhostApp::instance();
    return app != nullptr && !app->closing() ? app->frame() : nullptr;
}

// A sent request: nothing without a frame, else the work on the UI thread.
template <typename Work>
int sendToFrame(Work work)
{
    if (frame() == nullptr)
        return 0;
    return callOnUi<int>(
        [work]() {
            if (MainFrame* f = PanelhostApp::instance()->frame())
                work(*f);
            return 0;
        },
        0);
}

// A dialog request: queued on the UI thread; the caller waits for its done
// flag. Never on the UI thread itself, which would wait for itself.
int runDialog(DialogRequest& request)
{
    if (frame() == nullptr || onUiThread())
        return 0;
    DialogWaitState wait;
    request.wait = &wait;
    const bool queued = postToUi([&request] {
        MainFrame* f = PanelhostApp::instance()->frame();
        if (f == nullptr || PanelhostApp::instance()->closing()) {
            DialogRequestDone done(request);
            return;
        }
        if (request.kind == DialogRequest::Kind::Folder)
            f->selectFolder(request);
        else
            f->selectFile(request);
    });
    if (!queued)
        return 0;
    std::unique_lock<std::mutex> lock(wait.mutex);
    wait.condition.wait(lock, [&wait] { return wait.done; });
    return request.result ? 1 : 0;
}

std::wstring wide(const std::string& text)
{
    std::wstring out;
    convertMbs2Wcs(text, out);
    return out;
}

} // namespace

PANELHOST_EXPORT int doAction(const char* argument, bool)
{
    const std::string action = argument;
    return sendToFrame([action](MainFrame& f) { f.doAction(action); });
}

PANELHOST_EXPORT int showMessageBox(const std::string& text, const std::string& caption, int type)
{
    if (frame() == nullptr)
        return 0;
    return callOnUi<int>(
        [text, caption, type]() {
            MainFrame* f = PanelhostApp::instance()->frame();
            return f != nullptr ? f->showMessageBox(text, caption, type) : 0;
        },
        0);
}

PANELHOST_EXPORT int showMessage(const char* argument, bool)
{
    const std::vector<std::string> parts = split(std::string(argument), ':');
    if (parts.size() >= 2)
        showMessageBox(parts[0], parts[1], 0);
    return 0;
}

PANELHOST_EXPORT int outputMessage(const std::string& text)
{
    return sendToFrame([text](MainFrame& f) { f.outputMessage(text); });
}

// The clipboard belongs to the UI thread; the display exchanges its view
// state text through these two. 0 on success, -1 without a window.
PANELHOST_EXPORT int setClipboardText(const std::wstring& text)
{
    if (frame() == nullptr)
        return -1;
    return callOnUi<int>(
        [text]() {
            QGuiApplication::clipboard()->setText(QString::fromStdWString(text));
            return 0;
        },
        -1);
}

PANELHOST_EXPORT int getClipboardText(std::wstring& text)
{
    if (frame() == nullptr)
        return -1;
    std::wstring read;
    const int status = callOnUi<int>(
        [&read]() {
            read = QGuiApplication::clipboard()->text().toStdWString();
            return 0;
        },
        -1);
    if (status == 0)
        text = read;
    return status;
}

PANELHOST_EXPORT int OutputMessageCmd(const char* argument, bool)
{
    return outputMessage(std::string(argument));
}

PANELHOST_EXPORT int choreman(const char* argument, bool)
{
    const std::string text = argument;
    if (frame() == nullptr)
        return 0;
    if (text.empty())
        return 1;
    const std::wstring kept = wide(text);
    const std::wstring rest = kept.substr(1);
    switch (text[0]) {
    case 'a':
        // The text travels with the queued request, so it stays valid.
        return postToUi([rest] {
                   if (MainFrame* f = PanelhostApp::instance()->frame())
                       f->addRecentFile(rest);
               })
                   ? 1
                   : 0;
    case 'e':
    case 'd': {
        const int on = text[0] == 'e' ? 1 : 0;
        return sendToFrame([rest, on](MainFrame& f) { f.setCompareMode(rest, on); });
    }
    case 'f':
    case 'g': {
        const int on = text[0] == 'f' ? 1 : 0;
        return sendToFrame([rest, on](MainFrame& f) { f.setPaneCommandCheck(rest, on); });
    }
    default:
        return static_cast<unsigned char>(text[0]);
    }
}

PANELHOST_EXPORT int capture(const char*, bool)
{
    return 0;
}

PANELHOST_EXPORT int wresize(const char*, bool)
{
    return 0;
}

PANELHOST_EXPORT void* showPluginFunctionMessageBox(void*)
{
    return nullptr;
}

PANELHOST_EXPORT void* diGetPortSafeHwnd()
{
    PanelhostApp* app = PanelhostApp::instance();
    return app != nullptr ? static_cast<void*>(app->view()) : nullptr;
}

PANELHOST_EXPORT int commandIsBusy(bool busy)
{
    return sendToFrame([busy](MainFrame& f) { f.setBusy(busy); });
}

PANELHOST_EXPORT int setSystemMessage(const std::wstring& text)
{
    return sendToFrame([text](MainFrame& f) { f.setSystemMessage(text); });
}

PANELHOST_EXPORT int setFilename(const std::wstring& fileName)
{
    return sendToFrame([fileName](MainFrame& f) { f.setFilename(fileName); });
}

PANELHOST_EXPORT int setProgressValue(int percent)
{
    if (frame() != nullptr && lastProgressValue.load() != percent)
        sendToFrame([percent](MainFrame& f) { f.setProgressValue(percent); });
    lastProgressValue.store(percent);
    return 0;
}

PANELHOST_EXPORT bool setModified(bool modified)
{
    if (frame() != nullptr)
        PanelhostApp::instance()->modified.store(modified);
    return true;
}

PANELHOST_EXPORT bool checkStopApp(bool clear)
{
    PanelhostApp* app = PanelhostApp::instance();
    if (app == nullptr)
        return false;
    return clear ? app->stopRequest.exchange(false) : app->stopRequest.load();
}

PANELHOST_EXPORT int selectFileByDialogEx(unsigned char mode, const std::wstring& defaultExtension,
                                          const std::wstring& fileName, const std::wstring& filter,
                                          const std::wstring& title, std::wstring* resultPath)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::File;
    request.mode = mode;
    request.defaultExtension = defaultExtension;
    request.fileName = fileName;
    request.filter = filter;
    request.title = title;
    request.resultPath = resultPath;
    return runDialog(request);
}

PANELHOST_EXPORT int selectFileByDialogEx2(unsigned char mode, const std::wstring& initialFolder,
                                           const std::wstring& defaultExtension, const std::wstring& fileName,
                                           const std::wstring& filter, const std::wstring& title,
                                           std::wstring* resultPath)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::FileInFolder;
    request.mode = mode;
    request.initialFolder = initialFolder;
    request.defaultExtension = defaultExtension;
    request.fileName = fileName;
    request.filter = filter;
    request.title = title;
    request.resultPath = resultPath;
    return runDialog(request);
}

PANELHOST_EXPORT int selectFolderByDialog(unsigned char mode, const std::wstring& title, std::wstring* resultFolder)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::Folder;
    request.mode = mode;
    request.title = title;
    request.resultPath = resultFolder;
    return runDialog(request);
}

PANELHOST_EXPORT int setAppThreadStatus(const std::string& status)
{
    return sendToFrame([status](MainFrame& f) { f.setThreadStatus(status); });
}

PANELHOST_EXPORT int setCursorMode(char mode)
{
    return sendToFrame([mode](MainFrame& f) { f.setCursorMode(mode); });
}

PANELHOST_EXPORT int setViewCursorMode(int normal, int withShift, int withCtrl)
{
    PanelhostApp* app = PanelhostApp::instance();
    if (app == nullptr || app->view() == nullptr)
        return 0;
    return callOnUi<int>(
        [normal, withShift, withCtrl]() {
            if (ViewWindow* view = PanelhostApp::instance()->view())
                view->setCursorSlots(normal, withShift, withCtrl);
            return 0;
        },
        0);
}

PANELHOST_EXPORT int setUndoRedoMode(char mode)
{
    return sendToFrame([mode](MainFrame& f) { f.setUndoRedoMode(mode); });
}

PANELHOST_EXPORT int callSubCommandWindow(const std::string& windowName)
{
    static const struct {
        const char* name;
        int id;
    } table[] = {{"ErrorList", 32966}, {"UserTemporaryShape", 32920}, {"FileComparator", 33025}, {"", 0}};
    for (int i = 0; *table[i].name != '\0'; ++i) {
        if (windowName == table[i].name) {
            const int id = table[i].id;
            sendToFrame([id](MainFrame& f) { f.dispatchCommand(id); });
            return 0;
        }
    }
    return -1;
}

PANELHOST_EXPORT int setEditButtonEnable(int buttonMask, int keepSelection)
{
    if (frame() == nullptr)
        return 0;
    int selectedMode = 0;
    const int result = callOnUi<int>(
        [buttonMask, keepSelection, &selectedMode]() {
            MainFrame* f = PanelhostApp::instance()->frame();
            return f != nullptr ? f->enableEditButtons(buttonMask, keepSelection, selectedMode) : 0;
        },
        0);
    // The display hears of the mode on the caller's thread, as a direct call.
    if (selectedMode != 0)
        changeRegionType(std::to_string(SelectionModes::regionType(selectedMode)).c_str(), false);
    return result;
}

PANELHOST_EXPORT bool setTexture(int width, int height, std::uint64_t planes, std::uint64_t bitsPerPixel,
                                 const unsigned char* pixels)
{
    sendToFrame([=](MainFrame& f) { f.setTextureImage(width, height, planes, bitsPerPixel, pixels); });
    return true;
}

namespace {

// Exchanges the caller's figure lists with the texture pane's, on the UI
// thread, where the pane paints them.
void swapTextureFigures(std::vector<TextureLineFigure>* lineFigures, std::vector<TextureLabelFigure>* labelFigures)
{
    if (lineFigures == nullptr || labelFigures == nullptr)
        return;
    callOnUi<int>(
        [lineFigures, labelFigures]() {
            lineFigures->swap(TextureView::lineFigures());
            labelFigures->swap(TextureView::labelFigures());
            return 0;
        },
        0);
}

} // namespace

PANELHOST_EXPORT bool getTextureFigureRef(std::vector<TextureLineFigure>* lineFigures,
                                          std::vector<TextureLabelFigure>* labelFigures)
{
    if (lineFigures != nullptr)
        lineFigures->clear();
    if (labelFigures != nullptr)
        labelFigures->clear();
    swapTextureFigures(lineFigures, labelFigures);
    return true;
}

PANELHOST_EXPORT bool updateTextureFigure(std::vector<TextureLineFigure>* lineFigures,
                                          std::vector<TextureLabelFigure>* labelFigures)
{
    swapTextureFigures(lineFigures, labelFigures);
    postToUi([] {
        if (MainFrame* f = PanelhostApp::instance()->frame())
            f->redrawTexture();
    });
    return true;
}

// Drawing into the 3D view from the display's thread: 0 when the view's
// context is current on the calling thread (then end with diEndViewDrawing),
// -1 while the view cannot be drawn.
PANELHOST_EXPORT int diBeginViewDrawing()
{
    PanelhostApp* app = PanelhostApp::instance();
    if (app == nullptr || app->closing() || app->view() == nullptr)
        return -1;
    return app->view()->beginDrawing();
}

PANELHOST_EXPORT void diEndViewDrawing(bool swap)
{
    PanelhostApp* app = PanelhostApp::instance();
    if (app != nullptr && app->view() != nullptr)
        app->view()->endDrawing(swap);
}
