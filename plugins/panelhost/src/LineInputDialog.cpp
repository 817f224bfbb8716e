#include "LineInputDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LineInputDialog::LineInputDialog(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("lineInputDialog"));
    setWindowTitle(QStringLiteral("ログ：コメント入力"));
    edit_->setObjectName(QStringLiteral("edit1026"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &LineInputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LineInputDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    resize(620, height());
}

int LineInputDialog::exec()
{
    // The caret after the text, nothing selected, the edit box focused.
    edit_->setText(QString::fromStdWString(text));
    edit_->deselect();
    edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
    edit_->setFocus();
    return QDialog::exec();
}

void LineInputDialog::accept()
{
    text = edit_->text().toStdWString();
    QDialog::accept();
}
