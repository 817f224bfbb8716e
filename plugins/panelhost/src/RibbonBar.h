#pragma once

// The ribbon: application button with its menu, quick-access bar, category
// tabs with panels of buttons, and the style menu and about button at the
// right end of the tab row. Every element copy is an action (or a combo box or
// edit box) carrying its command id; choosing one emits commandTriggered.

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

signals:
    void commandTriggered(int id);
    void recentFileChosen(int index);

private:
    struct PanelWidgets {
        QWidget* frame = nullptr;
        QLabel* title = nullptr;
        QHBoxLayout* content = nullptr;
        QList<QWidget*> elements; // one per element, separators excluded
    };
    struct CategoryWidgets {
        QString name;
        QWidget* page = nullptr;
        QList<PanelWidgets> panels;
    };

    QAction* makeAction(const RibbonElement& element, QObject* owner);
    QWidget* makeElement(const RibbonElement& element, QWidget* parent);
    void forgetWidget(QWidget* widget);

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
};
