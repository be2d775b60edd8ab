#pragma once

#include "platform/WindowRef.h"
#include "records/RecordListWindow.h"

class QAction;

// The product list (window name frmInfoProduct). It starts in its view of all
// products; the view "特殊查找..." runs the product query at every refresh.
class TfrmInfoProduct : public TRecordListWindow
{
    Q_OBJECT
public:
    explicit TfrmInfoProduct(QWidget *parent = nullptr);

    void RefreshView() override;
    void RefreshProductList();
    void TabControl1Change() override;
    void UpdateProductActions(int selected);

    QAction *acnImport, *acnExport;

protected:
    bool fillSelection(int mode, QComboBox *combo) override;
    QString allEntryText(int) const override { return {}; }
    void updateActions(int selected) override { UpdateProductActions(selected); }
    QString statusText(int selected, int total) const override;

    void openEditor(int id) override;

private:
    void deleteProducts();

    bool m_searching = false;
};

inline TWindowRef<TfrmInfoProduct> frmInfoProduct;

// Opens the product list (created when missing), selects the view tab and applies it.
TfrmInfoProduct *OpenProductList(int tab);
// Registers the main window's product command.
void RegisterProductCommands();
