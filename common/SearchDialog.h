#pragma once

#include "data/BoundQuery.h"
#include "data/QueryFunctions.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The shell of the search dialogs: pages of criteria in PageControl1, "全字匹配",
// the join choice of "多个条件", "查找(&F)" and "关闭(&C)" with the dialog keys.
// "查找(&F)" builds ResultSQL, the filter statement of the record IDs with a "?"
// for every typed value and those values in order, and closes with OK. A search
// dialog only adds its criteria and the order of their conditions.
class TSearchDialog : public QDialog
{
    Q_OBJECT
public:
    // table: the table whose IDs the filter selects ("SELECT ID FROM " + table).
    TSearchDialog(const QString &name, const QString &caption, const QString &table,
                  QWidget *parent = nullptr);

    // The filter built by the last "查找(&F)".
    const BoundQuery &ResultSQL() const { return m_resultSQL; }
    // The filter of the criteria as they stand.
    BoundQuery buildFilter() const;

protected:
    // What a text criterion does when the dialog is shown.
    enum class OnShow { Keep, Clear };

    // A page of label and field rows, added after the pages before it.
    QWidget *addPage(const QString &caption);
    // A text criterion's row. The first kept one is selected and focused on show.
    QLineEdit *addText(QWidget *page, const QString &caption, const char *name,
                       OnShow onShow = OnShow::Clear);
    // A lookup criterion's row; on show it is refilled by fill and gets the last
    // entry "-- 不限制 --" (NoneID), which is selected.
    QComboBox *addCombo(QWidget *page, const QString &caption, const char *name,
                        bool (*fill)(const ItemAppender &));
    // A row of the page for a field of a dialog's own.
    void addRow(QWidget *page, const QString &caption, QWidget *field);
    // A lookup criterion whose entries depend on another's choice: on show it is
    // emptied, and its owner fills it.
    QComboBox *addDependentCombo(QWidget *page, const QString &caption, const char *name);
    // "全字匹配" and the "多个条件" group, as rows of the page.
    void addMatchingRows(QWidget *page);

    // The conditions of the criteria in the order they are joined; an empty one
    // does not restrict. wildcard is "%" or, with "全字匹配", empty.
    virtual QList<BoundQuery> conditions(const QString &wildcard) const = 0;
    // Refills a combo with fill's entries and "-- 不限制 --", which is selected.
    static void fillRestricting(QComboBox *combo,
                                const std::function<bool(const ItemAppender &)> &fill);
    // The trimmed text of a field.
    static QString textOf(const QLineEdit *edit);

    void showEvent(QShowEvent *event) override;

    QTabWidget *PageControl1;
    QCheckBox *cbxWholeWord;
    QRadioButton *rbnAnd, *rbnOr;
    QPushButton *btnFind, *btnClose;

private:
    void find();

    struct TextCriterion
    {
        QLineEdit *edit;
        OnShow onShow;
    };
    struct ComboCriterion
    {
        QComboBox *combo;
        bool (*fill)(const ItemAppender &); // nullptr: emptied on show
    };

    QString m_table;
    QList<TextCriterion> m_texts;
    QList<ComboCriterion> m_combos;
    BoundQuery m_resultSQL;
};
