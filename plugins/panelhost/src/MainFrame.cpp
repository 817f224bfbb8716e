#include "MainFrame.h"

#include "AboutDialog.h"
#include "CommandPane.h"
#include "DeveloperCommands.h"
#include "FileFilter.h"
#include "FrameGeometry.h"
#include "HtmlView.h"
#include "MessageKind.h"
#include "PagePath.h"
#include "PanelhostApp.h"
#include "RibbonBar.h"
#include "RibbonTables.h"
#include "SelectionModes.h"
#include "LineInputDialog.h"
#include "TextureView.h"
#include "UserProfile.h"
#include "ViewWindow.h"

#include <basekit/CommonUtility.h>
#include <basekit/InstallationSettings.h>
#include <basekit/LockerBox.h>
#include <basekit/commonConfigurator.h>
#include <glyphport/Glyphport.h>
#include <modport/Modport.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QShortcut>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextStream>
#include <QToolTip>
#include <QTimerEvent>
#include <QToolBar>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::string narrow(const std::wstring& text)
{
    std::string out;
    convertWcs2Mbs(text, out);
    return out;
}

std::wstring wide(const std::string& text)
{
    std::wstring out;
    convertMbs2Wcs(text, out);
    return out;
}

QString qs(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

int post(const char* origin, const std::string& target, const std::string& command, const std::string& argument)
{
    PanelhostApp* app = PanelhostApp::instance();
    return app != nullptr ? app->postEvent(origin, target, command, argument) : -99;
}

QString programFolder()
{
    return QString::fromStdString(getModuleFolder());
}

std::vector<std::string> commandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : all) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return arguments;
}

// Message-box style flags and answers of the window functions' callers.
int runMessageBox(QWidget* owner, const QString& text, const QString& caption, int type)
{
    QMessageBox box(owner);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(caption);
    switch (type & 0xF0) {
    case 0x10: box.setIcon(QMessageBox::Critical); break;
    case 0x20: box.setIcon(QMessageBox::Question); break;
    case 0x30: box.setIcon(QMessageBox::Warning); break;
    case 0x40: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    switch (type & 0x0F) {
    case 1: choices = {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}}; break;
    case 2: choices = {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}}; break;
    case 3: choices = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}}; break;
    case 4: choices = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}}; break;
    case 5: choices = {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}}; break;
    default: choices = {{QMessageBox::Ok, 1}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& choice : choices)
        buttons |= choice.button;
    box.setStandardButtons(buttons);
    const int defaultIndex = (type & 0x300) >> 8;
    if (defaultIndex < static_cast<int>(choices.size()))
        box.setDefaultButton(choices[defaultIndex].button);
    const int pressed = box.exec();
    for (const Choice& choice : choices)
        if (pressed == choice.button)
            return choice.answer;
    return 2;
}

} // namespace

MainFrame::MainFrame()
{
    setObjectName(QStringLiteral("MainFrame"));
    std::string language;
    if (getLanguageConfiguration(language) == 0)
        configurator_ = getCommonConfigurator(wide(language), L"Panelhost", L"MainFrm");
    fileName_ = text(L"DefaultFileName");
    if (PanelhostApp* app = PanelhostApp::instance())
        app->look = UserProfile::ofApplication().readLook(215);
    setMinimumSize(360, 240);
}

MainFrame::~MainFrame()
{
    if (configurator_ != nullptr)
        configurator_->release();
}

std::wstring MainFrame::text(const std::wstring& key) const
{
    return configurator_ != nullptr ? configurator_->get(key) : std::wstring();
}

bool MainFrame::buildRibbon()
{
    RibbonDescription description;
    if (!RibbonDescription::load(programFolder() + QStringLiteral("/../plugin/Panelhost.kpl/resources/ribbon.txt"),
                                 description))
        return false;
    for (RibbonCategory& category : description.categories) {
        for (RibbonPanel& panel : category.panels) {
            const std::wstring name = text(L"Ribbon.Meshbench.Panel." + panel.name.toStdWString());
            if (!name.empty())
                panel.name = qs(name);
        }
    }
    description.recentLabel = qs(text(L"Ribbon.Meshbench.RecentFile"));
    ribbon_ = new RibbonBar(this);
    ribbon_->build(description);
    for (QLineEdit* edit : ribbon_->edits(32810))
        edit->setText(QStringLiteral("eventlog_out.txt"));
    for (QLineEdit* edit : ribbon_->edits(32811))
        edit->setText(QStringLiteral("eventlog_in.txt"));
    localizeRibbon();
    setMenuWidget(ribbon_);
    connect(ribbon_, &RibbonBar::commandTriggered, this, [this](int id) { dispatchCommand(id); });
    connect(ribbon_, &RibbonBar::recentFileChosen, this, [this](int index) { openRecentFile(index); });
    return true;
}

void MainFrame::localizeRibbon()
{
    auto apply = [this](int id, const std::string& name, const std::string& argument) {
        const std::wstring stem = L"Ribbon.Meshbench." + wide(name);
        const std::wstring label = text(argument.empty() ? stem + L".label" : stem + L".label_" + wide(argument));
        ribbon_->setTexts(id, qs(label), qs(text(stem + L".tips")));
    };
    for (const RibbonCommandRow* row = RibbonTables::commands(); row->id != 0; ++row)
        apply(row->id, row->name, row->argument);
    for (const RibbonKeyRow* row = RibbonTables::keys(); row->id != 0; ++row)
        apply(row->id, row->name, "");
    for (QComboBox* combo : ribbon_->combos(32882)) {
        combo->clear();
        for (int i = 1; i < 100; ++i) {
            wchar_t key[80];
            std::swprintf(key, 80, L"Ribbon.Meshbench.BackgroundColorSet.Color%02d", i);
            const std::wstring colour = text(key);
            if (colour.empty())
                break;
            combo->addItem(qs(colour));
        }
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    for (int i = 0; i < ribbon_->categoryCount(); ++i) {
        const std::wstring name = text(L"Ribbon.Meshbench.Category." + ribbon_->categoryName(i).toStdWString());
        if (!name.empty())
            ribbon_->setCategoryName(i, qs(name));
    }
    const std::wstring menuName = text(L"Ribbon.Meshbench.Category.CATEGORY00");
    if (!menuName.empty())
        ribbon_->setApplicationMenuName(qs(menuName));
    ribbon_->relayout();
}

void MainFrame::applyLook(int look)
{
    // The looks differ in the tint of the frame's bars; 205 to 210 and 219
    // keep the toolkit's own colours.
    QPalette palette = style()->standardPalette();
    QColor tint;
    bool dark = false;
    switch (look) {
    case 205: case 206: case 207: case 208: case 209: case 210: case 219: break;
    case 216: tint = QColor(0x53, 0x53, 0x53); dark = true; break;
    case 217: tint = QColor(0xE3, 0xE6, 0xEA); break;
    case 218: tint = QColor(0xD6, 0xEC, 0xF3); break;
    default: tint = QColor(0xDC, 0xE7, 0xF5); break;
    }
    if (tint.isValid()) {
        palette.setColor(QPalette::Window, tint);
        palette.setColor(QPalette::Button, tint);
        if (dark) {
            palette.setColor(QPalette::WindowText, Qt::white);
            palette.setColor(QPalette::ButtonText, Qt::white);
        }
    }
    for (QWidget* part : {static_cast<QWidget*>(ribbon_), static_cast<QWidget*>(statusBar()),
                          static_cast<QWidget*>(captionBar_)})
        if (part != nullptr)
            part->setPalette(palette);
}

void MainFrame::onApplicationLook(int look)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (PanelhostApp* app = PanelhostApp::instance())
        app->look = look;
    applyLook(look);
    UserProfile::ofApplication().writeLook(look);
    QApplication::restoreOverrideCursor();
}

