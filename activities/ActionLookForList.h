#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QStatusBar;
class TListView;

// The activity picker (frmActionLookForList): finds activities by a part of their
// subject; with multi-selection on, OK hands over every selected ID.
class TfrmActionLookForList : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmActionLookForList(QWidget *parent = nullptr);
    ~TfrmActionLookForList() override;

    void SetMultiSelection(bool on);

    int SelectedID = -1;
    QString SelectedText;
    QStringList SelectedIDs;

    void find();

public slots:
    void reject() override;

private:
    void selectionChanged();
    void confirm();

    QLineEdit *edtSubject;
    QPushButton *btnFind;
    QPushButton *btnOK;
    QStatusBar *sbrStatus;
    TListView *lvwAction;
    bool m_multiSelection = false;
};

inline TfrmActionLookForList *frmActionLookForList = nullptr;

// The picker, created again when missing.
TfrmActionLookForList *ActionLookForListWindow();
