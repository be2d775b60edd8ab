#pragma once

#include "platform/WindowRef.h"
#include "template-editor/EditorTemplates.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace Vastrel {

// Creates templates and changes their name, folder and remark. A folder name
// typed anew becomes a folder of the template's type.
class TfrmTemplateProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTemplateProperty(QWidget *parent = nullptr);

    // Inputs, set before showing; after OK, Template holds the saved values.
    TVastrel Template;
    QStringList ClassList; // "<folder ID>=<folder name>"

    int exec() override;

private:
    void fill();
    void btnOKClick();

    QLabel *m_typeLabel;
    QLineEdit *m_name;
    QComboBox *m_class;
    QLabel *m_path;
    QLabel *m_createdTime;
    QLabel *m_updatedTime;
    QPlainTextEdit *m_remark;
};

inline TWindowRef<TfrmTemplateProperty> frmTemplateProperty;

} // namespace Vastrel
