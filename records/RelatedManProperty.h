#pragma once

#include "platform/WindowRef.h"
#include "records/RecordEditor.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

namespace Ui {
class TfrmRelatedManProperty;
}

// The contact editor (window name frmRelatedManProperty): one contact person's
// fields above the tab pages of the records that hang on the person.
class TfrmRelatedManProperty : public TRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmRelatedManProperty(QWidget *parent = nullptr);
    ~TfrmRelatedManProperty() override;

    // Shows contact id, or a blank new contact for -1. False when nothing was loaded:
    // the question about unsaved changes stopped it, the record could not be read,
    // or a reload found it deleted elsewhere (what it showed stays, as a new record).
    bool LoadCorrMan(int id);
    // Presets the customer of a new contact, with its telephone and fax; called
    // after LoadCorrMan(-1). Leaves the editor unmodified.
    void SetCorrManCustomer(int customerID);
    // Validates and saves; true on success.
    bool SaveCorrManData() { return saveRecordData() == SaveOutcome::Saved; }
    // The main window's Save: a failed save is shown and changes nothing.
    bool SaveCorrManAndLocate();
    // The main window's Refresh.
    void ReloadCorrMan();
    bool saveRecord() override { return SaveCorrManAndLocate(); }
    void refreshRecord() override { ReloadCorrMan(); }
    // The invalid lock: every field but the invalid box and previous and next.
    void EnableCorrManEditing(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    TListView *navigationList() const override;
    void loadRecord(int id) override { LoadCorrMan(id); }
    SaveOutcome saveRecordData() override;
    QString recordName() const override { return corrManName(); }
    QString closeQuestion(const QString &name) const override;
    QString saveErrorText(const QString &name) const override;
    QString newCaption() const override;
    QString goneText() const override;
    void fillPages() override;

private:
    void buildForm();
    void fillLookups() override;
    void lookupSelected(QComboBox *combo);
    void customerSelected();
    void checkBoxClicked();
    QString corrManName() const;

    std::unique_ptr<Ui::TfrmRelatedManProperty> m_ui;
    // The customer entry shown before the last choice, kept when the picker is cancelled.
    int m_customerIndex = 0;
};

inline TWindowRef<TfrmRelatedManProperty> frmRelatedManProperty;

// Creates the editor when missing and returns it.
TfrmRelatedManProperty *RelatedManPropertyWindow();
// Opens the editor with a new contact, at the customer when one is given (an ID
// of -1 presets nothing); the opener is told of nothing.
void OpenNewCorrMan(int customerID = -1);
// Opens the editor on a stored contact
// (-1 for a new one): the opener is told of each save while its context lives,
// of nothing without one.
void OpenCorrMan(int id, QObject *context = nullptr, std::function<void()> onSaved = {});
// Registers the main window's new-contact command.
void RegisterRelatedManPropertyCommands();
