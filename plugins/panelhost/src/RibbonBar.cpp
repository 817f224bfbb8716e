#include "RibbonBar.h"

#include "RibbonFold.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QWidgetAction>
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
    pages_->installEventFilter(this);
}

QAction* RibbonBar::makeAction(const RibbonElement& element, QObject* owner)
{
    // A new copy shows what the element's other copies show by now.
    const QList<QAction*> copies = actions_.values(element.id);
    auto* action = new QAction(copies.isEmpty() ? element.label : copies.front()->text(), owner);
    if (!copies.isEmpty()) {
        action->setToolTip(copies.front()->toolTip());
        action->setStatusTip(copies.front()->statusTip());
    }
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
        // As wide as its longest entry, whenever the entries change.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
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
    if (element.kind == Kind::Large) {
        button->setMinimumHeight(48);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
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
        // The page takes the width it gets; panels that do not fit fold.
        widgets.page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        for (const RibbonPanel& panel : category.panels) {
            PanelWidgets panelWidgets;
            panelWidgets.description = panel;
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
            // Small elements stack in columns of three, as on ribbon bars; a
            // large button or a separator starts a new column.
            QVBoxLayout* stack = nullptr;
            for (const RibbonElement& element : panel.elements) {
                if (element.kind == RibbonElement::Kind::Separator) {
                    auto* line = new QFrame(frame);
                    line->setFrameShape(QFrame::VLine);
                    panelWidgets.content->addWidget(line);
                    stack = nullptr;
                    continue;
                }
                QWidget* widget = makeElement(element, frame);
                if (element.kind == RibbonElement::Kind::Large) {
                    panelWidgets.content->addWidget(widget);
                    stack = nullptr;
                } else {
                    if (stack == nullptr || stack->count() >= 3) {
                        stack = new QVBoxLayout();
                        stack->setSpacing(0);
                        stack->setAlignment(Qt::AlignTop);
                        panelWidgets.content->addLayout(stack);
                    }
                    stack->addWidget(widget, 0, Qt::AlignLeft);
                }
                panelWidgets.elements.append(widget);
            }
            panelWidgets.frame = frame;
            frame->installEventFilter(this);
            row->addWidget(frame);
            panelWidgets.fold = new QToolButton(widgets.page);
            panelWidgets.fold->setText(panel.name);
            panelWidgets.fold->setToolTip(panel.name);
            panelWidgets.fold->setProperty("foldedPanel", true);
            panelWidgets.fold->setPopupMode(QToolButton::InstantPopup);
            panelWidgets.fold->setToolButtonStyle(Qt::ToolButtonTextOnly);
            panelWidgets.fold->setMinimumHeight(48);
            panelWidgets.fold->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
            panelWidgets.fold->setMenu(new QMenu(panelWidgets.fold));
            panelWidgets.fold->hide();
            row->addWidget(panelWidgets.fold);
            buildFoldMenu(panelWidgets);
            widgets.panels.append(panelWidgets);
        }
        row->addStretch(1);
        pages_->addWidget(widgets.page);
        tabs_->addTab(category.name);
        categories_.append(widgets);
    }
    relayout();
}

void RibbonBar::buildFoldMenu(PanelWidgets& panel)
{
    using Kind = RibbonElement::Kind;
    forgetFoldMenu(panel);
    QMenu* menu = panel.fold->menu();
    for (const RibbonElement& element : panel.description.elements) {
        const int id = element.id;
        switch (element.kind) {
        case Kind::Separator:
            menu->addSeparator();
            break;
        case Kind::Menu: {
            // The element's own command first, then its items.
            const QList<QAction*> copies = actions_.values(id);
            QMenu* sub = menu->addMenu(copies.isEmpty() ? element.label : copies.front()->text());
            sub->setProperty("commandId", id);
            foldMenus_.insert(id, sub);
            sub->addAction(makeAction(element, sub));
            sub->addSeparator();
            for (const RibbonElement& item : element.items)
                sub->addAction(makeAction(item, sub));
            break;
        }
        case Kind::Combo: {
            // The list's entries, filled when the menu opens: the list is
            // filled after the ribbon is built.
            const QList<QComboBox*> copies = combos_.values(id);
            QMenu* sub = menu->addMenu(copies.isEmpty() ? element.label : copies.front()->toolTip());
            sub->setProperty("commandId", id);
            foldMenus_.insert(id, sub);
            connect(sub, &QMenu::aboutToShow, this, [this, sub, id] {
                sub->clear();
                const QList<QComboBox*> lists = combos_.values(id);
                if (lists.isEmpty())
                    return;
                const QComboBox* shown = lists.front();
                for (int i = 0; i < shown->count(); ++i) {
                    QAction* entry = sub->addAction(shown->itemText(i));
                    entry->setCheckable(true);
                    entry->setChecked(i == shown->currentIndex());
                    entry->setEnabled(shown->isEnabled());
                    connect(entry, &QAction::triggered, this, [this, id, i] {
                        for (QComboBox* copy : combos_.values(id))
                            copy->setCurrentIndex(i);
                        emit commandTriggered(id);
                    });
                }
            });
            break;
        }
        case Kind::Edit: {
            auto* holder = new QWidgetAction(menu);
            auto* edit = new QLineEdit();
            edit->setProperty("commandId", id);
            edit->setToolTip(element.label);
            const QList<QLineEdit*> copies = edits_.values(id);
            if (!copies.isEmpty())
                edit->setText(copies.front()->text());
            // Every copy of the box holds what the user typed in any of them.
            connect(edit, &QLineEdit::textEdited, this, [this, edit, id](const QString& text) {
                for (QLineEdit* copy : edits_.values(id))
                    if (copy != edit)
                        copy->setText(text);
            });
            for (QLineEdit* copy : copies)
                connect(copy, &QLineEdit::textEdited, edit, &QLineEdit::setText);
            holder->setDefaultWidget(edit);
            menu->addAction(holder);
            edits_.insert(id, edit);
            panel.foldEdits.append(edit);
            break;
        }
        default:
            menu->addAction(makeAction(element, menu));
            break;
        }
    }
}

