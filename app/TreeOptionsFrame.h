#pragma once

#include <QString>

class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// The frame of the options pages that choose a group in a tree on the left and
// edit its rows on the right: the tree, a tool bar with 新建, 删除 and 编辑
// (named prefix + New, Delete, Edit), and below it the place of the rows.
struct TTreeOptionsFrame
{
    QTreeWidget *tree = nullptr;
    QToolButton *newButton = nullptr;
    QToolButton *deleteButton = nullptr;
    QToolButton *editButton = nullptr;
    QVBoxLayout *rows = nullptr; // the page's list or grid goes here, stretched
};

TTreeOptionsFrame SetUpTreeOptionsFrame(QWidget *page, const QString &treeName,
                                        const QString &treeCaption, const QString &buttonPrefix);
