#pragma once

#include "platform/WindowRef.h"
#include "reference/LookupWindow.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The mobile number blocks: which city and card type a number's first seven
// digits belong to, and the upkeep of the blocks.
class TfrmInfoMobile : public TLookupWindow
{
    Q_OBJECT
public:
    explicit TfrmInfoMobile(QWidget *parent = nullptr);

    void BitBtn3Click();      // search
    void ToolButton37Click(); // new block
    void ToolButton38Click(); // delete
    void ToolButton39Click(); // edit
    void DBGrid_MobileTelephoneDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void listChanged() override;

private:
    void refreshList();

    QTabWidget *PageControl1;
    QLineEdit *LabeledEdit1;
    QComboBox *ComboBox5;
    QToolButton *ToolButton37;
    QToolButton *ToolButton38;
    QToolButton *ToolButton39;
    BoundQuery m_statement; // the list's statement, run again after a change
};

inline TWindowRef<TfrmInfoMobile> frmInfoMobile;

enum class TMobileMode { Insert, Update, View };

// One number block: its code, card type and city.
class TfrmMobileTelephoneProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMobileTelephoneProperty(QWidget *parent = nullptr);

    // The block to edit or view, selected in the lists by its names.
    void setMode(TMobileMode mode, int blockID = -1);
    void showBlock(const QString &code, const QString &typeName, const QString &cityName);
    TMobileMode mode() const { return m_mode; }

    // Stores the block; false, after telling why, when a check fails.
    bool SaveMobileBlock();

signals:
    void blockSaved(int blockID);

private:
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();
    void btnEditTypeClick();
    void btnEditCityClick();
    void loadTypes();
    void loadCities();

    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *LabeledEdit2;
    QPushButton *btnSaveAndNew;
    QPushButton *btnSaveAndClose;
    QPushButton *btnClose;
    QPushButton *btnEditType;
    QPushButton *btnEditCity;
    TMobileMode m_mode = TMobileMode::Insert;
    int m_blockID = -1;
};
