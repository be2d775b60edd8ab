#pragma once

#include <QWidget>

class QToolButton;
class QTreeWidget;
class TListView;

// Page "地区设置" of the options dialog: the cities of each province, written at
// once, whatever button closes the dialog.
class TAreaOptionsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TAreaOptionsPage(QWidget *parent = nullptr);

    void tbnNewClick();
    void tbnEditClick();
    void tbnDeleteClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildTree();
    void provinceChosen();
    // The chosen province's ID, or -1 on the root.
    int provinceID() const;

    QTreeWidget *m_provinces;
    TListView *m_cities;
    QToolButton *m_new;
    QToolButton *m_delete;
    QToolButton *m_edit;
};
