#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QWidget;

// The data in use, chosen in the data-source band's combo: the own data or a
// registered client's, whose share is mounted on this machine. Switching,
// restoring a backup and reopening the own data replace the data under every
// window: the host closes its windows first, and the background work stops
// through ConnectionUsers while the connections change.
class TDataSourceSwitch : public QObject
{
    Q_OBJECT
public:
    struct Host
    {
        // Closes the child windows (an editor may keep its changes open).
        std::function<void()> closeWindows;
        // Starts the background work again once the data is open.
        std::function<void()> resumeChecks;
    };

    TDataSourceSwitch(QComboBox *combo, QWidget *dialogParent, Host host);

    // Fills the combo with the own data and the registered clients; the default
    // offers the own data only. Returns the number of clients added.
    using ClientListLoader = std::function<int(QComboBox *combo)>;
    static void setClientListLoader(ClientListLoader loader);
    // Runs the login dialog on the database in use; true when the user logged in.
    using LoginRunner = std::function<bool()>;
    void setLoginRunner(LoginRunner runner) { m_loginRunner = std::move(runner); }
    // Asks for a file: for saving (backup) or opening (restore); empty when cancelled.
    using FileChooser = std::function<QString(bool forSaving)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // The entry of the data in use in the combo.
    int inUse() const { return m_inUse; }
    bool usesClientData() const;

    // Fills the combo again and selects the entry with this caption (none when
    // empty or gone); the data in use stays.
    void refill(const QString &selectCaption);
    // Selects the entry as the one in use, without switching.
    void select(int index);
    // Asks, and switches to the entry's data with a new login; on any failure
    // the data in use before stays, and the combo names it.
    void switchTo(int index);
    // Closes every connection and opens the own data again, as a newly shared
    // Database folder needs (its files then use the rollback journal).
    void reopenOwnData();
    // The registered-client list; the combo is filled again after it.
    void openClientList();
    // Writes the data in use to a file the user chooses.
    void backup();
    // Replaces the data with a backup file the user chooses; the run must restart after it.
    void restore();

private:
    QString chooseFile(bool forSaving);

    QComboBox *m_combo;
    QWidget *m_dialogParent;
    Host m_host;
    LoginRunner m_loginRunner;
    FileChooser m_fileChooser;
    int m_inUse = 0;
};