void MainFrame::createStatusBar()
{
    statusText_ = new QLabel(this);
    statusText_->setObjectName(QStringLiteral("statusPane120"));
    // Messages are shown as they are, never read as markup.
    statusText_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(statusText_, 1);
    statusBar()->setMinimumHeight(22);
    stopButton_ = new QPushButton(QStringLiteral("×"), statusBar());
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    stopButton_->setFlat(true);
    progress_ = new QProgressBar(statusBar());
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    connect(stopButton_, &QPushButton::clicked, this, [] {
        if (PanelhostApp* app = PanelhostApp::instance())
            app->stopRequest.store(true);
    });
    statusBar()->installEventFilter(this);
    // The status pane's tooltip follows input near the bar's left end.
    statusText_->setMouseTracking(true);
    statusText_->installEventFilter(this);
}

void MainFrame::placeStatusControls()
{
    const QStatusBar* bar = statusBar();
    const FrameGeometry::StatusPlaces places = FrameGeometry::statusPlaces(bar->width(), bar->height());
    auto rect = [](const FrameRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); };
    stopButton_->setGeometry(rect(places.stop));
    progress_->setGeometry(rect(places.progress));
    stopButton_->raise();
    progress_->raise();
}

void MainFrame::createCaptionBar()
{
    captionBar_ = new QToolBar(this);
    captionBar_->setObjectName(QStringLiteral("captionBar"));
    captionBar_->setMovable(false);
    captionBar_->setFloatable(false);
    auto* line = new QWidget(captionBar_);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(4, 0, 4, 0);
    messageIcon_ = new QLabel(line);
    messageIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    messageIcon_->setToolTip(QStringLiteral("重要"));
    messageText_ = new QLabel(QStringLiteral(" "), line);
    messageText_->setObjectName(QStringLiteral("messageLine"));
    messageText_->setTextFormat(Qt::PlainText);
    layout->addWidget(messageIcon_);
    layout->addWidget(messageText_, 1);
    captionBar_->addWidget(line);
    addToolBar(Qt::TopToolBarArea, captionBar_);
}

bool MainFrame::createDockingWindows()
{
    struct PaneSpec {
        const wchar_t* key;
        int number;
        Qt::DockWidgetArea side;
        int width;
    };
    const PaneSpec specs[] = {{L"CommandDialog.Caption.1", 1, Qt::LeftDockWidgetArea, 405},
                              {L"CommandDialog.Caption.2", 2, Qt::RightDockWidgetArea, 290},
                              {L"CommandDialog.Caption.3", 3, Qt::RightDockWidgetArea, 290},
                              {L"CommandDialog.Caption.5", 5, Qt::RightDockWidgetArea, 290}};
    for (int i = 0; i < 4; ++i) {
        panes_[i] = new CommandPane(qs(text(specs[i].key)), this);
        panes_[i]->setObjectName(QStringLiteral("commandPane%1").arg(specs[i].number));
        panes_[i]->setWindowNumber(specs[i].number);
        addDockWidget(specs[i].side, panes_[i]);
    }
    texturePane_ = new QDockWidget(qs(text(L"CommandDialog.Caption.4")), this);
    texturePane_->setObjectName(QStringLiteral("texturePane"));
    textureView_ = new TextureView(texturePane_);
    texturePane_->setWidget(textureView_);
    addDockWidget(Qt::RightDockWidgetArea, texturePane_);
    tabifyDockWidget(panes_[1], texturePane_);
    resizeDocks({panes_[0], panes_[1]}, {405, 290}, Qt::Horizontal);
    panes_[1]->hide();
    texturePane_->hide();
    return true;
}

bool MainFrame::create(bool& missingFiles)
{
    missingFiles = false;
    if (!buildRibbon())
        return false;
    createStatusBar();
    // The category after the first is the one shown at start.
    if (ribbon_->categoryCount() > 1)
        ribbon_->setActiveCategory(1);
    createCaptionBar();
    applyLook(PanelhostApp::instance() != nullptr ? PanelhostApp::instance()->look : 215);

    view_ = new ViewWindow();
    viewContainer_ = QWidget::createWindowContainer(view_, this);
    viewContainer_->setObjectName(QStringLiteral("view"));
    viewContainer_->setMinimumSize(64, 64);
    viewContainer_->setAcceptDrops(true);
    setCentralWidget(viewContainer_);

    setDockOptions(dockOptions() | QMainWindow::GroupedDragging);
    if (!createDockingWindows())
        return false;
    // The accelerator table of the window. Ctrl+O opens models as the
    // ribbon's Open does and Ctrl+S starts the export, since the window's
    // document holds no data of its own; Ctrl+N has nothing to do for the
    // same reason. A disabled command does not run.
    for (const Accelerator& accelerator : accelerators()) {
        auto* shortcut = new QShortcut(accelerator.keys, this);
        shortcut->setObjectName(QStringLiteral("accelerator%1").arg(accelerator.id));
        const int id = accelerator.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { runAccelerator(id); });
    }
    const int checks[][2] = {{32781, 1}, {32782, 0}, {32783, 0}, {32784, 0}, {32785, 1},
                             {32786, 1}, {32787, 1}, {32788, 0}, {32789, 1}, {32790, 0},
                             {32791, 0}, {32792, 1}, {32793, 0}, {33025, 0}};
    for (const auto& check : checks)
        viewCheckStates_[check[0]] = check[1];

    // The resident pages load now; their panes are hidden once the window
    // has been shown (hideResidentPanes), so that their browsers start up.
    runCommand(33025);
    runCommand(32966);
    residentsStarted_ = true;

    const char* developer = std::getenv("STAGE.KELDANE");
    if (developer == nullptr || *developer == '\0') {
        for (int i = 0; i < 2 && ribbon_->categoryCount() > 0; ++i)
            ribbon_->removeCategory(ribbon_->categoryCount() - 1);
    }
    missingFiles = !checkInstallationFiles();
    recentFiles_ = UserProfile::ofApplication().readRecentFiles();
    ribbon_->setRecentFiles(recentFiles_);
    handleCommandLine();
    updateTitle();
    updateCommandStates();
    return true;
}

