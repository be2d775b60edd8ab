#pragma once

#include "common/ComboItems.h"
#include "platform/WindowRef.h"

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;

// The attachment dialog (frmAttachmentProperty): one file attached to a customer,
// contact, project or contract, with subject, type and remark. A file from
// elsewhere is copied into the attachment folder when OK is pressed; the copy
// runs off the user-interface thread with its progress and 取消 in the dialog.
class TfrmAttachmentProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAttachmentProperty(QWidget *parent = nullptr);
    ~TfrmAttachmentProperty() override;

    int OwnerKind = 0; // TAttachmentOwner
    int OwnerID = -1;
    std::function<void()> OnSaved;

    void LoadAttachment(int id);
    int currentID() const { return m_currentID; }
    bool isModified() const { return m_modified; }
    bool isCopying() const { return m_copyThread != nullptr; }
    // The row from the shown values; true when stored.
    bool SaveAttachmentData();
    void bbnOkClick();
    void btnChangeClick();
    void cancelCopy();

    // Test seam: what "更改(&C)" asks for, in place of the open-file dialog.
    void setFileChooser(std::function<QString()> chooser);

signals:
    // A copy began or ended (copied or not).
    void copyStarted();
    void copyFinished(bool copied);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    enum class FileState { Missing, Ready, Copying };
    FileState CheckAttachmentFile();
    void startCopy(const QString &source, const QString &target);
    void copyDone(bool ok, bool cancelled, const QString &target);
    void finishSave();
    void setSize(qint64 size);
    void setCopying(bool copying);
    void typeChosen();

    QTabWidget *m_pages;
    QLineEdit *m_subject;
    QLabel *m_size;
    QComboBox *m_type;
    StoredLookupIDs m_storedTypes;
    QLabel *m_created;
    QLabel *m_updated;
    QLabel *m_ownerKind;
    QLabel *m_ownerName;
    QLineEdit *m_path;
    QPushButton *m_change;
    QPlainTextEdit *m_remark;
    QProgressBar *m_progress;
    QPushButton *m_cancelCopy;
    QPushButton *m_ok;

    int m_currentID = -1;
    bool m_modified = false;
    bool m_loading = false;
    qint64 m_sizeBytes = 0;
    QString m_chosenSource; // a file chosen by 更改 and not yet stored
    std::function<QString()> m_fileChooser;
    QThread *m_copyThread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

inline TWindowRef<TfrmAttachmentProperty> frmAttachmentProperty;

// Runs the dialog for the owner (TAttachmentOwner and ID) on attachment id (-1 for
// a new one), onSaved set while it runs. Makes the dialog when the start-up has not.
void OpenAttachmentProperty(int ownerKind, int ownerID, int id, std::function<void()> onSaved);
// The 资料 pages' 新建 and 编辑 in every record editor.
void RegisterAttachmentPropertyCommands();
