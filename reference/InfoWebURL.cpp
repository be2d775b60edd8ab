/*
 * Builds the favourite web address window on the shared personal list window, which a spec
 * describes, and adds an import button. The import asks for a category. It then looks for browser
 * favourites under the home folder, or else for a bookmarks HTML file the user chooses, reads
 * every source, stores the results under that category and reruns the list. OpenInfoWebURL shows
 * one shared window and serves the WebURL command.
 */
#include "reference/InfoWebURL.h"

#include "reference/FavoritesImport.h"
#include "reference/GetWebURLType.h"
#include "reference/InfoWebURLProperty.h"
#include "reference/WaitForFavoritesWebURL.h"
#include "reference/WebAddress.h"
#include "reference/WebURLData.h"

#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordWindowHost.h"
#include "data/ResourceData.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QToolButton>

namespace {

// Gives the generic list window what it needs: the captions, the two edit fields with their
// columns, the four grid titles, and the messages for an unknown category and for an empty search.
PersonalListWindowSpec webURLSpec()
{
    PersonalListWindowSpec spec;
    spec.list = WebURLList();
    spec.objectName = QStringLiteral("frmInfoWebURL");
    spec.caption = QStringLiteral("常用网址");
    spec.gridName = QStringLiteral("DBGrid_WebURL");
    spec.typeLabel = QStringLiteral("网址类别：");
    spec.edit1Label = QStringLiteral("名称：");
    spec.edit1Field = QStringLiteral("WebURLName");
    spec.edit2Label = QStringLiteral("地址：");
    spec.edit2Field = QStringLiteral("WebURLAddress");
    spec.titles = {QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("地址"),
                   QStringLiteral("说明")};
    spec.unknownTypeMessage = QStringLiteral("您填写的网址分类不存在，请重新确认！");
    spec.notFoundMessage = QStringLiteral("没有找到符合条件的记录");
    spec.typeCaption = QStringLiteral("网址分类");
    return spec;
}

} // namespace

// The favourites search starts at the user's home folder until setFavoritesHome replaces it.
TfrmInfoWebURL::TfrmInfoWebURL(QWidget *parent)
    : TPersonalListWindow(webURLSpec(), DataModuleResourceData->ADOConnection_Personal,
                          new TPersonalRows, &DataModuleResourceData->ADOQuery_WebURLType, parent)
    , m_favoritesHome(QDir::homePath())
{
    QToolButton *import = addToolButton(QStringLiteral("ToolButton1"), QStringLiteral("导入"));
    connect(import, &QToolButton::clicked, this, &TfrmInfoWebURL::ToolButton1Click);
}

TPersonalEntryDialog *TfrmInfoWebURL::createEntryDialog()
{
    return new TfrmInfoWebURLProperty(connection(), typeQuery(), this);
}

QString TfrmInfoWebURL::deleteQuestion(const QString &name) const
{
    return QStringLiteral("您确定要删除常用网址:") + name + QStringLiteral("吗？");
}

void TfrmInfoWebURL::openRow(int row)
{
    OpenWebAddress(rows()->value(row, QStringLiteral("WebURLAddress")).toString());
}

// When the list is closed or empty, the double-click does nothing.
void TfrmInfoWebURL::DBGrid_WebURLDblClick()
{
    if (isListOpenWithRows())
        openRow(currentRow());
}

QString TfrmInfoWebURL::chooseHtmlFile()
{
    // A chooser set through setHtmlFileChooser takes precedence over the dialog. An empty result
    // from either means no file was chosen.
    if (m_chooseHtmlFile)
        return m_chooseHtmlFile();
    return QFileDialog::getOpenFileName(this, QStringLiteral("导入收藏夹"), m_favoritesHome,
                                        QStringLiteral("网页文件 (*.html *.htm);;所有文件 (*)"));
}

void TfrmInfoWebURL::ToolButton1Click()
{
    // Stays -1 unless the category dialog is accepted. The inner block destroys the dialog before
    // the import runs.
    int type = -1;
    {
        TfrmGetWebURLType dialog(connection(), typeQuery(), this);
        // Categories edited inside the dialog reload this window's type combo.
        connect(&dialog, &TfrmGetWebURLType::categoriesEdited, this,
                &TfrmInfoWebURL::LoadTypeCombo);
        if (dialog.exec() != QDialog::Accepted)
            return;
        type = dialog.typeKey();
    }

    // The browsers' default profiles; without any, a bookmarks file the user exports.
    QList<FavoritesImport::SourceFile> sources =
        FavoritesImport::FindBrowserFavorites(m_favoritesHome);
    if (sources.isEmpty()) {
        const QString html = chooseHtmlFile();
        if (!html.isEmpty())
            sources.append({FavoritesImport::Source::Html, html});
    }
    if (sources.isEmpty()) {
        MessageBox::show(MessageBox::Icon::Information, QStringLiteral("提示信息"),
                         QStringLiteral("访问收藏夹主键错误！"), QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        return;
    }

    TfrmWaitForFavoritesWebURL wait(this);
    wait.show();
    // Lets the wait window paint before reading starts, while clicks and keys are held back.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QList<FavoritesImport::Favorite> favorites;
    QStringList errors;
    // A source that fails to read adds its error, and the remaining sources are still read into
    // the same list.
    for (const FavoritesImport::SourceFile &source : std::as_const(sources)) {
        if (const Result read = FavoritesImport::ReadFavorites(source, &favorites); !read)
            errors.append(read.error());
    }
    Result stored = Result::success();
    const QSqlDatabase db = connection().database(&stored);
    int firstID = -1;
    // Storing is skipped when the database cannot be obtained, and that failure is reported
    // instead.
    if (stored)
        stored = FavoritesImport::StoreFavorites(db, favorites, type, &firstID);
    wait.close();
    // A failed store adds its error. After a successful store of at least one favourite, the list
    // is rerun with the condition built from the first stored ID.
    if (!stored)
        errors.append(stored.error());
    else if (!favorites.isEmpty())
        rerunStatement(PersonalKeysFromCondition(m_spec.list, firstID));
    if (!errors.isEmpty())
        ShowErrorMessage(errors.join(QLatin1Char('\n')));
}

TfrmInfoWebURL *OpenInfoWebURL()
{
    // Without the resource data module, nothing is shown and nullptr is returned.
    if (!DataModuleResourceData)
        return nullptr;
    frmInfoWebURL.getOrCreate();
    ShowRecordWindow(frmInfoWebURL);
    return frmInfoWebURL;
}

void RegisterWebURLCommands()
{
    MainCommands::setHandler(Commands::WebURL, [](int) { OpenInfoWebURL(); });
}
