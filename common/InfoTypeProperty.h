#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class ResourceConnection;
class ResourceQuery;
class TDBGrid;

// The category editor of every one-name category table (a key and one name
// column): adds names, deletes unused categories, shows the table in a grid.
class TfrmInfoTypeProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInfoTypeProperty(QWidget *parent = nullptr);

    // query shows the table in the grid; it is opened when closed and left open.
    void setup(ResourceConnection *connection, const QString &connectionText,
               const QString &caption, const QString &tableName, const QString &nameField,
               ResourceQuery *query, const QString &keyField = QStringLiteral("ID"));
    QString nameText() const;

private:
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();
    void btnDeleteClick();
    // Adds the name; false when it was refused or failed.
    bool saveName();
    void reloadQuery();
    void showNameColumn();

    QLabel *lblName;
    QLineEdit *edtName;
    TDBGrid *grdType;
    QPushButton *btnSaveAndNew;
    QPushButton *btnSaveAndClose;
    QPushButton *btnDelete;
    QPushButton *btnClose;

    ResourceConnection *m_connection = nullptr;
    QString m_connectionText;
    QString m_tableName;
    QString m_nameField;
    QString m_keyField;
    ResourceQuery *m_query = nullptr;
};

// Shows the category editor modally; the text left in its name field.
QString EditTypeTable(ResourceConnection *connection, const QString &connectionText,
                      const QString &caption, const QString &tableName, const QString &nameField,
                      ResourceQuery *query, const QString &keyField = QStringLiteral("ID"));
