#pragma once

#include "platform/WindowRef.h"
#include "reference/PersonalListWindow.h"

#include <functional>

// The favourite web addresses: search, entries, opening an address, and the
// import of the browsers' favourites.
class TfrmInfoWebURL : public TPersonalListWindow
{
    Q_OBJECT
public:
    explicit TfrmInfoWebURL(QWidget *parent = nullptr);

    // Starts the import; the files are read in the background, then stored.
    void ToolButton1Click();
    bool isImporting() const { return m_importing; }
    void DBGrid_WebURLDblClick();

    // Test seams: the home folder the browsers' profiles are found under (the
    // user's by default), and the choice of a bookmarks HTML file (an open dialog).
    void setFavoritesHome(const QString &folder) { m_favoritesHome = folder; }
    void setHtmlFileChooser(std::function<QString()> chooser)
    {
        m_chooseHtmlFile = std::move(chooser);
    }

protected:
    TPersonalEntryDialog *createEntryDialog() override;
    QString deleteQuestion(const QString &name) const override;
    void openRow(int row) override;

private:
    QString chooseHtmlFile();

    QString m_favoritesHome;
    std::function<QString()> m_chooseHtmlFile;
    bool m_importing = false;
};

inline TWindowRef<TfrmInfoWebURL> frmInfoWebURL;

// Shows the favourites window, created when absent.
TfrmInfoWebURL *OpenInfoWebURL();
void RegisterWebURLCommands();
