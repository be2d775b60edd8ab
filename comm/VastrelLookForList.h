#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class TListView;

// The template picker (frmVastrelLookForList): finds templates by a part of their
// name for the activity editor.
class TfrmVastrelLookForList : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVastrelLookForList(QWidget *parent = nullptr);
    ~TfrmVastrelLookForList() override;

    int SelectedID = -1;
    QString SelectedText;

    void find();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void resetResult();
    void selectionChanged();

    QComboBox *cbxSearchText;
    QPushButton *btnFind;
    QPushButton *btnOK;
    TListView *lvwTemplate;
};

inline TfrmVastrelLookForList *frmVastrelLookForList = nullptr;

// The picker, created again when missing.
TfrmVastrelLookForList *VastrelLookForListWindow();
// Makes the picker the one that record editors run for templates.
void RegisterTemplatePicker();
