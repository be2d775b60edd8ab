#pragma once

#include "reference/PersonalList.h"

#include <QDialog>
#include <QVariant>

#include <initializer_list>

class QComboBox;
class QFormLayout;
class QPlainTextEdit;
class QPushButton;
class ResourceConnection;
class ResourceQuery;

enum class TEntryMode { Insert, Update, View };

// A line edit of an entry dialog with this property set stays read-only in every mode.
inline constexpr char KeepReadOnly[] = "keepReadOnly";

// The entry dialog of a personal list: a category list (choice only), the
// entry's fields and a remark memo, with "保存并新建", "保存并关闭", "关闭" and
// "编辑分类". Enter moves to the next control, Esc closes. The dialogs of the
// lists add their fields to form() and save them.
class TPersonalEntryDialog : public QDialog
{
    Q_OBJECT
public:
    // typeCaption is the category editor's caption.
    TPersonalEntryDialog(ResourceConnection &connection, const PersonalListTable &list,
                         ResourceQuery *typeQuery, const QString &typeCaption,
                         QWidget *parent = nullptr);

    TEntryMode mode() const { return m_mode; }
    QVariant key() const { return m_key; }
    // A new entry: the fields empty, the category list filled without a choice.
    void loadNew();
    // The list's row: its key, fields and the category of the same name.
    void loadRow(const TPersonalRows &rows, int row, TEntryMode mode = TEntryMode::Update);

    // The chosen category's key, -1 when none is chosen.
    int typeKey() const;
    void fillTypeList();
    void selectType(const QString &name);

signals:
    // After every successful save, with the entry's key.
    void saved(const QVariant &key);
    // The categories were edited: the window refills its category combo.
    void categoriesEdited();

protected:
    // Checks and stores the fields in the mode; shows the failed check, focusing its field.
    virtual bool save() = 0;
    virtual void clearFields() = 0;
    // After "保存并新建": the fields for the next entry; by default as for a new one.
    virtual void clearForNext() { clearFields(); }
    // "编辑分类": edits the categories and refills the list, choosing the name returned
    // by the editor unless the list says otherwise.
    virtual void editCategories();
    virtual void fillFields(const TPersonalRows &rows, int row) = 0;
    virtual QWidget *firstField() const = 0;

    void keyPressEvent(QKeyEvent *event) override;

    // A field the entry cannot be saved without.
    struct RequiredField
    {
        bool missing;
        const char *message;
        QWidget *field;
    };
    // Shows the first missing field's message and focuses that field; true when
    // nothing is missing.
    static bool checkRequired(std::initializer_list<RequiredField> fields);

    QFormLayout *form() const { return m_form; }
    // After the category editor the list is refilled; the returned name is
    // selected unless a list says otherwise.
    void setSelectTypeAfterEdit(bool select) { m_selectTypeAfterEdit = select; }
    QSqlDatabase database();
    void setMode(TEntryMode mode);

    ResourceConnection &m_connection;
    PersonalListTable m_list;
    QVariant m_key;
    QComboBox *cbxType;
    QPlainTextEdit *memRemark;
    QPushButton *btnSaveAndNew;
    QPushButton *btnSaveAndClose;
    QPushButton *btnClose;
    QPushButton *btnEditType;

private:
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();
    void btnEditTypeClick();
    bool saveAndReport();

    ResourceQuery *m_typeQuery;
    QString m_typeCaption;
    QFormLayout *m_form;
    TEntryMode m_mode = TEntryMode::Insert;
    bool m_selectTypeAfterEdit = true;
};
