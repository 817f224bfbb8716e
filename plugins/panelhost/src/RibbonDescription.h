#pragma once

// The ribbon description: categories, panels and elements with their command
// ids and default labels, read from the plug-in's "ribbon.txt" resource. One
// line per item: "category NAME", "panel NAME", "<kind> <id> <label>" with the
// kinds button, large, check, menu (its "item" lines follow), combo, edit;
// "separator"; and before the categories "appmenu NAME" with its elements,
// "bottom <id> <label>", "recent <label>", "quick <id>...", "tabright".

#include <QList>
#include <QString>

struct RibbonElement {
    enum class Kind { Button, Large, Check, Menu, Item, Combo, Edit, Separator };
    Kind kind = Kind::Button;
    int id = 0;
    QString label;
    QList<RibbonElement> items; // of a menu
};

struct RibbonPanel {
    QString name;
    QList<RibbonElement> elements;
};

struct RibbonCategory {
    QString name;
    QList<RibbonPanel> panels;
};

struct RibbonDescription {
    QString applicationMenuName;
    QList<RibbonElement> applicationMenu;
    RibbonElement exitElement;
    QString recentLabel;
    QList<int> quickAccess;
    QList<RibbonElement> tabRight;
    QList<RibbonCategory> categories;

    // False when the text holds no category or a line it cannot read.
    static bool parse(const QString& text, RibbonDescription& out);
    static bool load(const QString& path, RibbonDescription& out);
};
