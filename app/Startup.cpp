/*
 * Runs Telmar from the single-instance check to the end of the event loop, filling the global
 * window references and command handlers that other areas use. RunTelmar takes the lock, then
 * shows the login while OwnShareCheck decides and the data modules are made. It then builds the
 * splash, the main window, the command handlers, the suspended window with its hooks, the about
 * box and the run-long windows, in that order, advancing the splash between steps. After the event
 * loop ends, tearDown frees the windows before the data modules, and FinishSplash is handed to the
 * main window to move or close the splash.
 */
#include "app/Startup.h"

#include "app/ChangeSystemPassword.h"
#include "app/EdgeWatcher.h"
#include "app/LurendThread.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/Splash.h"
#include "app/SystemLogin.h"
#include "app/SystemOption.h"

#include "activities/ActionLookForList.h"
#include "activities/ActionMethod.h"
#include "activities/ActionProperty.h"
#include "activities/ActionSearch.h"
#include "activities/ActionSetTimeRange.h"
#include "activities/ActivitiesCommands.h"
#include "activities/LurendPass.h"
#include "activities/MyCalendar.h"
#include "activities/Reminding.h"
#include "activities/SuspendedWindow.h"
#include "comm/CommCommands.h"
#include "comm/VastrelLookForList.h"
#include "common/AboutBox.h"
#include "common/ActionResult.h"
#include "common/InputBox.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/Print.h"
#include "common/ProductInfo.h"
#include "common/PromptWindow.h"
#include "common/RegisteredHandler.h"
#include "data/DataModule.h"
#include "data/ResourceData.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/Export.h"
#include "exchange/ImportExistingObject.h"
#include "exchange/ImportWizard.h"
#include "exchange/NetworkShare.h"
#include "exchange/UpgradeOldData.h"
#include "platform/ProgramFolder.h"
#include "print/PrintLetter.h"
#include "records/AttachmentProperty.h"
#include "records/ContractLookForList.h"
#include "records/ContractNewPaying.h"
#include "records/ContractProperty.h"
#include "records/ContractSearch.h"
#include "records/CustomerLookForList.h"
#include "records/CustomerSearch.h"
#include "records/ProjectLookForList.h"
#include "records/ProjectSearch.h"
#include "records/RecordsCommands.h"
#include "records/RelatedManLookForList.h"
#include "records/RelatedManSearch.h"
#include "records/RelationDef.h"
#include "reference/ReferenceCommands.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace {

// The windows that live for the whole run, made after the main window and the
// about box, in this order. Windows of areas not built yet have no entry yet.
struct RunLongWindow
{
    // The name of the window reference that the entry's create function fills.
    const char *global;
    void (*create)();
};

// Each create function parents its window to frmMain, so the table runs only after the main window
// exists; 24 entries at 2 steps each move the splash 48 of its 70.
const RunLongWindow runLongWindows[] = {
    {"frmActionProperty", [] { frmActionProperty = new TfrmActionProperty(frmMain); }},
    {"frmVastrelLookForList", [] { frmVastrelLookForList = new TfrmVastrelLookForList(frmMain); }},
    {"frmImportExistingObject",
     [] { frmImportExistingObject = new TfrmImportExistingObject(frmMain); }},
    {"frmActionSetTimeRange", [] { frmActionSetTimeRange = new TfrmActionSetTimeRange(frmMain); }},
    {"frmProjectLookForList", [] { frmProjectLookForList = new TfrmProjectLookForList(frmMain); }},
    {"frmCustomerSearch", [] { frmCustomerSearch = new TfrmCustomerSearch(frmMain); }},
    {"frmRelatedManSearch", [] { frmRelatedManSearch = new TfrmRelatedManSearch(frmMain); }},
    {"frmActionSearch", [] { frmActionSearch = new TfrmActionSearch(frmMain); }},
    {"frmProjectSearch", [] { frmProjectSearch = new TfrmProjectSearch(frmMain); }},
    {"frmContractSearch", [] { frmContractSearch = new TfrmContractSearch(frmMain); }},
    // frmCheckProperty
    {"frmActionMethod", [] { frmActionMethod = new TfrmActionMethod(frmMain); }},
    {"frmContractLookForList",
     [] { frmContractLookForList = new TfrmContractLookForList(frmMain); }},
    {"frmCustomerLookForList",
     [] { frmCustomerLookForList = new TfrmCustomerLookForList(frmMain); }},
    {"frmRelatedManLookForList",
     [] { frmRelatedManLookForList = new TfrmRelatedManLookForList(frmMain); }},
    {"frmPrint", [] { frmPrint = new TfrmPrint(frmMain); }},
    {"frmRelationDef", [] { frmRelationDef = new TfrmRelationDef(frmMain); }},
    {"frmExport", [] { frmExport = new TfrmExport(frmMain); }},
    {"frmActionLookForList", [] { frmActionLookForList = new TfrmActionLookForList(frmMain); }},
    {"frmImport", [] { frmImport = new TfrmImport(frmMain); }},
    {"frmActionResult", [] { frmActionResult = new TfrmActionResult(frmMain); }},
    {"frmContractNewPaying", [] { frmContractNewPaying = new TfrmContractNewPaying(frmMain); }},
    {"frmAttachmentProperty", [] { frmAttachmentProperty = new TfrmAttachmentProperty(frmMain); }},
    {"frmMyInputBox", [] { frmMyInputBox = new TfrmMyInputBox(frmMain); }},
    {"frmPrompt", [] { frmPrompt = new TfrmPrompt(frmMain); }},
};

