#include "RibbonBar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout();
    applicationButton_ = new QToolButton(this);
    applicationButton_->setPopupMode(QToolButton::InstantPopup);
    applicationMenu_ = new QMenu(applicationButton_);
    applicationButton_->setMenu(applicationMenu_);
    top->addWidget(applicationButton_);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("ribbonTabs"));
    top->addWidget(tabs_);
    top->addStretch(1);
    layout->addLayout(top);

    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    quickBar_ = new QWidget(this);
    auto* quickLayout = new QHBoxLayout(quickBar_);
    quickLayout->setContentsMargins(0, 0, 0, 0);
    quickLayout->setSpacing(1);
    layout->addWidget(quickBar_);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

QAction* RibbonBar::makeAction(const RibbonElement& element, QObject* owner)
{
    auto* action = new QAction(element.label, owner);
    action->setData(element.id);
    action->setCheckable(element.kind == RibbonElement::Kind::Check);
    const int id = element.id;
    connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    actions_.insert(id, action);
    return action;
}

QWidget* RibbonBar::makeElement(const RibbonElement& element, QWidget* parent)
{
    using Kind = RibbonElement::Kind;
    const int id = element.id;
    if (element.kind == Kind::Combo) {
        auto* combo = new QComboBox(parent);
        combo->setProperty("commandId", id);
        combo->setToolTip(element.label);
        connect(combo, &QComboBox::activated, this, [this, id](int index) {
            // Every copy of the list shows the choice.
            for (QComboBox* copy : combos_.values(id))
                copy->setCurrentIndex(index);
            emit commandTriggered(id);
        });
        combos_.insert(id, combo);
        return combo;
    }
    if (element.kind == Kind::Edit) {
        auto* edit = new QLineEdit(parent);
        edit->setProperty("commandId", id);
        edit->setToolTip(element.label);
        edit->setMaximumWidth(140);
        edits_.insert(id, edit);
        return edit;
    }
    auto* button = new QToolButton(parent);
    button->setDefaultAction(makeAction(element, button));
    button->setAutoRaise(true);
    button->setToolButtonStyle(element.kind == Kind::Large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
    if (element.kind == Kind::Large)
        button->setMinimumHeight(48);
    if (element.kind == Kind::Menu) {
        auto* menu = new QMenu(button);
        for (const RibbonElement& item : element.items)
            menu->addAction(makeAction(item, menu));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return button;
}

void RibbonBar::build(const RibbonDescription& description)
{
    applicationButton_->setText(description.applicationMenuName);
    for (const RibbonElement& element : description.applicationMenu) {
        if (element.kind == RibbonElement::Kind::Separator)
            applicationMenu_->addSeparator();
        else
            applicationMenu_->addAction(makeAction(element, applicationMenu_));
    }
    applicationMenu_->addSeparator();
    recentMenu_ = applicationMenu_->addMenu(description.recentLabel);
    applicationMenu_->addSeparator();
    if (description.exitElement.id != 0)
        applicationMenu_->addAction(makeAction(description.exitElement, applicationMenu_));

    auto* quickLayout = static_cast<QHBoxLayout*>(quickBar_->layout());
    for (const int id : description.quickAccess) {
        // The quick-access copy shows the label of the element's first copy.
        QString label;
        for (const RibbonCategory& category : description.categories)
            for (const RibbonPanel& panel : category.panels)
                for (const RibbonElement& element : panel.elements)
                    if (element.id == id && label.isEmpty())
                        label = element.label;
        RibbonElement copy;
        copy.id = id;
        copy.label = label;
        copy.kind = (id >= 32781 && id <= 32793) || id == 33025 ? RibbonElement::Kind::Check
                                                                : RibbonElement::Kind::Button;
        quickLayout->addWidget(makeElement(copy, quickBar_));
    }
    quickLayout->addStretch(1);

    auto* top = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
    for (const RibbonElement& element : description.tabRight)
        top->addWidget(makeElement(element, this));

    for (const RibbonCategory& category : description.categories) {
        CategoryWidgets widgets;
        widgets.name = category.name;
        widgets.page = new QWidget(pages_);
        auto* row = new QHBoxLayout(widgets.page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (const RibbonPanel& panel : category.panels) {
            PanelWidgets panelWidgets;
            auto* frame = new QFrame(widgets.page);
            frame->setFrameShape(QFrame::StyledPanel);
            auto* column = new QVBoxLayout(frame);
            column->setContentsMargins(2, 2, 2, 0);
            column->setSpacing(0);
            panelWidgets.content = new QHBoxLayout();
            panelWidgets.content->setSpacing(1);
            column->addLayout(panelWidgets.content);
            panelWidgets.title = new QLabel(panel.name, frame);
            panelWidgets.title->setAlignment(Qt::AlignCenter);
            column->addWidget(panelWidgets.title);
            for (const RibbonElement& element : panel.elements) {
                if (element.kind == RibbonElement::Kind::Separator) {
                    auto* line = new QFrame(frame);
                    line->setFrameShape(QFrame::VLine);
                    panelWidgets.content->addWidget(line);
                    continue;
                }
                QWidget* widget = makeElement(element, frame);
                panelWidgets.content->addWidget(widget);
                panelWidgets.elements.append(widget);
            }
            panelWidgets.frame = frame;
            row->addWidget(frame);
            widgets.panels.append(panelWidgets);
        }
        row->addStretch(1);
        pages_->addWidget(widgets.page);
        tabs_->addTab(category.name);
        categories_.append(widgets);
    }
}

int RibbonBar::categoryCount() const
{
    return static_cast<int>(categories_.size());
}

QString RibbonBar::categoryName(int index) const
{
    return tabs_->tabText(index);
}

void RibbonBar::setCategoryName(int index, const QString& name)
{
    tabs_->setTabText(index, name);
}

void RibbonBar::removeCategory(int index)
{
    if (index < 0 || index >= categories_.size())
        return;
    CategoryWidgets category = categories_.takeAt(index);
    for (PanelWidgets& panel : category.panels)
        for (QWidget* widget : panel.elements)
            forgetWidget(widget);
    tabs_->removeTab(index);
    pages_->removeWidget(category.page);
    delete category.page;
}

int RibbonBar::activeCategory() const
{
    return tabs_->currentIndex();
}

void RibbonBar::setActiveCategory(int index)
{
    tabs_->setCurrentIndex(index);
}

void RibbonBar::setApplicationMenuName(const QString& name)
{
    applicationButton_->setText(name);
}

void RibbonBar::setRecentLabel(const QString& label)
{
    recentMenu_->setTitle(label);
}

void RibbonBar::setRecentFiles(const QStringList& paths)
{
    recentMenu_->clear();
    for (int i = 0; i < paths.size(); ++i) {
        QAction* action = recentMenu_->addAction(QStringLiteral("%1 %2").arg(i + 1).arg(paths[i]));
        connect(action, &QAction::triggered, this, [this, i] { emit recentFileChosen(i); });
    }
}

QList<QAction*> RibbonBar::actions(int id) const
{
    return actions_.values(id);
}

QList<QComboBox*> RibbonBar::combos(int id) const
{
    return combos_.values(id);
}

QList<QLineEdit*> RibbonBar::edits(int id) const
{
    return edits_.values(id);
}

void RibbonBar::setTexts(int id, const QString& label, const QString& description)
{
    for (QAction* action : actions_.values(id)) {
        if (!label.isEmpty()) {
            action->setText(label);
            action->setToolTip(label);
        }
        if (!description.isEmpty())
            action->setStatusTip(description);
    }
    for (QComboBox* combo : combos_.values(id))
        if (!label.isEmpty())
            combo->setToolTip(label);
}

void RibbonBar::forgetWidget(QWidget* widget)
{
    for (QAction* action : widget->findChildren<QAction*>())
        actions_.remove(action->data().toInt(), action);
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
        if (QAction* action = button->defaultAction())
            actions_.remove(action->data().toInt(), action);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combos_.remove(combo->property("commandId").toInt(), combo);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edits_.remove(edit->property("commandId").toInt(), edit);
}

void RibbonBar::removeCommand(int id)
{
    for (CategoryWidgets& category : categories_) {
        for (int p = static_cast<int>(category.panels.size()) - 1; p >= 0; --p) {
            PanelWidgets& panel = category.panels[p];
            for (int e = static_cast<int>(panel.elements.size()) - 1; e >= 0; --e) {
                QWidget* widget = panel.elements[e];
                int elementId = widget->property("commandId").toInt();
                if (auto* button = qobject_cast<QToolButton*>(widget); button && button->defaultAction())
                    elementId = button->defaultAction()->data().toInt();
                if (elementId != id)
                    continue;
                forgetWidget(widget);
                panel.elements.removeAt(e);
                delete widget;
            }
            if (panel.elements.isEmpty()) {
                delete panel.frame;
                category.panels.removeAt(p);
            }
        }
    }
}

void RibbonBar::updateStates(const std::function<void(int id, bool& enabled, int& checked)>& state)
{
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        bool enabled = true;
        int checked = -1;
        state(it.key(), enabled, checked);
        it.value()->setEnabled(enabled);
        if (checked >= 0 && it.value()->isCheckable())
            it.value()->setChecked(checked != 0);
    }
    for (auto it = combos_.cbegin(); it != combos_.cend(); ++it) {
        bool enabled = true;
        int checked = -1;
        state(it.key(), enabled, checked);
        it.value()->setEnabled(enabled);
    }
}

bool RibbonBar::trigger(int id)
{
    const QList<QAction*> copies = actions_.values(id);
    if (copies.isEmpty())
        return false;
    // Checkable copies flip like a click; the handler reads the stored state.
    emit commandTriggered(id);
    return true;
}
