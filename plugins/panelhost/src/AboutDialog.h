#pragma once

// The about box: the installation's about page, in the user's language when
// a version of it exists, shown in a modal dialog with a browser.

#include <QDialog>

#include <string>

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const std::wstring& pagePath, QWidget* parent);
    // The page the box shows for the path and language.
    static std::string pageFor(const std::string& pagePath, const std::string& language);
};
