#pragma once

#include "platform/WindowRef.h"
#include "records/RelationQueries.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TListView;

// The relation dialog (frmRelationDef, "关系定义"): relates object one to each
// record of object two, by a relation name and a remark. Made at start-up and
// shown modally; the opener sets the inputs before and resets them after.
class TfrmRelationDef : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRelationDef(QWidget *parent = nullptr);

    TRelationKind RelationKind = rkCustomer;
    int ObjectOneID = -1;
    QStringList ObjectTwoIDs;
    int RelationID = -1;
    QString RelationRemark;
    std::function<void()> OnSaved;

    // Sets the OK button from object one, the relation and object two.
    void UpdateOkState();
    void btnFindClick();
    void btnAddClick();
    void btnDeleteClick();
    void bbnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare();
    void relationChosen();
    void appendObjectTwo(const QStringList &ids);
    QList<int> objectTwoIDs() const;
    int objectOne() const;

    QComboBox *m_objectOne;
    QPushButton *m_find;
    QComboBox *m_relation;
    TListView *m_objectTwo;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPlainTextEdit *m_remark;
    QPushButton *m_ok;
};

inline TWindowRef<TfrmRelationDef> frmRelationDef;

// Runs the dialog with these inputs and resets them afterwards; true when the
// relations were written. Makes the dialog when the start-up has not.
bool OpenRelationDef(TRelationKind kind, int objectOne, const QList<int> &objectTwo,
                     int relation = -1, const QString &remark = {},
                     std::function<void()> onSaved = {});
// The relation pages' 关联 and 编辑 in the customer and contact editors.
void RegisterRelationDefCommands();
