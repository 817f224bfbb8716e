#pragma once

// The ribbon: application button with its menu, quick-access bar, category
// tabs with panels of buttons, and the style menu and about button at the
// right end of the tab row. Every element copy is an action (or a combo box or
// edit box) carrying its command id; choosing one emits commandTriggered.
// A page narrower than its panels folds panels, from the right, into one
// drop-down button each whose menu holds the panel's elements.

#include "RibbonDescription.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QHBoxLayout;
class QLabel;

class RibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit RibbonBar(QWidget* parent = nullptr);

    void build(const RibbonDescription& description);

    int categoryCount() const;
    QString categoryName(int index) const;
    void setCategoryName(int index, const QString& name);
    void removeCategory(int index);
    int activeCategory() const;
    void setActiveCategory(int index);
    void setApplicationMenuName(const QString& name);
    void setRecentLabel(const QString& label);
    void setRecentFiles(const QStringList& paths);
    // The entries of the recent-file menu as shown.
    QStringList recentFiles() const;

    // Every copy of an element with the id.
    QList<QAction*> actions(int id) const;
    QList<QComboBox*> combos(int id) const;
    QList<QLineEdit*> edits(int id) const;
    // Sets text and tooltip of every copy; a description goes to the status tip.
    void setTexts(int id, const QString& label, const QString& description);
    // Removes every copy of the id that sits in a panel; a panel left empty
    // goes with it.
    void removeCommand(int id);
    // Enabled state and check mark of every element, asked per id.
    void updateStates(const std::function<void(int id, bool& enabled, int& checked)>& state);
    // Runs the element as a click would.
    bool trigger(int id);

    // Folds the panels of every page anew for the elements' current widths.
    void relayout();
    // Chooses the element from the drop-down menu of its folded panel on the
    // shown page, as a user would; false when it is in no folded panel there.
    bool triggerFolded(int id);
    // Per panel of the category, whether it is folded into its button.
    QList<bool> foldedPanels(int category) const;
    // The shown page's panels and elements in ribbon coordinates, one line
    // each: "panel <folded> <whole width> <page width> <name>" and "element <id> <x> <y> <w> <h>
    // <wanted width> <label>" (a panel's fold button has id -1).
    QString layoutReport() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void commandTriggered(int id);
    void recentFileChosen(int index);

private:
    struct PanelWidgets {
        QWidget* frame = nullptr;
        QLabel* title = nullptr;
        QHBoxLayout* content = nullptr;
        QList<QWidget*> elements; // one per element, separators excluded
        QToolButton* fold = nullptr; // shown instead of the frame when folded
        QList<QLineEdit*> foldEdits; // edit boxes of the fold menu
        RibbonPanel description;
        bool folded = false;
    };
    struct CategoryWidgets {
        QString name;
        QWidget* page = nullptr;
        QList<PanelWidgets> panels;
    };

    QAction* makeAction(const RibbonElement& element, QObject* owner);
    QWidget* makeElement(const RibbonElement& element, QWidget* parent);
    void forgetWidget(QWidget* widget);
    void buildFoldMenu(PanelWidgets& panel);
    void forgetFoldMenu(PanelWidgets& panel);

    QToolButton* applicationButton_ = nullptr;
    QMenu* applicationMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QWidget* quickBar_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QList<CategoryWidgets> categories_;
    QMultiHash<int, QAction*> actions_;
    QMultiHash<int, QComboBox*> combos_;
    QMultiHash<int, QLineEdit*> edits_;
    QMultiHash<int, QMenu*> foldMenus_; // sub-menus of menu and list elements in fold menus
    bool relayoutQueued_ = false;
};
