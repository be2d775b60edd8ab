#pragma once

#include "exchange/WizardDialog.h"

#include "data/SharedTypes.h"
#include "platform/WindowRef.h"

#include <QStringList>

class QFileDialog;
class QLabel;
class QTreeWidget;
class TListView;

// The export wizard (frmExport): the records, the fields and their order, the
// target file, and the run. Openers set RecordKind and SourceIDs, then show it modally.
class TfrmExport : public TWizardDialog
{
    Q_OBJECT
public:
    explicit TfrmExport(QWidget *parent = nullptr);
    ~TfrmExport() override;

    TRecordKind RecordKind = TRecordKind::Customer;
    // The record IDs (decimal texts) shown checked when the wizard opens.
    QStringList SourceIDs;

protected:
    bool validatePage(int page) override;
    void showEvent(QShowEvent *event) override;

private:
    void prepare();
    void addRecords();
    void deleteRecords();
    void appendRecords(const QStringList &ids);
    void moveFields(QTreeWidget *from, QTreeWidget *to, bool all);
    void moveSelectedField(int step);
    void updateFieldButtons();
    void browse();
    void run();

    TListView *lvwSource;
    QTreeWidget *lvwAllFields, *lvwSelectedFields;
    QLabel *sttDest;
    QFileDialog *sdgDest;
    QPushButton *btnAdd, *btnDelete, *btnSelectField, *btnSelectAllFields, *btnUnselectField,
        *btnUnselectAllFields, *btnFieldUp, *btnFieldDown, *btnBrowse, *btnStart;
    int m_count = 0;
};

inline TWindowRef<TfrmExport> frmExport;

// The main window's Export command opens frmExport on the request's kind, with
// the IDs a list selected, or none.
void RegisterExportCommand();
