#pragma once

// The main window: ribbon, message line, status bar with stop button and
// progress bar, four command panes, the texture pane and the 3D view. Its
// state changes only on the UI thread, through the request handlers below
// (other threads reach them through the window functions) and the ribbon.

#include "DialogRequest.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <stack>
#include <string>
#include <vector>

class CommandPane;
class QDockWidget;
#include <QDialog>
#include <QKeySequence>
class QLabel;
class QProgressBar;
class QPushButton;
class QToolBar;
class RibbonBar;
struct RibbonCommandRow;
class TextureView;
class ViewWindow;
class commonConfigurator;

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    MainFrame();
    ~MainFrame() override;

    // Builds the window; false when a part cannot be made. missingFiles is
    // set when an installation file is missing (the start then fails after
    // the command-line options have been handled).
    bool create(bool& missingFiles);
    ViewWindow* view() const { return view_; }
    // Hides the panes of the resident pages loaded during creation.
    void hideResidentPanes();

    std::wstring text(const std::wstring& key) const;

    // Requests.
    void setSystemMessage(const std::wstring& text);
    void setFilename(const std::wstring& name);
    void setBusy(bool busy);
    void setProgressValue(int percent);
    void outputMessage(const std::string& text);
    int showMessageBox(const std::string& text, const std::string& caption, int type);
    void selectFile(DialogRequest& request);
    void selectFolder(DialogRequest& request);
    // -1 when no pane matches (done is then not called), else 0 and the
    // answer goes to done (see CommandPane::callPageScript).
    int callPaneScript(const std::wstring& selector, const QString& function, const QStringList& arguments,
                       const std::function<void(bool ok, const QString& value)>& done);
    void doAction(const std::string& action);
    std::string appName() const;
    void addRecentFile(const std::wstring& path);
    int navigateWindow(const std::wstring& plugin, const std::wstring& page);
    void setCursorMode(char mode);
    void setThreadStatus(const std::string& status);
    void setUndoRedoMode(char mode);
    void runCommand(int id);
    // The window's keyboard accelerators: keys and the command each runs.
    struct Accelerator {
        QKeySequence keys;
        int id;
    };
    static const std::vector<Accelerator>& accelerators();
    // Runs the accelerator's command; false when the command is disabled now
    // or the id is no accelerator.
    bool runAccelerator(int id);
    // False when the command plug-in has no class for the row's command yet,
    // or the row's page is not installed.
    bool commandAvailable(const RibbonCommandRow& row) const;
    // "<label> is not available yet" on the message line.
    void reportUnbuilt(const RibbonCommandRow& row);
    void replayResize(const std::wstring& text);
    void replayCapture(const std::wstring& base);
    void setCompareMode(const std::wstring& what, int on);
    void setPaneCommandCheck(const std::wstring& page, int on);
    // Flags and the selection menu's image on the UI thread; the mode's region
    // type goes to the display on the caller's thread (see the window function).
    int enableEditButtons(int mask, int keepSelection, int& selectedMode);
    void setTextureImage(int width, int height, std::uint64_t planes, std::uint64_t bitsPerPixel,
                         const unsigned char* pixels);
    void redrawTexture();
    void dispatchCommand(int id);

    CommandPane* findCommandPane(const std::wstring& name) const;
    CommandPane* pane(int number) const;
    RibbonBar* ribbon() const { return ribbon_; }
    QDockWidget* texturePane() const { return texturePane_; }
    TextureView* textureView() const { return textureView_; }

    // Test hooks' view of the window.
    QString stateReport() const;
    char topCursorMode() const;
    QDialog* activeDialog() const { return activeDialog_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    bool buildRibbon();
    void localizeRibbon();
    void createCaptionBar();
    void createStatusBar();
    bool createDockingWindows();
    bool checkInstallationFiles();
    void handleCommandLine();
    void updateCommandStates();
    void placeStatusControls();
    void notifyCommandStatus(const char* status);
    void onViewCheck(int id);
    void onCompareCheck();
    void postViewMode();
    void openRecentFile(int index);
    void openDocument(const std::wstring& path, const wchar_t* errorKey);
    void showPane(QDockWidget* pane, bool show);
    void updateTitle();
    void applyWaitCursor();
    void applyLook(int look);
    void closeFloatingGroup(QWidget* group);
    void relayToStatusTip(QEvent* event);
    void onApplicationLook(int look);
    void onPolyEdit(int id);
    void showEditModeImage(int mode);
    void onBackgroundColour();
    bool runDeveloperCommand(int id);
    void onTestCommand(int id);
    void capture3dView(const char* origin);
    void askComment();
    void testPoint();
    void focusNextPane(bool forward);

    RibbonBar* ribbon_ = nullptr;
    QToolBar* captionBar_ = nullptr;
    QLabel* messageIcon_ = nullptr;
    QLabel* messageText_ = nullptr;
    QLabel* statusText_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    CommandPane* panes_[4] = {nullptr, nullptr, nullptr, nullptr}; // numbers 1, 2, 3, 5
    QDockWidget* texturePane_ = nullptr;
    TextureView* textureView_ = nullptr;
    ViewWindow* view_ = nullptr;
    QWidget* viewContainer_ = nullptr;

    QMap<int, int> viewCheckStates_;
    int stopButtonEnabled_ = 0;
    std::wstring quickGuidePath_;
    std::wstring manualPath_;
    std::wstring supportPath_;
    std::stack<char> cursorModes_;
    bool busy_ = false;
    bool residentsStarted_ = false; // the resident pages of start-up have been asked for
    char undoRedoMode_ = 'N';
    std::wstring applicationName_;
    std::wstring fileName_;
    int currentEditCommand_ = 32951;
    std::array<std::uint8_t, 9> editButtonFlags_{};
    commonConfigurator* configurator_ = nullptr;
    QStringList recentFiles_;

    int messageTimer_ = 0;
    int messageTimerId_ = 0;
    float messagePulse_ = 0.0f;
    unsigned messageColour_ = 0;
    int waitCursors_ = 0;
    bool waitOverride_ = false;
    QPointer<QDialog> activeDialog_;
};