ScreenMetrics screenMetrics()
{
    ScreenMetrics metrics;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // A 32-pixel cursor scaled by the device pixel ratio: a ratio of 1.5 gives qRound(48.0) =
        // 48, and 1.25 gives 40.
        metrics.cursorHeight =
            qRound(32 * screen->devicePixelRatio()); // the platform's standard cursor
        metrics.maximizedWidth = screen->availableGeometry().width();
        metrics.maximizedHeight = screen->availableGeometry().height();
    }
    // Without a primary screen the metrics keep the values ScreenMetrics starts with.
    return metrics;
}

} // namespace

void RegisterCommands()
{
    RegisterRecordsCommands();
    RegisterActivitiesCommands();
    RegisterCommCommands();
    RegisterPrintLetterCommands();
    RegisterReferenceCommands();
    // frmMain is passed and captured here, so RegisterCommands runs after the main window is made.
    RegisterExchangeCommands(frmMain, [] { frmMain->ReopenOwnData(); });
    RegisterSystemOptionCommand();
    MainCommands::setHandler(Commands::ChangePassword, [](int) {
        // A fresh dialog on the stack each time, freed when exec returns.
        TfrmChangeSystemPassword dialog(frmMain);
        dialog.exec();
    });
    MainCommands::setHandler(Commands::About, [](int) {
        // The references are tested because these handlers are set before frmAbout and
        // frmSuspendedWindow are created.
        if (frmAbout)
            frmAbout->exec();
    });
    MainCommands::setHandler(Commands::SuspendedWindowSlideIn, [](int) {
        if (frmSuspendedWindow)
            frmSuspendedWindow->SlideIn();
    });
    MainCommands::setHandler(Commands::SuspendedWindowSlideOut, [](int) {
        if (frmSuspendedWindow)
            frmSuspendedWindow->SlideOut();
    });
    MainCommands::setHandler(Commands::SuspendedWindowReload, [](int) {
        if (frmSuspendedWindow)
            frmSuspendedWindow->ReloadLists();
    });
}

namespace {

void createDataModules()
{
    dmeDatabase = new TdmeDatabase;
    // A database failure is only shown: the start goes on and the resource module is made anyway.
    if (const Result created = dmeDatabase->DataModuleCreate(screenMetrics()); !created)
        ShowErrorMessage(created.error());
    DataModuleResourceData = new TDataModuleResourceData;
    DataModuleResourceData->DataModuleCreate();
}

// Frees what the start-up made, the windows before the data modules.
void tearDown()
{
    RegisteredHandlers::clearAll();
    delete frmSplash;
    // The check pass reports to the panel and the pop-ups: it ends before they go.
    if (frmMain)
        frmMain->StopBackgroundWork();
    // The hook is emptied before the windows it reaches are deleted.
    OnReminderDataReplaced = {};
    delete frmSuspendedWindow;
    qDeleteAll(TfrmReminding::openReminders());
    // The run-long dialogs are the main window's children and go with it.
    delete frmMain;
    delete frmSystemLogin;
    // The data modules go last, in reverse of their creation order.
    delete DataModuleResourceData;
    delete dmeDatabase;
}

} // namespace

void FinishSplash(int step)
{
    if (!frmSplash)
        return;
    // A step of zero or more only moves the bar; a negative step ends the splash.
    if (step >= 0) {
        frmSplash->advance(step);
        return;
    }
    // Filled and repainted at once so that the full bar is drawn before the window closes; from
    // 54, for example, the bar shows 70 and then the splash is deleted.
    frmSplash->pbrLoading->setValue(frmSplash->pbrLoading->maximum());
    frmSplash->repaint();
    frmSplash->close();
    delete frmSplash;
}

