#pragma once

#include "platform/WindowRef.h"
#include "records/RecordEditor.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TProjectParticipants;
class TRelatedRecordPages;

// The project editor (window name frmProjectProperty): one sales project's fields
// above the tab pages of the records that hang on the project.
class TfrmProjectProperty : public TRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmProjectProperty(QWidget *parent = nullptr);

    // Shows project id, or a blank new project for -1. False when nothing was loaded:
    // the question about unsaved changes stopped it, the record could not be read,
    // or a reload found it deleted elsewhere (what it showed stays, as a new record).
    bool LoadProject(int id);
    // Preset the customer or the contact of a new project, with the linked
    // combo; called after LoadProject(-1). Leave the editor unmodified.
    void SetProjectCustomer(int customerID);
    void SetProjectCorrMan(int corrManID);
    // Validates and saves; true on success.
    bool CheckProjectData();
    bool SaveProjectData() { return saveRecordData() == SaveOutcome::Saved; }
    // The main window's Save.
    bool SaveProjectAndLocate() { return saveAndLocate(); }
    // The main window's Refresh, and the notice of the windows the pages open.
    void ReloadProject();
    bool saveRecord() override { return SaveProjectAndLocate(); }
    void refreshRecord() override { ReloadProject(); }
    // The invalid lock: the header's fields and the pages other than 合同.
    void EnableProjectEditing(bool editable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The project list's rows; none while it is closed.
    TListView *navigationList() const override;
    void loadRecord(int id) override { LoadProject(id); }
    SaveOutcome saveRecordData() override;
    QString recordName() const override { return subject(); }
    QString closeQuestion(const QString &name) const override;
    QString saveErrorText(const QString &name) const override;
    QString newCaption() const override;
    QString goneText() const override;

private:
    void buildForm();
    void fillLookups() override;
    void fillPages() override;
    void applyStateRule();
    void lookupSelected(QComboBox *combo);
    void processSelected();
    void customerSelected();
    void corrManSelected();
    void invalidClicked();
    int ownerForNew();
    QString subject() const;

    QLineEdit *edtSubject = nullptr;
    QComboBox *cbxType = nullptr;
    QComboBox *cbxProcess = nullptr;
    QComboBox *cbxProbability = nullptr;
    QLineEdit *edtPremoney = nullptr;
    QCheckBox *cbxInvalid = nullptr;
    QComboBox *cbxCustomer = nullptr;
    QComboBox *cbxCorrMan = nullptr;
    QPlainTextEdit *mmoRemark = nullptr;
    QPlainTextEdit *mmoFinishedResult = nullptr;
    QLabel *lblFinishedResult = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    TRelatedRecordPages *pclRelated = nullptr;
    TProjectParticipants *m_participants = nullptr;
    QList<QWidget *> m_lockable;
    // The entries shown before the last choice, kept when a picker is cancelled.
    int m_customerIndex = 0;
    int m_corrManIndex = 0;
};

inline TWindowRef<TfrmProjectProperty> frmProjectProperty;

// Creates the editor when missing and returns it.
TfrmProjectProperty *ProjectPropertyWindow();
// Opens the editor on a new project, its customer or contact preset when given
// (an ID of -1 presets nothing); the opener is told of nothing.
void OpenNewProject(int customerID = -1, int corrManID = -1);
// Opens the editor on a stored project
// (-1 for a new one): the opener is told of each save while its context lives,
// of nothing without one.
void OpenProject(int id, QObject *context = nullptr, std::function<void()> onSaved = {});
// Registers the main window's new-project command and the project pages of the
// customer and contact editors.
void RegisterProjectPropertyCommands();
