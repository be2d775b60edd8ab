#pragma once

#include "reference/PersonalEntryDialog.h"

class QLineEdit;

// The entry dialog of the password book; contents and remarks are stored
// encrypted under the open book's key.
class TfrmInfoPersonProperty : public TPersonalEntryDialog
{
    Q_OBJECT
public:
    TfrmInfoPersonProperty(ResourceConnection &connection, ResourceQuery *typeQuery,
                           const QByteArray &bookKey, QWidget *parent = nullptr);

    bool SaveIndividualInfo();

protected:
    bool save() override { return SaveIndividualInfo(); }
    void clearFields() override;
    void fillFields(const TPersonalRows &rows, int row) override;
    QWidget *firstField() const override;

private:
    const QByteArray &m_bookKey;
    QLineEdit *edtName;
    QLineEdit *edtContent;
};
