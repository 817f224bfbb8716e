#pragma once

// A modal one-line text dialog for log comments: the caller sets the text,
// runs it, and reads the text back after OK.

#include <QDialog>

#include <string>

class QLineEdit;

class LineInputDialog : public QDialog {
    Q_OBJECT
public:
    explicit LineInputDialog(QWidget* parent);

    std::wstring text;

    int exec() override;
    void accept() override;
    QLineEdit* edit() const { return edit_; }

private:
    QLineEdit* edit_;
};