void MainFrame::hideResidentPanes()
{
    showPane(pane(5), false);
    showPane(pane(3), false);
}

bool MainFrame::checkInstallationFiles()
{
    const std::string folder = getModuleFolder();
    if (folder.empty())
        return true;
    const QString config = QString::fromStdString(folder) + QStringLiteral("/../config/");
    std::string language;
    getLanguageConfiguration(language);
    const QString docs = QString::fromStdString(folder) + QStringLiteral("/../docs/") +
                         (language.empty() ? QString() : QString::fromStdString(language) + QLatin1Char('/'));
    bool complete = true;
    auto missing = [this, &complete](const wchar_t* key) {
        QMessageBox::warning(this, QString(), qs(text(key)));
        complete = false;
    };
    if (QFileInfo(config + QStringLiteral("customIcon.ico")).isFile())
        setWindowIcon(QIcon(config + QStringLiteral("customIcon.ico")));
    else
        missing(L"Message.Configuration.IconInfoError");
    if (!QFileInfo(config + QStringLiteral("customIcon.bmp")).isFile())
        missing(L"Message.Configuration.IconInfoError");
    std::string name;
    if (getConfiguration(ConfigAppName, name, wide(config.toStdString()).c_str()) == 0 && !name.empty()) {
        applicationName_ = wide(name);
    } else {
        missing(L"Message.Configuration.AppInfoError");
    }
    if (QFileInfo(docs + QStringLiteral("QuickGuide.pdf")).isFile())
        quickGuidePath_ = (docs + QStringLiteral("QuickGuide.pdf")).toStdWString();
    else
        missing(L"Message.Configuration.QuickGuideError");
    if (QFileInfo(docs + QStringLiteral("TrivantaManual.pdf")).isFile())
        manualPath_ = (docs + QStringLiteral("TrivantaManual.pdf")).toStdWString();
    else if (QFileInfo(docs + QStringLiteral("Manual.pdf")).isFile())
        manualPath_ = (docs + QStringLiteral("Manual.pdf")).toStdWString();
    else
        missing(L"Message.Configuration.ManualError");
    if (QFileInfo(config + QStringLiteral("support.html")).isFile())
        supportPath_ = (config + QStringLiteral("support.html")).toStdWString();
    else
        missing(L"Message.Configuration.SupportInfoError");
    return complete;
}

void MainFrame::handleCommandLine()
{
    using Kind = DeveloperCommands::Option::Kind;
    for (const DeveloperCommands::Option& option : DeveloperCommands::options(commandLine())) {
        const std::string& value = option.value;
        if (option.kind == Kind::Player) {
            post("CMainFrame::OnCreate", "EventHandler", "Player", value);
            std::printf("#playlog:%s\n", value.c_str());
        } else if (option.kind == Kind::Recorder) {
            post("CMainFrame::OnCreate", "EventHandler", "Recorder", value);
            std::printf("#reclog:%s\n", value.c_str());
        } else {
            std::printf("#navi:%s", value.c_str());
            std::ifstream in(value, std::ios::binary);
            if (in) {
                std::printf("//read");
                const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                std::vector<std::wstring>& comments = DeveloperCommands::navigationComments();
                for (std::wstring& line : DeveloperCommands::readNavigationComments(all))
                    comments.push_back(std::move(line));
            }
            std::printf("\n");
        }
    }
    std::fflush(stdout);
}

void MainFrame::updateTitle()
{
    setWindowTitle(qs(fileName_ + L" - " + applicationName_));
}

CommandPane* MainFrame::pane(int number) const
{
    switch (number) {
    case 1: return panes_[0];
    case 2: return panes_[1];
    case 3: return panes_[2];
    case 5: return panes_[3];
    default: return nullptr;
    }
}

void MainFrame::showPane(QDockWidget* dock, bool show)
{
    if (dock == nullptr)
        return;
    // A pane of a floating tab group speaks for the whole group.
    if (CommandPane::groupWindow(dock) != nullptr) {
        const QList<QDockWidget*> group = CommandPane::groupPanes(dock);
        if (group.size() > 1)
            for (QDockWidget* member : group)
                if (auto* command = qobject_cast<CommandPane*>(member))
                    command->reportVisibility(show ? 1 : 0);
    }
    if (show) {
        dock->show();
        dock->raise();
    } else {
        dock->hide();
    }
}

void MainFrame::updateCommandStates()
{
    if (ribbon_ == nullptr)
        return;
    const int look = PanelhostApp::instance() != nullptr ? PanelhostApp::instance()->look : 215;
    ribbon_->updateStates([this, look](int id, bool& enabled, int& checked) {
        if ((id >= 32781 && id <= 32793) || id == 33025) {
            const auto it = viewCheckStates_.find(id);
            enabled = !busy_ && it != viewCheckStates_.end();
            checked = it != viewCheckStates_.end() && it.value() != 0 ? 1 : 0;
        } else if (id == 32805) {
            enabled = !busy_ && (undoRedoMode_ == 'U' || undoRedoMode_ == 'W');
        } else if (id == 32804) {
            enabled = !busy_ && (undoRedoMode_ == 'R' || undoRedoMode_ == 'W');
        } else if (id == 221 || id == 32780) {
            enabled = !busy_;
            checked = (id == 221 ? captionBar_->isVisible() : statusBar()->isVisible()) ? 1 : 0;
        } else if (id >= 205 && id <= 219) {
            checked = id == look ? 1 : 0;
        } else if (id >= SelectionModes::kNext && id <= SelectionModes::kLast) {
            enabled = SelectionModes::enabled(id, busy_, currentEditCommand_, editButtonFlags_) == 1;
        } else if ((id >= 32802 && id <= 33052) || id == 1041 || (id >= 57616 && id <= 57631)) {
            enabled = !busy_;
        }
    });
    stopButton_->setEnabled(stopButtonEnabled_ != 0);
}

void MainFrame::dispatchCommand(int id)
{
    if (id >= 32781 && id <= 32793)
        onViewCheck(id);
    else if (id == 33025)
        onCompareCheck();
    else if (id == 32805)
        post("CMainFrame::OnUndo", "Meshbench", "%PolygonTestUndo", "");
    else if (id == 32804)
        post("CMainFrame::OnRedo", "Meshbench", "%PolygonTestRedo", "");
    else if (id >= SelectionModes::kNext && id <= SelectionModes::kLast)
        onPolyEdit(id);
    else if (id == 32882)
        onBackgroundColour();
    else if (runDeveloperCommand(id)) {
    }
    else if (id == 32974)
        close();
    else if (id == 57664)
        AboutDialog(PanelhostApp::instance() != nullptr ? PanelhostApp::instance()->aboutPath : std::wstring(), this)
            .exec();
    else if (id >= 205 && id <= 219)
        onApplicationLook(id);
    else if (id == 221)
        captionBar_->setVisible(!captionBar_->isVisible());
    else if (id == 32780)
        statusBar()->setVisible(!statusBar()->isVisible());
    else
        runCommand(id);
    updateCommandStates();
}

