#pragma once

#include "reference/PersonalRowsWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class ResourceQuery;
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
    QString typeCaption; // the category editor's caption
    bool refillTypeComboAfterCategoryEdit = true;
};

// The window of a personal list (favourites, password book, tools): the pages
// "查询" (category combo, two fields, "查找") and "维护", and the grid of its rows.
// It works on the connection it is given, which for the personal lists is this
// machine's own database, and shows the rows model it is given.
class TPersonalListWindow : public TPersonalRowsWindow
{
    Q_OBJECT
public:
    TPersonalListWindow(const PersonalListWindowSpec &spec, ResourceConnection &connection,
                        TPersonalRows *rows, ResourceQuery *typeQuery, QWidget *parent = nullptr);

    void BitBtn2Click();
    void NewClick() override;
    void DeleteClick() override;
    void EditClick() override;
    // The category combo: the categories, then "--全部--".
    void LoadTypeCombo();

protected:
    virtual TPersonalEntryDialog *createEntryDialog() = 0;
    virtual QString deleteQuestion(const QString &name) const = 0;
    // The search condition of a text field: the field contains the trimmed text.
    virtual BoundQuery textCondition(const QString &field, const QString &text);

    void showEvent(QShowEvent *event) override;
    void reopen() override;
    void rowsOpened() override;

    ResourceQuery *typeQuery() const { return m_typeQuery; }
    // Runs the list's statement again; alsoShow adds rows (new ones) to what it finds.
    void rerunStatement(const BoundQuery &alsoShow = {});

    PersonalListWindowSpec m_spec;

private:
    Result openList(const QList<BoundQuery> &conditions);

    ResourceQuery *m_typeQuery;
    QList<BoundQuery> m_conditions;
    bool m_columnsSized = false;

    QComboBox *ComboBox3;
    QLineEdit *LabeledEdit1;
    QLineEdit *LabeledEdit2;
    QPushButton *BitBtn2;
};