void RibbonBar::forgetFoldMenu(PanelWidgets& panel)
{
    QMenu* menu = panel.fold->menu();
    for (QAction* action : menu->findChildren<QAction*>())
        actions_.remove(action->data().toInt(), action);
    for (QMenu* sub : menu->findChildren<QMenu*>())
        foldMenus_.remove(sub->property("commandId").toInt(), sub);
    for (QLineEdit* edit : panel.foldEdits)
        edits_.remove(edit->property("commandId").toInt(), edit);
    panel.foldEdits.clear();
    menu->clear();
    for (QMenu* sub : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete sub;
}

void RibbonBar::relayout()
{
    const int available = pages_->contentsRect().width();
    for (CategoryWidgets& category : categories_) {
        std::vector<int> expanded;
        std::vector<int> folded;
        for (const PanelWidgets& panel : category.panels) {
            expanded.push_back(panel.frame->sizeHint().width());
            folded.push_back(panel.fold->sizeHint().width());
        }
        const int spacing = category.page->layout() != nullptr ? category.page->layout()->spacing() : 0;
        const std::vector<bool> fold = RibbonFold::layout(available, expanded, folded, spacing);
        for (int i = 0; i < category.panels.size(); ++i) {
            PanelWidgets& panel = category.panels[i];
            panel.folded = fold[static_cast<std::size_t>(i)];
            panel.frame->setVisible(!panel.folded);
            panel.fold->setVisible(panel.folded);
        }
    }
}

bool RibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pages_ && event->type() == QEvent::Resize) {
        relayout();
    } else if (event->type() == QEvent::LayoutRequest && !relayoutQueued_) {
        // A panel's elements changed their size (a text, a list's entries,
        // the style's metrics on first show): fold anew once things settle.
        relayoutQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                relayoutQueued_ = false;
                relayout();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

bool RibbonBar::triggerFolded(int id)
{
    const int index = pages_->currentIndex();
    if (index < 0 || index >= categories_.size())
        return false;
    for (const PanelWidgets& panel : categories_[index].panels) {
        if (!panel.folded)
            continue;
        for (QAction* action : panel.fold->menu()->findChildren<QAction*>()) {
            if (action->data().toInt() == id && actions_.contains(id, action) && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
    }
    return false;
}

QList<bool> RibbonBar::foldedPanels(int category) const
{
    QList<bool> folded;
    if (category >= 0 && category < categories_.size())
        for (const PanelWidgets& panel : categories_[category].panels)
            folded.append(panel.folded);
    return folded;
}

QString RibbonBar::layoutReport() const
{
    QStringList lines;
    const int index = pages_->currentIndex();
    if (index < 0 || index >= categories_.size())
        return QString();
    auto place = [this, &lines](const QWidget* widget, int id, const QString& label) {
        const QRect r(widget->mapTo(this, QPoint(0, 0)), widget->size());
        lines << QStringLiteral("element %1 %2 %3 %4 %5 %6 %7")
                     .arg(id)
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(widget->sizeHint().width())
                     .arg(label);
    };
    for (const PanelWidgets& panel : categories_[index].panels) {
        lines << QStringLiteral("panel %1 %2 %3 %4")
                     .arg(panel.folded ? 1 : 0)
                     .arg(panel.frame->sizeHint().width())
                     .arg(pages_->contentsRect().width())
                     .arg(panel.fold->text());
        if (panel.folded) {
            place(panel.fold, -1, panel.fold->text());
            continue;
        }
        for (const QWidget* widget : panel.elements) {
            int id = widget->property("commandId").toInt();
            QString label = widget->toolTip();
            if (auto* button = qobject_cast<const QToolButton*>(widget); button && button->defaultAction()) {
                id = button->defaultAction()->data().toInt();
                label = button->text();
            }
            place(widget, id, label);
        }
    }
    return lines.join(QLatin1Char('\n'));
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
    for (PanelWidgets& panel : category.panels) {
        for (QWidget* widget : panel.elements)
            forgetWidget(widget);
        forgetFoldMenu(panel);
    }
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

QStringList RibbonBar::recentFiles() const
{
    QStringList shown;
    for (const QAction* action : recentMenu_->actions())
        shown << action->text();
    return shown;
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
    for (QMenu* menu : foldMenus_.values(id))
        if (!label.isEmpty())
            menu->setTitle(label);
    // Longer texts change the widths the fold works from.
    relayout();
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
            // The fold menu loses the element too (and a menu its item).
            QList<RibbonElement>& described = panel.description.elements;
            const auto before = described.size();
            described.removeIf([id](const RibbonElement& element) { return element.id == id; });
            bool changed = described.size() != before;
            for (RibbonElement& element : described)
                changed |= element.items.removeIf([id](const RibbonElement& item) { return item.id == id; }) > 0;
            if (panel.elements.isEmpty()) {
                forgetFoldMenu(panel);
                delete panel.frame;
                delete panel.fold;
                category.panels.removeAt(p);
            } else if (changed) {
                buildFoldMenu(panel);
            }
        }
    }
    relayout();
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
