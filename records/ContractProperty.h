#pragma once

#include "records/RecordEditor.h"

#include "platform/Money.h"
#include "platform/WindowRef.h"

#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TListView;
class TRelatedRecordPages;

// The contract editor (window name frmContractProperty): one contract's fields
// above its activities, product lines and attachments.
class TfrmContractProperty : public TRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmContractProperty(QWidget *parent = nullptr);

    // Shows contract id, or a blank new contract for -1. False when nothing was loaded:
    // the question about unsaved changes stopped it, the record could not be read,
    // or a reload found it deleted elsewhere (what it showed stays, as a new record).
    bool LoadContract(int id);
    // Preset the customer or the project of a new contract, with the linked
    // combos; called after LoadContract(-1). Leave the editor unmodified.
    void SetContractCustomer(int customerID);
    void SetContractProject(int projectID);
    // Validates and saves; true on success.
    bool CheckContractData();
    bool SaveContractData() { return saveRecordData() == SaveOutcome::Saved; }
    // The main window's Save.
    bool SaveContractAndLocate() { return saveAndLocate(); }
    // The main window's Refresh, and the notice of the windows the tabs open.
    void ReloadContract();
    bool saveRecord() override { return SaveContractAndLocate(); }
    void refreshRecord() override { ReloadContract(); }

    // The product tab's commands.
    void tbnAddProductClick();
    void tbnEditProductClick();
    void tbnDeleteProductClick();
    void lvwProductSelectItem();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    TListView *navigationList() const override;
    void loadRecord(int id) override { LoadContract(id); }
    SaveOutcome saveRecordData() override;
    QString recordName() const override { return subject(); }
    QString closeQuestion(const QString &name) const override;
    QString saveErrorText(const QString &name) const override;
    QString newCaption() const override;
    QString goneText() const override;
    void fillLookups() override;
    void becameNew() override;
    void fillPages() override;

private:
    void buildForm();
    QWidget *buildProductPage();
    void fillProducts();
    void lookupSelected(QComboBox *combo);
    void customerSelected();
    void projectSelected();
    QString subject() const;

    QLineEdit *edtSubject = nullptr;
    QLineEdit *edtCode = nullptr;
    QComboBox *cbxType = nullptr;
    QDateTimeEdit *dtpSignDate = nullptr;
    QLineEdit *edtMoney = nullptr;
    QComboBox *cbxCustomer = nullptr;
    QComboBox *cbxProject = nullptr;
    QComboBox *cbxPayMethod = nullptr;
    QLineEdit *edtPayed = nullptr;
    QLineEdit *edtNewPaying = nullptr;
    QPlainTextEdit *mmoRemark = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    TRelatedRecordPages *pclRelated = nullptr;
    TListView *lvwProduct = nullptr;
    QToolButton *tbnAddProduct = nullptr;
    QToolButton *tbnDeleteProduct = nullptr;
    QToolButton *tbnEditProduct = nullptr;
    // What the saves since the last load added to the stored paid amount; for a
    // contract deleted elsewhere and stored again, less the paid amount it showed.
    Money m_addedPayment;
    int m_customerIndex = 0;
    int m_projectIndex = 0;
};

inline TWindowRef<TfrmContractProperty> frmContractProperty;

// Creates the editor when missing and returns it.
TfrmContractProperty *ContractPropertyWindow();
// Opens the editor on a new contract, its customer or project preset when given
// (an ID of -1 presets nothing); the opener is told of nothing.
void OpenNewContract(int customerID = -1, int projectID = -1);
// Opens the editor on a stored contract
// (-1 for a new one): the opener is told of each save while its context lives,
// of nothing without one.
void OpenContract(int id, QObject *context = nullptr, std::function<void()> onSaved = {});
// Registers the main window's new-contract command and the contract pages of the
// customer and project editors (新建, 编辑 and 新收款).
void RegisterContractPropertyCommands();
