/*
 * Builds the common layout of a tree-based options page: a tree at most 180 pixels wide on the
 * left and, on the right, a column whose first row is a New/Delete/Edit tool bar. The returned
 * frame gives the caller the tree, the three buttons and the rows layout to add its own widgets
 * to.
 */
#include "app/TreeOptionsFrame.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TTreeOptionsFrame SetUpTreeOptionsFrame(QWidget *page, const QString &treeName,
                                        const QString &treeCaption, const QString &buttonPrefix)
{
    TTreeOptionsFrame frame;
    auto *layout = new QHBoxLayout(page);

    frame.tree = new QTreeWidget(page);
    frame.tree->setObjectName(treeName);
    frame.tree->setHeaderLabel(treeCaption);
    frame.tree->setMaximumWidth(180);
    layout->addWidget(frame.tree);

    frame.rows = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    // Each button's object name is the prefix plus New, Delete or Edit; buttonPrefix is captured
    // by reference, and the lambda runs only within this function.
    const auto addButton = [page, bar, &buttonPrefix](const QString &caption, const char *name) {
        auto *button = new QToolButton(page);
        button->setObjectName(buttonPrefix + QLatin1String(name));
        button->setText(caption);
        button->setAutoRaise(true);
        bar->addWidget(button);
        return button;
    };
    frame.newButton = addButton(QStringLiteral("新建"), "New");
    frame.deleteButton = addButton(QStringLiteral("删除"), "Delete");
    frame.editButton = addButton(QStringLiteral("编辑"), "Edit");
    bar->addStretch(1);
    frame.rows->addLayout(bar);
    layout->addLayout(frame.rows, 1);
    return frame;
}
