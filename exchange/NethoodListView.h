#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

// "网上邻居": the network's groups and their computers, for picking a server.
class TfrmNethoodListView : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNethoodListView(QWidget *parent = nullptr);

    // The text of the selected node, empty when none is selected.
    QString selectedText() const;
    void FormShow();

    QTreeWidget *TreeView1 = nullptr;
    QTreeWidgetItem *root() const;

protected:
    void showEvent(QShowEvent *event) override;
};
