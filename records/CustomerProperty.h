#pragma once

#include "platform/WindowRef.h"
#include "records/RecordEditor.h"

#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class TfrmCustomerProperty;
}

// The customer editor (window name frmCustomerProperty): one customer's fields
// above the tab pages of the records that hang on it.
class TfrmCustomerProperty : public TRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmCustomerProperty(QWidget *parent = nullptr);
    ~TfrmCustomerProperty() override;

    // Shows customer id, or a blank new customer for -1. False when nothing was loaded:
    // the question about unsaved changes stopped it, the record could not be read,
    // or a reload found it deleted elsewhere (what it showed stays, as a new record).
    bool LoadCustomer(int id);
    // Validates and saves; true on success.
    bool SaveCustomerData() { return saveRecordData() == SaveOutcome::Saved; }
    // The main window's Save: a failed save is shown and changes nothing.
    bool SaveCustomerAndLocate();
    // The main window's Refresh.
    void ReloadCustomer();
    bool saveRecord() override { return SaveCustomerAndLocate(); }
    void refreshRecord() override { ReloadCustomer(); }
    // The invalid lock: every field but the valid box and previous and next.
    void EnableCustomerEditing(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reloadOnActivation() override;
    TListView *navigationList() const override;
    void loadRecord(int id) override { LoadCustomer(id); }
    SaveOutcome saveRecordData() override;
    QString recordName() const override { return customerName(); }
    QString closeQuestion(const QString &name) const override;
    QString saveErrorText(const QString &name) const override;
    QString newCaption() const override;
    QString goneText() const override;
    void fillPages() override;

private:
    void buildForm();
    void fillLookups() override;
    // The cities of the province the customer saves, " " and "-- 新建 --"; false
    // when they could not be read.
    bool rebuildCities();
    void lookupSelected(QComboBox *combo);
    void openWebAddress();
    QString customerName() const;

    std::unique_ptr<Ui::TfrmCustomerProperty> m_ui;
};

inline TWindowRef<TfrmCustomerProperty> frmCustomerProperty;

// Creates the editor when missing and returns it.
TfrmCustomerProperty *CustomerPropertyWindow();
// Opens the editor with a new customer, as the main window's New command does.
void OpenNewCustomer();
// Opens the editor on a stored customer
// (-1 for a new one): the opener is told of each save while its context lives,
// of nothing without one.
void OpenCustomer(int id, QObject *context = nullptr, std::function<void()> onSaved = {});