void MainFrame::openRecentFile(int index)
{
    if (index < 0 || index >= recentFiles_.size())
        return;
    auto path = std::make_shared<std::wstring>(recentFiles_[index].toStdWString());
    const std::uint64_t id = depositLockerBox(path, L"std::wstring");
    post("Panelhost", "Meshbench", "%PolygonTest01", "+" + std::to_string(id));
}

void MainFrame::openDocument(const std::wstring& path, const wchar_t* errorKey)
{
    if (!path.empty() && QFileInfo(qs(path)).isFile()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path)));
        return;
    }
    outputMessage(narrow(text(errorKey)));
}

void MainFrame::runCommand(int id)
{
    const char* origin = "CMainFrame::OnPolytest01";
    if (id < 32802 || id > 33052)
        return;
    switch (id) {
    case 32802: openDocument(quickGuidePath_, L"Message.Configuration.QuickGuideError"); return;
    case 32803: openDocument(supportPath_, L"Message.Configuration.SupportInfoError"); return;
    case 32854: openDocument(manualPath_, L"Message.Configuration.ManualError"); return;
    case 32830: post(origin, "Meshbench", "%PolygonTest01", ""); return;
    case 32870: post(origin, "Meshbench", "%PolygonTest01", "addShell"); return;
    case 32835: post(origin, "Glyphview", "setView", "RR"); return;
    case 32859: post(origin, "Glyphview", "setView", "IT"); return;
    case 32860: post(origin, "Glyphview", "setView", "IB"); return;
    case 32861: post(origin, "Glyphview", "setView", "I"); return;
    case 32862: post(origin, "Glyphview", "setView", "Ib"); return;
    case 32863: post(origin, "Glyphview", "setView", "IR"); return;
    case 32864: post(origin, "Glyphview", "setView", "IL"); return;
    case 32865: post(origin, "Glyphview", "setView", "I"); return;
    case 32868: post(origin, "Glyphview", "%setClipPlane", ""); return;
    case 32966: {
        CommandPane* resident = pane(3);
        resident->view()->setPendingEvent("Meshbench", "!ErrorList.uiloaded", "");
        resident->loadCommandPage("cmdErrorList/ErrorList.html", "Meshbench");
        resident->setTargetName(L"Meshbench");
        resident->setCommandName(L"!ErrorList");
        showPane(resident, true);
        return;
    }
    case 33023:
    case 33025: {
        if (const RibbonCommandRow* row = RibbonTables::findCommand(33025);
            row != nullptr && !commandAvailable(*row)) {
            // Nothing to navigate to: pane 5 stays empty, said once at start
            // in the log and on the message line when the user asks.
            if (!residentsStarted_)
                std::printf("File comparison is not built yet; its pane stays empty.\n");
            else
                reportUnbuilt(*row);
            return;
        }
        CommandPane* resident = pane(5);
        resident->view()->setPendingEvent("Meshbench", "!FileComparator.uiloaded", "");
        resident->loadCommandPage("cmdFileComparator/FileComparator.html", "Meshbench");
        resident->setTargetName(L"Meshbench");
        resident->setCommandName(L"!FileComparator");
        resident->setRibbonCommandId(33025);
        showPane(resident, true);
        return;
    }
    default:
        break;
    }
    if ((id >= 32804 && id <= 32829) || (id >= 32882 && id <= 32959) || id == 32969 || id == 32974 || id == 32975 ||
        id == 32858 || id == 32961 || id == 32962 || id == 32968 || id == 32971 || id == 32972)
        return;
    const RibbonCommandRow* row = RibbonTables::findCommand(id);
    if (row == nullptr)
        return;
    if (!commandAvailable(*row)) {
        // Said on the message line; the current command goes on and pane 1
        // keeps its page.
        reportUnbuilt(*row);
        return;
    }
    CommandPane* current = pane(1);
    if (*row->page != '\0') {
        post(origin, "#current", "#current.suspend", "");
        current->view()->setPendingEvent(RibbonTables::kTarget, std::string(row->name) + ".uiloaded", row->argument);
        current->loadCommandPage(row->page, RibbonTables::kTarget);
        showPane(current, true);
    } else {
        post(origin, RibbonTables::kTarget, std::string(row->name) + ".init", "");
        showPane(current, false);
    }
}

const std::vector<MainFrame::Accelerator>& MainFrame::accelerators()
{
    static const std::vector<Accelerator> table = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), 57600},  {QKeySequence(Qt::CTRL | Qt::Key_O), 57601},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), 57607},  {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
        {QKeySequence(Qt::Key_F6), 57680},            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), SelectionModes::kNext},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), 32804},  {QKeySequence(Qt::CTRL | Qt::Key_Z), 32805},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681}};
    return table;
}

bool MainFrame::runAccelerator(int id)
{
    switch (id) {
    case 57601: // open: the ribbon's Open
        if (busy_)
            return false;
        dispatchCommand(32830);
        return true;
    case 57603: // save: the export command
        if (busy_)
            return false;
        dispatchCommand(32834);
        return true;
    case 57607: // exit: closing asks as the window's close button does
        close();
        return true;
    case 57680:
    case 57681:
        focusNextPane(id == 57680);
        return true;
    case 32804:
        if (busy_ || (undoRedoMode_ != 'R' && undoRedoMode_ != 'W'))
            return false;
        dispatchCommand(id);
        return true;
    case 32805:
        if (busy_ || (undoRedoMode_ != 'U' && undoRedoMode_ != 'W'))
            return false;
        dispatchCommand(id);
        return true;
    default:
        if (id == SelectionModes::kNext) {
            if (busy_ || SelectionModes::enabled(id, busy_, currentEditCommand_, editButtonFlags_) != 1)
                return false;
            dispatchCommand(id);
            return true;
        }
        return false;
    }
}

void MainFrame::focusNextPane(bool forward)
{
    // The 3D view and the shown panes, in the order they sit in the window.
    QList<QWidget*> areas{viewContainer_};
    for (int number : {1, 2, 3, 5})
        if (pane(number) != nullptr && pane(number)->isVisible())
            areas << pane(number);
    if (texturePane_->isVisible())
        areas << texturePane_;
    const QWidget* focused = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < areas.size(); ++i)
        if (focused != nullptr && (focused == areas[i] || areas[i]->isAncestorOf(focused)))
            current = i;
    const qsizetype count = areas.size();
    const qsizetype next = current < 0 ? 0 : (current + (forward ? 1 : count - 1)) % count;
    QWidget* area = areas[next];
    if (auto* dock = qobject_cast<QDockWidget*>(area); dock != nullptr && dock->widget() != nullptr)
        area = dock->widget();
    area->setFocus(Qt::ShortcutFocusReason);
    if (area == viewContainer_)
        view_->requestActivate();
}

