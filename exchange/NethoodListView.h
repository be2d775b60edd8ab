#pragma once

#include "exchange/NetworkShare.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

// "网上邻居": the network's groups and their computers, for picking a server.
// The browse list is read in the background while a busy bar runs; 取消 stops it.
class TfrmNethoodListView : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNethoodListView(QWidget *parent = nullptr);

    // The text of the selected node, empty when none is selected.
    QString selectedText() const;
    void FormShow();

    void done(int result) override;

    QTreeWidget *TreeView1 = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *pbrSearching = nullptr;
    QTreeWidgetItem *root() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void browseFinished(const Result &result, const NetworkTree &tree);

    NetworkBrowse *m_browse;
};
