#pragma once

#include "RecordEditor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

// The customer editor (window name frmCustomerProperty): one customer's fields
// above the tab pages of the records that hang on it.
class TfrmCustomerProperty : public TRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmCustomerProperty(QWidget *parent = nullptr);
    ~TfrmCustomerProperty() override;

    // Shows customer id, or a blank new customer for -1. False when the question
    // about unsaved changes stopped the load.
    bool LoadCustomer(int id);
    // Validates and saves; true on success.
    bool SaveCustomerData();
    // The main window's Save and Refresh.
    Q_INVOKABLE bool SaveCustomerAndLocate();
    Q_INVOKABLE void ReloadCustomer();
    // The invalid lock: every field but the valid box and previous and next.
    void EnableCustomerEditing(bool enabled);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reloadOnActivation() override;

private:
    void buildForm();
    QLineEdit *addLine(class QGridLayout *grid, int row, int column, const QString &label,
                       const char *name);
    QComboBox *addCombo(QGridLayout *grid, int row, int column, const QString &label,
                        const char *name);
    void fillLookups();
    void rebuildCities();
    void lookupSelected(QComboBox *combo);
    void openWebAddress();
    void step(int delta);
    void updatePrevNext();
    QString customerName() const;
    int lookupValue(const QComboBox *combo) const;

    QWidget *m_header = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtAbbreviation = nullptr;
    QComboBox *cbxType = nullptr;
    QComboBox *cbxTrade = nullptr;
    QComboBox *cbxArea = nullptr;
    QPlainTextEdit *mmoNote = nullptr;
    QCheckBox *cbxValid = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QLineEdit *edtTelephone = nullptr;
    QLineEdit *edtFax = nullptr;
    QLineEdit *edtAddress = nullptr;
    QLineEdit *edtPostalCode = nullptr;
    QComboBox *cbxProvince = nullptr;
    QComboBox *cbxCity = nullptr;
    QLineEdit *edtBank = nullptr;
    QLineEdit *edtAccount = nullptr;
    QLineEdit *edtTaxation = nullptr;
    QLineEdit *edtWebURL = nullptr;
    QTabWidget *pclRelated = nullptr;
    QList<QWidget *> m_lockable;
    // Stored lookup IDs that no combo entry matches are kept, not lost on save.
    QHash<const QComboBox *, int> m_storedIDs;
};

inline TfrmCustomerProperty *frmCustomerProperty = nullptr;

// Creates the editor when missing and returns it.
TfrmCustomerProperty *CustomerPropertyWindow();
