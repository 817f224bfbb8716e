#include "AboutDialog.h"

#include "PagePath.h"

#include <basekit/CommonUtility.h>
#include <basekit/InstallationSettings.h>
#include <basekit/commonConfigurator.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

std::string AboutDialog::pageFor(const std::string& pagePath, const std::string& language)
{
    return PagePath::localizedAboutPage(pagePath, language, [](const std::string& candidate) {
        return QFileInfo(QString::fromStdString(candidate)).isFile();
    });
}

AboutDialog::AboutDialog(const std::wstring& pagePath, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    resize(620, 560);
    std::string language;
    if (getLanguageConfiguration(language) == 0) {
        std::wstring wideLanguage;
        convertMbs2Wcs(language, wideLanguage);
        if (commonConfigurator* config = getCommonConfigurator(wideLanguage, L"Panelhost", L"")) {
            const std::wstring& title = config->get(L"VersionInfo.Title");
            if (!title.empty())
                setWindowTitle(QString::fromStdWString(title));
            config->release();
        }
    } else {
        language.clear();
    }
    auto* layout = new QVBoxLayout(this);
    auto* browser = new QWebEngineView(this);
    layout->addWidget(browser, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    if (pagePath.empty())
        return;
    std::string path;
    convertWcs2Mbs(pagePath, path);
    browser->load(QUrl::fromLocalFile(QString::fromStdString(pageFor(path, language))));
}
