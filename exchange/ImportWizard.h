#pragma once

#include "exchange/ImportFile.h"
#include "exchange/ImportRunner.h"
#include "exchange/WizardDialog.h"

#include "data/SharedTypes.h"
#include "platform/WindowRef.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The import wizard: the source file with its delimiters and a preview, the
// source columns mapped to the kind's target fields, and the run with its log.
class TfrmImport : public TWizardDialog
{
    Q_OBJECT
public:
    explicit TfrmImport(QWidget *parent = nullptr);

    // Set by the opener before showing.
    TImportKind ImportKind = ikCustomer;

    // What 浏览 does once a file is chosen: reads its first lines for the preview.
    bool setSourceFile(const QString &path);

protected:
    bool validatePage(int page) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createSourcePage();
    QWidget *createFieldsPage();
    QWidget *createRunPage();
    void resetForShow();
    void chooseSourceFile();
    TImportOptions options() const;
    void buildPreview();
    void sourceFieldChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    // Gives the row the target chosen in cbxDestFields, unless refused.
    void takeDestChoice(QTreeWidgetItem *item);
    QString refusal(QTreeWidgetItem *item, const QString &target) const;
    void runImport();
    void finishRun(const QString &text);

    QLabel *sttSource;
    QCheckBox *chkBlank, *chkSemicolon, *chkTab, *chkComma, *chkOther, *chkRef, *chkTitle;
    QLineEdit *edtOther;
    QComboBox *cbxRef;
    QTableWidget *grdPreview;
    QTreeWidget *lvwSourceFields;
    QComboBox *cbxDestFields;
    QTreeWidgetItem *m_destItem = nullptr; // the row cbxDestFields stands over

    QString m_sourcePath;
    QStringList m_previewLines;
    int m_columnCount = 0;
    bool m_sourceLoaded = false;
    TImportRun m_run;
};

// Made at start-up, kept for the run.
inline TWindowRef<TfrmImport> frmImport;

// The import command of the main window and the lists: sets the kind and shows frmImport.
void RegisterImportCommand();