void MainFrame::reportUnbuilt(const RibbonCommandRow& row)
{
    std::wstring label = text(L"Ribbon.Meshbench." + wide(row.name) +
                              (*row.argument != '\0' ? L".label_" + wide(row.argument) : L".label"));
    if (label.empty())
        label = wide(row.name);
    QString message = qs(text(L"Message.Ribbon.CommandNotBuilt"));
    if (message.isEmpty())
        message = QStringLiteral("%1: not available yet.");
    outputMessage("?" + message.arg(qs(label)).toStdString());
}

bool MainFrame::commandAvailable(const RibbonCommandRow& row) const
{
    // The command plug-in says whether it has the command's class; one that
    // cannot be asked is trusted.
    const LookupFunction lookup = getRegistFunction();
    using HasClass = int (*)(const char*, bool);
    const auto hasClass =
        lookup != nullptr ? reinterpret_cast<HasClass>(lookup(RibbonTables::kTarget, "hasCommandClass")) : nullptr;
    if (hasClass != nullptr && hasClass(row.name, false) != 1)
        return false;
    if (*row.page == '\0')
        return true;
    const std::string folder = getModuleFolder();
    return folder.empty() ||
           QFileInfo(QString::fromStdString(folder + "/.." + CommandPane::pluginFolder(RibbonTables::kTarget) + "resources/" + row.page))
               .isFile();
}

void MainFrame::onViewCheck(int id)
{
    const auto it = viewCheckStates_.find(id);
    if (it == viewCheckStates_.end())
        return;
    it.value() = it.value() == 0 ? 1 : 0;
    postViewMode();
}

void MainFrame::postViewMode()
{
    static const int bits[][2] = {{32781, 1},    {32782, 2},    {32783, 4},    {32784, 8},
                                  {32785, 32},   {32786, 256},  {32787, 512},  {32788, 1024},
                                  {32790, 4096}, {32791, 8192}, {32792, 16384}, {32793, 32768}};
    int mask = 0;
    for (const auto& bit : bits) {
        if (!viewCheckStates_.contains(bit[0]))
            viewCheckStates_[bit[0]] = 0;
        mask += viewCheckStates_.value(bit[0]) * bit[1];
    }
    post("CMainFrame::PostViewMode", "Glyphview", "viewmode", std::to_string(mask));
    post("CMainFrame::PostViewMode", "Glyphview", "draw", "");
}

void MainFrame::onCompareCheck()
{
    const auto it = viewCheckStates_.find(33025);
    if (it == viewCheckStates_.end())
        return;
    // Not built: the toggle stays off and says so.
    if (const RibbonCommandRow* row = RibbonTables::findCommand(33025);
        it.value() == 0 && row != nullptr && !commandAvailable(*row)) {
        reportUnbuilt(*row);
        return;
    }
    it.value() = it.value() == 0 ? 1 : 0;
    if (it.value() == 1) {
        runCommand(33025);
        return;
    }
    CommandPane* resident = pane(5);
    if (resident->isVisible()) {
        showPane(resident, false);
        resident->setLogicalVisible(0);
    }
}

void MainFrame::setSystemMessage(const std::wstring& message)
{
    statusText_->setText(qs(message));
}

void MainFrame::setFilename(const std::wstring& name)
{
    fileName_ = name;
    updateTitle();
}

void MainFrame::setProgressValue(int percent)
{
    progress_->setValue(percent);
}

void MainFrame::notifyCommandStatus(const char* status)
{
    pane(1)->callPageScript(QStringLiteral("commandStatus"), {QString::fromUtf8(status)}, [](bool, const QString&) {});
}

void MainFrame::setBusy(bool busy)
{
    if (busy) {
        busy_ = true;
        for (int i = 0; i < 4; ++i)
            panes_[i]->view()->setEnabled(false);
        texturePane_->setEnabled(false);
        viewContainer_->setAcceptDrops(false);
        ++waitCursors_;
        applyWaitCursor();
        updateCommandStates();
        notifyCommandStatus("BUSY");
        post("CMainFrame::setBusy", "EventHandler", "EventHandler", "play_sleep");
    } else {
        busy_ = false;
        for (int i = 0; i < 4; ++i)
            panes_[i]->view()->setEnabled(true);
        texturePane_->setEnabled(true);
        waitCursors_ = std::max(waitCursors_ - 3, 0);
        applyWaitCursor();
        updateCommandStates();
        notifyCommandStatus("FREE");
        viewContainer_->setAcceptDrops(true);
        post("CMainFrame::setBusy", "EventHandler", "EventHandler", "play_getup");
    }
}

void MainFrame::outputMessage(const std::string& message)
{
    const MessageKind::Look look = MessageKind::classify(wide(message));
    if (look.kind == MessageKind::Kind::Status) {
        statusText_->setText(qs(look.shown));
        return;
    }
    const QStyle::StandardPixmap icon = look.bitmap == 339   ? QStyle::SP_MessageBoxCritical
                                        : look.bitmap == 341 ? QStyle::SP_MessageBoxWarning
                                                             : QStyle::SP_MessageBoxInformation;
    messageIcon_->setPixmap(style()->standardIcon(icon).pixmap(16, 16));
    messageColour_ = look.colour;
    messageText_->setStyleSheet(QStringLiteral("color: #%1").arg(look.colour, 6, 16, QLatin1Char('0')));
    if (messageTimerId_ != 0) {
        killTimer(messageTimerId_);
        messageTimerId_ = 0;
        messageTimer_ = 0;
    }
    if (look.timer != 0) {
        messageTimerId_ = startTimer(150);
        messageTimer_ = look.timer;
    }
    messageText_->setText(qs(look.shown));
}

void MainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == messageTimerId_ && messageTimer_ != 0) {
        const int c = MessageKind::pulse(messagePulse_);
        messageColour_ = messageTimer_ == 2000 ? static_cast<unsigned>(c) << 16 : static_cast<unsigned>(c) << 8;
        messageText_->setStyleSheet(QStringLiteral("color: #%1").arg(messageColour_, 6, 16, QLatin1Char('0')));
    }
    messagePulse_ += 0.3f;
    QMainWindow::timerEvent(event);
}

int MainFrame::showMessageBox(const std::string& message, const std::string& caption, int type)
{
    return runMessageBox(this, QString::fromUtf8(message.c_str()), QString::fromUtf8(caption.c_str()), type);
}

