#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class ResourceConnection;
class ResourceQuery;

// Asks for the category that imported favourites go into.
class TfrmGetWebURLType : public QDialog
{
    Q_OBJECT
public:
    TfrmGetWebURLType(ResourceConnection &connection, ResourceQuery *typeQuery,
                      QWidget *parent = nullptr);

    // The chosen category's key, -1 when none.
    int typeKey() const;

signals:
    void categoriesEdited();

private:
    void fillTypeList();
    void btnEditTypeClick();
    void btnOKClick();

    ResourceConnection &m_connection;
    ResourceQuery *m_typeQuery;
    QComboBox *cbxType;
    QPushButton *btnEditType;
    QPushButton *btnOK;
};
