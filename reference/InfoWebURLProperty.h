/*
 * Declares the favourite web address entry dialog. Its two own fields sit beside the base dialog's
 * type combo and remark.
 */
#pragma once

#include "reference/PersonalEntryDialog.h"

class QLineEdit;

// The entry dialog of a favourite web address.
class TfrmInfoWebURLProperty : public TPersonalEntryDialog
{
    Q_OBJECT
public:
    TfrmInfoWebURLProperty(ResourceConnection &connection, ResourceQuery *typeQuery,
                           QWidget *parent = nullptr);

    bool SaveWebURL();

protected:
    // The base dialog's save hook goes through SaveWebURL and returns whether the entry was
    // stored.
    bool save() override { return SaveWebURL(); }
    void clearFields() override;
    void fillFields(const TPersonalRows &rows, int row) override;
    QWidget *firstField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edtName;
    QLineEdit *edtAddress;
};
