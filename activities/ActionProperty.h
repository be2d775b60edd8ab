#pragma once

#include "activities/ActionForm.h"
#include "common/ComboItems.h"
#include "platform/WindowRef.h"

#include <QDialog>
#include <QMetaObject>

#include <functional>
#include <memory>

class QComboBox;
class QButtonGroup;
class QToolButton;

namespace Ui {
class TfrmActionProperty;
}

// The activity editor (window name frmActionProperty): the one dialog in which an
// activity is created or changed. Openers load it, preset it, set their on-saved
// notice, run it modally and clear the notice.
class TfrmActionProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmActionProperty(QWidget *parent = nullptr);
    ~TfrmActionProperty() override;

    // A new activity for an id below 0, else the stored one; for an occurrence of a
    // recurrence the user may choose to edit its master instead. False when the
    // activity cannot be read (the error is shown): the editor is then not to be
    // shown, since saving its empty form would overwrite the activity.
    bool LoadAction(int id);
    void SetActionDate(const QDateTime &dateTime);
    // Checks "控制时间" and sets the time.
    void SetActionTime(const QDateTime &dateTime);
    // Links a record (NoneID or below 0 for none) and fills the other links from it.
    void SetActionCustomer(int id);
    void SetActionCorrMan(int id);
    void SetActionProject(int id);
    void SetActionContract(int id);
    void SetActionKind(TActionEntryKind kind);
    // The OK action: validates, saves and closes with OK; false leaves it open.
    bool SaveActionData();
    // Keeps the current reminder sound and puts a copy of file in its place.
    bool SetReminderSound(const QString &file);

    // The ID being edited: -1 for a new activity, after a save the saved one.
    int editedID() const { return m_editedID; }
    // The values of the controls.
    TActionForm actionForm() const;

    // The opener's notice after each successful save. Replaces the previous one; the
    // context ends the connection when it is destroyed, so no notice reaches a
    // closed opener. clearOnSaved drops it.
    void setOnSaved(QObject *context, std::function<void()> onSaved);
    void clearOnSaved();
    bool hasOnSaved() const { return bool(m_onSaved); }

signals:
    void saved();

    friend void OpenFollowUpAction(int finishedID, std::function<void()> callback, QObject *opener);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RelatedLink;

    void buildForm();
    void resetForm();
    void applyForm(const TActionForm &form);
    void setRedoMode(int mode);
    void modeChosen(int mode);
    void methodActivated();
    void methodSelected();
    // The importance or method saved: the entry's ID, or the loaded one that its
    // list lacks; otherwise NoneID, which the checks refuse.
    int lookupID(const QComboBox *combo) const;
    void applyFollowUp(int finishedID);
    void importanceSelected();
    void templateToggled(bool checked);
    void chooseTemplate();
    void relatedSelected(RelatedLink &link);
    void showRelatedPrompt(const RelatedLink &link);
    void setRelatedRecord(RelatedLink &link, int id, bool runSelection);
    void fillRelatedFrom(const RelatedLink &link, int id);
    void fillLinkCombo(QComboBox *combo, int id, const QString &name);
    void keepShownLinks();
    void setFinishedLock(bool finished);
    void setLeadTime(qint64 minutes);
    void chooseSound();
    void showOptions(int page);
    bool confirmFaults(const TActionForm &form);

    std::unique_ptr<Ui::TfrmActionProperty> m_ui;
    QButtonGroup *m_modes = nullptr;
    QList<RelatedLink> m_links;
    StoredLookupIDs m_storedIDs;
    bool m_settingMode = false;
    int m_editedID = -1;
    int m_templateID = -1;
    int m_fatherID = -1;
    QString m_onceCondition; // the mask a single activity keeps, as loaded
    QString m_finished = QStringLiteral("0");
    QString m_finishedResult = QStringLiteral("<NULL>");
    QMetaObject::Connection m_onSaved;
};

inline TWindowRef<TfrmActionProperty> frmActionProperty;

// The editor, created again when it is missing.
TfrmActionProperty *ActionPropertyWindow();

// Opens the editor modally for a new activity that follows the finished one: its
// time, links, priority and lead time, the subject marked " （1）".
void OpenFollowUpAction(int finishedID, std::function<void()> callback, QObject *opener);
