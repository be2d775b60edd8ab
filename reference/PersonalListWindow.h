#pragma once

#include "reference/PersonalList.h"

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class ResourceConnection;
class ResourceQuery;
class TDBGrid;
class TPersonalEntryDialog;

// What a personal list window shows and says.
struct PersonalListWindowSpec
{
    PersonalListTable list;
    QString objectName;
    QString caption;
    QString gridName;
    QString typeLabel; // the category combo's label on the search page
    QString edit1Label;
    QString edit1Field;
    QString edit2Label;
    QString edit2Field;
    QStringList titles; // of the category and the shown fields, in order
    QString unknownTypeMessage;
    QString notFoundMessage;
    QString newEntryFilter; // the list opened empty for a new entry
    QString typeCaption;    // the category editor's caption
    bool refillTypeComboAfterCategoryEdit = true;
};

// The window of a personal list (favourites, password book, tools): the pages
// "查询" (category combo, two fields, "查找") and "维护" ("  新 建 ", " 删 除 ",
// " 编 辑 "), and the grid of its rows. It works on the connection it is given,
// which for the personal lists is this machine's own database, and shows the rows
// model it is given.
class TPersonalListWindow : public QWidget
{
    Q_OBJECT
public:
    TPersonalListWindow(const PersonalListWindowSpec &spec, ResourceConnection &connection,
                        TPersonalRows *rows, ResourceQuery *typeQuery, QWidget *parent = nullptr);
    ~TPersonalListWindow() override;

    TPersonalRows *rows() const { return m_rows; }
    TDBGrid *grid() const { return m_grid; }

    void BitBtn2Click();
    void NewClick();
    void DeleteClick();
    void EditClick();
    // The category combo: the categories, then "--全部--".
    void LoadTypeCombo();
    // The grid's current row in the rows model (the first when none is current).
    int currentRow() const;

protected:
    virtual TPersonalEntryDialog *createEntryDialog() = 0;
    virtual QString deleteQuestion(const QString &name) const = 0;
    // A double-click on a row of the open, non-empty list.
    virtual void openRow(int row) = 0;
    // The search condition of a text field: the field contains the trimmed text.
    virtual BoundQuery textCondition(const QString &field, const QString &text);

    void showEvent(QShowEvent *event) override;

    // The maintenance page's button row, for commands of a list's own.
    QHBoxLayout *maintenanceButtons() const { return m_maintenance; }
    QToolButton *addToolButton(const QString &objectName, const QString &text);
    ResourceConnection &connection() const { return m_connection; }
    ResourceQuery *typeQuery() const { return m_typeQuery; }
    // Runs the list's statement again; alsoShow adds rows (new ones) to what it finds.
    void rerunStatement(const BoundQuery &alsoShow = {});
    bool isListOpenWithRows() const;

    PersonalListWindowSpec m_spec;

private:
    Result openList(const QList<BoundQuery> &conditions);
    void showTitles();
    void updateButtons();

    ResourceConnection &m_connection;
    TPersonalRows *m_rows;
    ResourceQuery *m_typeQuery;
    QList<BoundQuery> m_conditions;
    int m_connectionUser = 0;
    bool m_reopenAfterSwitch = false;
    bool m_columnsSized = false;

    QTabWidget *PageControl1;
    QComboBox *ComboBox3;
    QLineEdit *LabeledEdit1;
    QLineEdit *LabeledEdit2;
    QPushButton *BitBtn2;
    QToolButton *tbnNew;
    QToolButton *tbnDelete;
    QToolButton *tbnEdit;
    QHBoxLayout *m_maintenance;
    TDBGrid *m_grid;
};