int RunTelmar()
{
    // The title and help file are set before any window or message is made.
    SetApplicationTitle(ApplicationTitleText());
    SetHelpFile(ProgramFolder::file(QStringLiteral("Help/index.html")));

    // The lock lives as long as this function, so it is held until teardown has run.
    SingleInstance instance;
    if (!instance.tryAcquire()) {
        // A second copy shows the message and ends with 0 before any window or data module is
        // made.
        ShowPlainMessage(SecondCopyMessage);
        return 0;
    }

    // A shared Database folder is opened with the rollback journal from the first
    // connection: the data modules wait for the share check, which runs while the
    // login shows.
    frmSystemLogin = new TfrmSystemLogin;
    // The login waits for data until the check's decided signal has made the data modules.
    frmSystemLogin->setDataPending(true);
    OwnShareCheck shareCheck;
    QObject::connect(&shareCheck, &OwnShareCheck::decided, frmSystemLogin, [] {
        createDataModules();
        frmSystemLogin->setDataPending(false);
    });
    shareCheck.start();
    const bool loggedIn = frmSystemLogin->exec() == QDialog::Accepted;
    // The check is cancelled whether or not the login was accepted.
    shareCheck.cancel();
    if (!loggedIn) {
        // frmMain has not been made yet, and tearDown checks it before stopping background work.
        tearDown();
        return 0;
    }

    frmSplash = new TfrmSplash;
    frmSplash->pbrLoading->setVisible(true);
    // The range is 0 to 70: the three steps below and the 24 run-long windows add 2 each, 54 in
    // all, and the main window's splash finisher brings the rest.
    frmSplash->pbrLoading->setRange(0, 70);
    frmSplash->pbrLoading->setValue(0);
    frmSplash->lblProduct->setText(ProductLine());
    frmSplash->lblVersion->setText(VersionLine());
    frmSplash->show();
    // Painted now: the windows that follow are made before the event loop runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    frmSplash->repaint();
    frmSplash->advance(2);

    // Set on the class before the first TfrmMain is made.
    TfrmMain::setClientListLoader(LoadClientDataSources);
    frmMain = new TfrmMain;
    frmMain->setSplashFinisher(FinishSplash);
    // Later logins reuse the same frmSystemLogin dialog; acceptance gives true.
    frmMain->setLoginRunner([] { return frmSystemLogin->exec() == QDialog::Accepted; });
    RegisterCommands();
    // The autohide timer starts now but hides nothing until the main window has been shown once.
    frmMain->SetAutohidePending(true);
    frmSplash->advance(2);

    frmSuspendedWindow = new TfrmSuspendedWindow;
    // The suspended window reaches the main window through hooks: ShowMainWindow to show it, and
    // close (below) to hide it.
    frmSuspendedWindow->showMainWindow = [] { frmMain->ShowMainWindow(); };
    // The check pass's messages are handled before it goes on, as its pop-ups are.
    frmMain->lurendEffects().panelMessage = [](int message, int actionId) {
        SendPanelMessage(message, 0, actionId);
    };
    frmMain->lurendEffects().showReminderWindow = [](int actionId, const QString &title,
                                                     const QString &body) {
        ShowReminder(actionId, title, body);
    };
    frmSuspendedWindow->hideMainWindow = [] { frmMain->close(); };
    // Parented to the suspended window, so it is freed with it; no reference to it is kept.
    new TEdgeWatcher(frmSuspendedWindow);
    // After a restore or a data-source switch the reminders of the old data name
    // activities that are not there any more.
    OnReminderDataReplaced = [] {
        TfrmReminding::dropActionIDs();
        if (frmSuspendedWindow) {
            frmSuspendedWindow->dropReminderRows();
            frmSuspendedWindow->ReloadLists();
        }
    };
    // Every connected signal of the database runs the hook; the suspended window is the context,
    // so the connection ends when that window is deleted.
    QObject::connect(dmeDatabase, &TdmeDatabase::connected, frmSuspendedWindow,
                     [] { OnReminderDataReplaced(); });

    // Made after the main window, its parent, and before the run-long windows.
    frmAbout = new TfrmAbout(frmMain);
    frmAbout->lblProduct->setText(ProductLine());
    frmAbout->lblVersion->setText(VersionLine());
    frmSplash->advance(2);

    for (const RunLongWindow &window : runLongWindows) {
        window.create();
        frmSplash->advance(2);
    }

    ShowUpgradeHint();
    frmMain->show();
    // Runs until quit, which Exit calls once its question is answered yes.
    const int exitCode = QApplication::exec();
    tearDown();
    return exitCode;
}
