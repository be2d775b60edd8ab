#pragma once

#include "reference/PersonalEntryDialog.h"

#include <functional>

class QLineEdit;
class QToolButton;

// The entry dialog of a tool program; the tool's file is chosen only through the
// browse button beside it.
class TfrmInfoCommonToolsProperty : public TPersonalEntryDialog
{
    Q_OBJECT
public:
    TfrmInfoCommonToolsProperty(ResourceConnection &connection, ResourceQuery *typeQuery,
                                QWidget *parent = nullptr);

    bool SaveCommonTool();
    void btnBrowseClick();

    // Test seam: the file-open dialog (empty when cancelled).
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

protected:
    bool save() override { return SaveCommonTool(); }
    void clearFields() override;
    void fillFields(const TPersonalRows &rows, int row) override;
    QWidget *firstField() const override;

private:
    QLineEdit *edtName;
    QLineEdit *edtFilePath;
    QToolButton *btnBrowse;
    std::function<QString()> m_chooseFile;
};
