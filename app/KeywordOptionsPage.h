#pragma once

#include <QWidget>

class QSqlTableModel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGrid;

// Page "分类关键词" of the options dialog: the keyword tables in a grid over the
// chosen table. Rows are written when posted (leaving the row, choosing another
// table), whatever button closes the dialog.
class TKeywordOptionsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TKeywordOptionsPage(QWidget *parent = nullptr);

    // The table the grid shows, or empty before a leaf is chosen.
    QString currentTable() const { return m_table; }
    QSqlTableModel *keywordModel() const { return m_model; }
    TDBGrid *grid() const { return m_grid; }

    void tbnNewClick();
    void tbnEditClick();
    void tbnDeleteClick();
    // Writes a pending new or changed row; false (error shown) when the database refuses it.
    bool postPending();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildTree();
    void kindChosen(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    int currentSourceRow() const;

    QTreeWidget *m_kinds;
    TDBGrid *m_grid;
    QSqlTableModel *m_model;
    QToolButton *m_new;
    QToolButton *m_delete;
    QToolButton *m_edit;
    QString m_table;
    bool m_restoring = false;
};
