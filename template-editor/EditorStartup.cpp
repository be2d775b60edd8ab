#include "template-editor/EditorStartup.h"

#include "template-editor/EditorDatabase.h"
#include "template-editor/EditorMain.h"
#include "template-editor/TemplateProperty.h"

#include "common/AboutBox.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace Vastrel {

void CreateEditor()
{
    SetApplicationTitle(ApplicationTitleText);
    SetHelpFile(ProgramFolder::file(QStringLiteral("Help/index.html")));
    dmeDatabase = new TdmeDatabase;
    if (const Result created = dmeDatabase->DataModuleCreate(); !created)
        ShowErrorMessage(created.error());
    frmMain = new TfrmMain;
    frmAbout = new TfrmAbout(frmMain);
    frmAbout->lblProduct->setText(QStringLiteral("模 管 理 器 1.2"));
    frmAbout->lblVersion->hide();
    // The editor's about box names only the support mail address.
    if (auto *web = frmAbout->findChild<QLabel *>(QStringLiteral("lblWeb")))
        web->hide();
    frmTemplateProperty = new TfrmTemplateProperty(frmMain);
}

void DestroyEditor()
{
    delete frmMain; // owns the about box and the properties dialog
    delete dmeDatabase;
}

int RunVastrel()
{
    CreateEditor();
    // Where no window manager maximises, the window still takes the whole work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frmMain->setGeometry(screen->availableGeometry());
    frmMain->showMaximized();
    const int result = QApplication::exec();
    DestroyEditor();
    return result;
}

} // namespace Vastrel