void MainFrame::selectFile(DialogRequest& request)
{
    DialogRequestDone done(request);
    request.result = false;
    QFileDialog dialog(nullptr, qs(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    if (request.mode == 1) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(qs(request.defaultExtension));
    if (!request.initialFolder.empty())
        dialog.setDirectory(qs(request.initialFolder));
    const QString filters = FileFilter::toNameFilters(qs(request.filter));
    if (!filters.isEmpty())
        dialog.setNameFilter(filters);
    if (!request.fileName.empty())
        dialog.selectFile(qs(request.fileName));
    QString picked;
    connect(&dialog, &QFileDialog::filesSelected, &dialog,
            [&picked](const QStringList& files) { picked = files.value(0); });
    activeDialog_ = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    activeDialog_ = nullptr;
    if (dialog.property("answer").isValid())
        picked = dialog.property("answer").toString();
    const QString chosen = accepted ? (picked.isEmpty() ? dialog.selectedFiles().value(0) : picked) : QString();
    if (accepted && !chosen.isEmpty()) {
        request.result = true;
        *request.resultPath = chosen.toStdWString();
    } else {
        request.resultPath->clear();
    }
}

void MainFrame::selectFolder(DialogRequest& request)
{
    DialogRequestDone done(request);
    request.result = false;
    QFileDialog dialog(nullptr, qs(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    QString picked;
    connect(&dialog, &QFileDialog::filesSelected, &dialog,
            [&picked](const QStringList& files) { picked = files.value(0); });
    activeDialog_ = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    activeDialog_ = nullptr;
    if (dialog.property("answer").isValid())
        picked = dialog.property("answer").toString();
    const QString chosen = accepted ? (picked.isEmpty() ? dialog.selectedFiles().value(0) : picked) : QString();
    if (accepted && !chosen.isEmpty()) {
        request.result = true;
        *request.resultPath = chosen.toStdWString();
    } else {
        request.resultPath->clear();
    }
}

CommandPane* MainFrame::findCommandPane(const std::wstring& name) const
{
    const std::string wanted = PagePath::asciiLower(narrow(name));
    for (CommandPane* candidate : panes_)
        if (PagePath::asciiLower(narrow(candidate->getPageName())) == wanted)
            return candidate;
    return nullptr;
}

int MainFrame::callPaneScript(const std::wstring& selector, const QString& function, const QStringList& arguments,
                              const std::function<void(bool ok, const QString& value)>& done)
{
    CommandPane* target = selector == L"#current" ? pane(1) : findCommandPane(selector);
    if (target == nullptr)
        return -1;
    target->callPageScript(function, arguments, done);
    return 0;
}

void MainFrame::doAction(const std::string& action)
{
    if (action == "L") {
        ribbon_->removeCommand(32833);
        ribbon_->removeCommand(32950);
        if (configurator_ == nullptr) {
            std::string language;
            if (getLanguageConfiguration(language) == 0)
                configurator_ = getCommonConfigurator(wide(language), L"Panelhost", L"");
        }
        return;
    }
    for (const RibbonCommandRow* row = RibbonTables::commands(); row->id != 0; ++row) {
        if (std::string(row->name) + ".uiloaded" == action) {
            runCommand(row->id);
            return;
        }
    }
    for (const RibbonCommandRow* row = RibbonTables::directCommands(); row->id != 0; ++row) {
        if (row->name == action) {
            runCommand(row->id);
            return;
        }
    }
    for (const RibbonKeyRow* row = RibbonTables::testCommands(); row->id != 0; ++row) {
        if (row->name == action) {
            onTestCommand(row->id);
            return;
        }
    }
}

std::string MainFrame::appName() const
{
    std::string name = narrow(applicationName_);
    if (name.size() > 511)
        name.resize(511);
    return name;
}

void MainFrame::addRecentFile(const std::wstring& path)
{
    const QFileInfo info(qs(path));
    if (!info.exists() || info.isDir())
        return;
    recentFiles_.removeAll(qs(path));
    recentFiles_.prepend(qs(path));
    while (recentFiles_.size() > 8)
        recentFiles_.removeLast();
    ribbon_->setRecentFiles(recentFiles_);
    UserProfile::ofApplication().writeRecentFiles(recentFiles_);
}

int MainFrame::navigateWindow(const std::wstring& plugin, const std::wstring& page)
{
    if (!pane(1)->isVisible())
        return -1;
    pane(1)->loadCommandPage(narrow(page), narrow(plugin));
    return 0;
}

void MainFrame::setCursorMode(char mode)
{
    switch (mode) {
    case 'A':
    case 'V':
        cursorModes_.push(mode);
        setBusy(true);
        break;
    case 'C':
        while (!cursorModes_.empty())
            cursorModes_.pop();
        setBusy(false);
        break;
    case 'P':
        if (!cursorModes_.empty())
            cursorModes_.pop();
        if (cursorModes_.empty())
            setBusy(false);
        break;
    default:
        break;
    }
    applyWaitCursor();
}

void MainFrame::applyWaitCursor()
{
    // While busy in mode "V" the 3D view keeps its own cursor: the wait
    // cursor shows only over the ribbon, pane 1, the status and caption bars.
    const bool waiting = waitCursors_ > 0;
    const bool viewKeepsItsOwn = busy_ && !cursorModes_.empty() && cursorModes_.top() == 'V';
    const bool everywhere = waiting && !viewKeepsItsOwn;
    if (everywhere != waitOverride_) {
        if (everywhere)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        waitOverride_ = everywhere;
    }
    for (QWidget* part : {static_cast<QWidget*>(ribbon_), static_cast<QWidget*>(pane(1)),
                          static_cast<QWidget*>(statusBar()), static_cast<QWidget*>(captionBar_)}) {
        if (waiting && viewKeepsItsOwn)
            part->setCursor(Qt::WaitCursor);
        else
            part->unsetCursor();
    }
}

char MainFrame::topCursorMode() const
{
    return cursorModes_.empty() ? 'E' : cursorModes_.top();
}

void MainFrame::setThreadStatus(const std::string& status)
{
    if (status == "START")
        stopButtonEnabled_ = 1;
    else if (status == "END")
        stopButtonEnabled_ = 0;
    updateCommandStates();
}

void MainFrame::setUndoRedoMode(char mode)
{
    if (mode == 'N' || mode == 'R' || mode == 'U' || mode == 'W')
        undoRedoMode_ = mode;
    updateCommandStates();
}

void MainFrame::replayResize(const std::wstring& textValue)
{
    if (textValue.empty())
        return;
    const std::vector<std::wstring> parts = split(textValue, L':');
    if (parts.size() < 5 || parts[0].size() < 2)
        return;
    const int width = std::atoi(narrow(parts[3]).c_str());
    const int height = std::atoi(narrow(parts[4]).c_str());
    QWidget* target = nullptr;
    if (parts[0][1] == L'0')
        target = this;
    else if (parts[0][1] == L'1')
        target = pane(1);
    else if (parts[0][1] == L'2')
        target = pane(2);
    if (target == nullptr || (target->width() == width && target->height() == height))
        return;
    auto* dock = qobject_cast<QDockWidget*>(target);
    if (dock != nullptr && !dock->isFloating()) {
        resizeDocks({dock}, {width}, Qt::Horizontal);
        resizeDocks({dock}, {height}, Qt::Vertical);
    } else {
        target->resize(width, height);
    }
}

void MainFrame::replayCapture(const std::wstring& base)
{
    const QString path = qs(base);
    const QPixmap image = pane(1)->grab();
    if (!image.isNull())
        image.save(path + QStringLiteral(".png"), "PNG");
    callPaneScript(L"#current", QStringLiteral("getCommandParams"), {QStringLiteral("id")},
                   [path](bool, const QString& params) {
                       QFile file(path + QStringLiteral(".txt"));
                       if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
                           return;
                       QTextStream out(&file);
                       const std::vector<std::string> parts = split(params.toStdString(), ';');
                       for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
                           out << QString::fromStdString(parts[i]) << ' ' << QString::fromStdString(parts[i + 1])
                               << '\n';
                   });
}

void MainFrame::setCompareMode(const std::wstring& what, int on)
{
    if (what != L"irv" || viewCheckStates_.value(32784, 0) == on)
        return;
    onViewCheck(32784);
    postViewMode();
    updateCommandStates();
}

void MainFrame::setPaneCommandCheck(const std::wstring& page, int on)
{
    CommandPane* found = findCommandPane(page);
    if (found == nullptr || found->getRibbonCommandId() == 0)
        return;
    const auto it = viewCheckStates_.find(found->getRibbonCommandId());
    if (it != viewCheckStates_.end() && it.value() != on)
        it.value() = on;
    updateCommandStates();
}

int MainFrame::enableEditButtons(int mask, int keepSelection, int& selectedMode)
{
    const SelectionModes::Enable enabled = SelectionModes::enable(mask, keepSelection);
    editButtonFlags_ = enabled.flags;
    selectedMode = enabled.selectMode;
    if (selectedMode != 0)
        showEditModeImage(selectedMode);
    updateCommandStates();
    return enabled.result;
}

void MainFrame::showEditModeImage(int mode)
{
    // The selection menu button shows the picture of the chosen mode.
    const QList<QAction*> chosen = ribbon_->actions(mode);
    if (chosen.isEmpty())
        return;
    const QIcon icon = chosen.front()->icon();
    for (QAction* menu : ribbon_->actions(SelectionModes::kMenu))
        menu->setIcon(icon);
    ribbon_->update();
}

void MainFrame::onPolyEdit(int id)
{
    if (id == SelectionModes::kNext) {
        currentEditCommand_ = SelectionModes::next(currentEditCommand_);
        id = currentEditCommand_;
    } else if (id == SelectionModes::kPrevious) {
        currentEditCommand_ = SelectionModes::previous(currentEditCommand_);
        id = currentEditCommand_;
    } else if (id == SelectionModes::kMenu) {
        return;
    }
    if (id < SelectionModes::kFirst || id > SelectionModes::kLast)
        return;
    showEditModeImage(id);
    post("CMainFrame::OnPolyEdit01", "Glyphview", "changeRegionType", std::to_string(SelectionModes::regionType(id)));
}

void MainFrame::onBackgroundColour()
{
    const QList<QComboBox*> combos = ribbon_->combos(32882);
    const int index = combos.isEmpty() ? -1 : combos.front()->currentIndex();
    post("CMainFrame::OnCombo1", "Glyphview", "%choreman", "b:" + std::to_string(index));
}

void MainFrame::setTextureImage(int width, int height, std::uint64_t planes, std::uint64_t bitsPerPixel,
                                const unsigned char* pixels)
{
    if (pixels == nullptr) {
        texturePane_->hide();
        return;
    }
    // A picture that cannot be made leaves the old one; the pane shows anyway.
    textureView_->setTextureImage(width, height, planes, bitsPerPixel, pixels);
    showPane(texturePane_, true);
}

void MainFrame::redrawTexture()
{
    textureView_->update();
}

QString MainFrame::stateReport() const
{
    QStringList lines;
    lines << QStringLiteral("title=") + windowTitle();
    lines << QStringLiteral("category=") + ribbon_->categoryName(ribbon_->activeCategory());
    lines << QStringLiteral("categories=%1").arg(ribbon_->categoryCount());
    lines << QStringLiteral("stopEnabled=%1").arg(stopButton_->isEnabled() ? 1 : 0);
    lines << QStringLiteral("progress=%1").arg(progress_->value());
    lines << QStringLiteral("status=") + statusText_->text();
    lines << QStringLiteral("message=") + messageText_->text();
    lines << QStringLiteral("messageColour=%1").arg(messageColour_, 6, 16, QLatin1Char('0'));
    lines << QStringLiteral("messageTimer=%1").arg(messageTimer_);
    lines << QStringLiteral("busy=%1").arg(busy_ ? 1 : 0);
    lines << QStringLiteral("undoRedo=") + QChar(undoRedoMode_);
    lines << QStringLiteral("cursorMode=") + QChar(topCursorMode());
    lines << QStringLiteral("waitEverywhere=%1").arg(waitOverride_ ? 1 : 0);
    lines << QStringLiteral("waitOnRibbon=%1").arg(ribbon_->testAttribute(Qt::WA_SetCursor) ? 1 : 0);
    lines << QStringLiteral("editMode=%1").arg(currentEditCommand_);
    for (int number : {1, 2, 3, 5}) {
        CommandPane* p = pane(number);
        lines << QStringLiteral("pane%1.visible=%2").arg(number).arg(p->isVisible() ? 1 : 0);
        lines << QStringLiteral("pane%1.page=%2").arg(number).arg(qs(p->getPageName()));
    }
    lines << QStringLiteral("ribbon32833=%1").arg(ribbon_->actions(32833).size());
    return lines.join(QLatin1Char('\n'));
}

void MainFrame::childEvent(QChildEvent* event)
{
    QMainWindow::childEvent(event);
    // A floating frame of tabbed panes: its closing is watched.
    if (event->polished() && event->child()->inherits("QDockWidgetGroupWindow"))
        event->child()->installEventFilter(this);
}

void MainFrame::closeFloatingGroup(QWidget* group)
{
    const QList<QDockWidget*> docks = group->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (docks.size() > 1)
        for (QDockWidget* dock : docks)
            if (auto* command = qobject_cast<CommandPane*>(dock))
                command->reportVisibility(0);
    // The whole frame closes, not only its front tab.
    for (QDockWidget* dock : docks)
        dock->hide();
}

void MainFrame::relayToStatusTip(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        break;
    default:
        return;
    }
    const QPoint at = QCursor::pos();
    const bool relayed = FrameGeometry::relayedToStatusTip(at.x(), statusBar()->mapToGlobal(QPoint(0, 0)).x());
    const QRect pane(statusText_->mapToGlobal(QPoint(0, 0)), statusText_->size());
    if (relayed && pane.contains(at) && !statusText_->text().isEmpty())
        QToolTip::showText(at, statusText_->text(), statusText_);
    else if (event->type() == QEvent::MouseMove)
        QToolTip::hideText();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusText_)
        relayToStatusTip(event);
    if (event->type() == QEvent::Close && watched->inherits("QDockWidgetGroupWindow")) {
        closeFloatingGroup(static_cast<QWidget*>(watched));
        event->accept();
        return true;
    }
    if (watched == statusBar() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeStatusControls();
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    char argument[64];
    std::snprintf(argument, sizeof argument, "w0:x:y:%d:%d", width(), height());
    post("CMainFrame::OnSize", "Panelhost", "wresize", argument);
}

void MainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || viewContainer_ == nullptr)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool maximised = windowState() & Qt::WindowMaximized;
    const bool restored = (change->oldState() & (Qt::WindowMaximized | Qt::WindowMinimized)) &&
                          !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    if (maximised || restored) {
        char argument[64];
        std::snprintf(argument, sizeof argument, "%d,%d", viewContainer_->width(), viewContainer_->height());
        post("CMainFrame::OnSysCommand", "Glyphview", "resize", argument);
    }
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    PanelhostApp* app = PanelhostApp::instance();
    if (app != nullptr && app->modified.load()) {
        QMessageBox box(QMessageBox::Warning, qs(text(L"Message.Panelhost.Quit.Caption")),
                        qs(text(L"Message.Panelhost.Quit.Message")), QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Cancel);
        box.setObjectName(QStringLiteral("quitQuestion"));
        activeDialog_ = &box;
        const int answer = box.exec();
        activeDialog_ = nullptr;
        if (answer != QMessageBox::Ok) {
            event->ignore();
            return;
        }
    }
    for (QDockWidget* dock : {static_cast<QDockWidget*>(panes_[0]), static_cast<QDockWidget*>(panes_[1]),
                              static_cast<QDockWidget*>(panes_[2]), static_cast<QDockWidget*>(panes_[3]),
                              texturePane_})
        dock->hide();
    if (view_ != nullptr)
        view_->retire();
    if (app != nullptr)
        app->setClosing();
    event->accept();
}

// Developer commands: recording, captures, comments and test points, fault
// tests, test pages and import tests. False for any other id.
bool MainFrame::runDeveloperCommand(int id)
{
    const char* origin = "CMainFrame::OnPolytest01";
    auto editText = [this](int editId) {
        const QList<QLineEdit*> edits = ribbon_->edits(editId);
        return edits.isEmpty() ? std::string() : edits.front()->text().toStdString();
    };
    auto sizeText = [](int window, const QWidget* widget) {
        char argument[64];
        std::snprintf(argument, sizeof argument, "w%d:x:y:%d:%d", window, widget->width(), widget->height());
        return std::string(argument);
    };
    switch (id) {
    case 32806:
        // The record file starts with the window sizes, which a replay restores.
        post(origin, "EventHandler", "Recorder", editText(32810));
        post(origin, "Panelhost", "wresize", sizeText(0, this));
        post(origin, "Panelhost", "wresize", sizeText(1, pane(1)));
        post(origin, "Panelhost", "wresize", sizeText(2, pane(2)));
        return true;
    case 32807: post(origin, "EventHandler", "Recorder", ""); return true;
    case 32808: post(origin, "EventHandler", "Player", editText(32811)); return true;
    case 32858: capture3dView(origin); return true;
    case 32961: post(origin, "Glyphview", "%choreman", "s"); return true;
    case 32962: post(origin, "Glyphview", "%choreman", "r"); return true;
    case 32968: {
        const std::wstring name = DeveloperCommands::captureNamePage(ssid.fetch_add(1));
        post(origin, "Panelhost", "capture", narrow(name));
        replayCapture(name);
        return true;
    }
    case 32971: askComment(); return true;
    case 32972: testPoint(); return true;
    case 32900: post("CMainFrame::OnImportStl", "Intakor", "importStl", ""); return true;
    case 32901: post("CMainFrame::OnImportStlAsync", "Intakor", "importStlAsync", ""); return true;
    case 32902:
        pane(1)->callPageScript(QStringLiteral("setParamValue"),
                                {QString::fromStdString(DeveloperCommands::sampleParamValues())},
                                [](bool, const QString&) {});
        return true;
    case 32903: {
        QPointer<MainFrame> self(this);
        pane(1)->callPageScript(QStringLiteral("getViewID"), {}, [self](bool, const QString& value) {
            if (self) {
                QMessageBox box(QMessageBox::NoIcon, QString(), value, QMessageBox::Ok, self);
                box.setTextFormat(Qt::PlainText);
                box.exec();
            }
        });
        return true;
    }
    default: break;
    }
    if (id >= 32904 && id <= 32931) {
        onTestCommand(id);
        return true;
    }
    return false;
}

void MainFrame::onTestCommand(int id)
{
    for (const DeveloperCommands::Post& event : DeveloperCommands::faultTest(id))
        post("CMainFrame::OnTestCommand", event.target, event.command, event.argument);
    const DeveloperCommands::TestPage* page = DeveloperCommands::testPage(id);
    if (page == nullptr)
        return;
    CommandPane* target = pane(page->pane);
    target->view()->setPendingEvent(page->plugin, page->command, "");
    target->loadCommandPage(page->page, page->plugin);
    if (page->pane == 2) {
        target->setTargetName(L"Meshbench");
        target->setCommandName(L"!UserTemporaryShape");
    }
    showPane(target, true);
}

void MainFrame::capture3dView(const char* origin)
{
    post(origin, "Glyphview", "%choreman", DeveloperCommands::captureName3d(ssid.fetch_add(1)));
}

void MainFrame::askComment()
{
    LineInputDialog dialog(this);
    dialog.text = DeveloperCommands::commentText(ssid.load(), DeveloperCommands::navigationComments());
    activeDialog_ = &dialog;
    const int answer = dialog.exec();
    activeDialog_ = nullptr;
    if (answer == QDialog::Accepted)
        post("userComment", "Panelhost", "OutputMessageCmd", "@" + narrow(dialog.text));
}

void MainFrame::testPoint()
{
    capture3dView("CMainFrame::OnPolytest01");
    const std::int32_t counter = ssid.load();
    const std::vector<std::wstring>& comments = DeveloperCommands::navigationComments();
    if (counter >= 0 && static_cast<std::size_t>(counter) < comments.size())
        post("userComment", "Panelhost", "OutputMessageCmd",
             "@" + narrow(DeveloperCommands::commentText(counter, comments)));
    else
        post("CMainFrame::OnPolytest01", "EventHandler", "EventHandler", "quit");
}
