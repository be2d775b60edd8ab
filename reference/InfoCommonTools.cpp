/*
 * Sets up the shared personal list window for the common tools. commonToolsSpec supplies the
 * captions, field names and messages. The constructor ties the window to the personal connection
 * and the tool category query of DataModuleResourceData. The overrides supply the entry dialog,
 * the delete question and the double-click action. OpenInfoCommonTools and
 * RegisterCommonToolsCommands make the window reachable through the Commands::CommonTools main
 * command.
 */
#include "reference/InfoCommonTools.h"

#include "reference/CommonToolsData.h"
#include "reference/InfoCommonToolsProperty.h"

#include "common/MainCommands.h"
#include "common/RecordWindowHost.h"
#include "common/Shell.h"
#include "data/ResourceData.h"

namespace {

PersonalListWindowSpec commonToolsSpec()
{
    PersonalListWindowSpec spec;
    spec.list = CommonToolsList();
    spec.objectName = QStringLiteral("frmInfoCommonTools");
    spec.caption = QStringLiteral("常用工具软件");
    spec.gridName = QStringLiteral("DBGrid_CommonTools");
    spec.typeLabel = QStringLiteral("工具类别：");
    spec.edit1Label = QStringLiteral("名称：");
    spec.edit1Field = QStringLiteral("CommonToolsName");
    spec.edit2Label = QStringLiteral("说明：");
    spec.edit2Field = QStringLiteral("CommonToolsRemark");
    spec.titles = {QStringLiteral("工具类型"), QStringLiteral("工具名称"),
                   QStringLiteral("工具路径"), QStringLiteral("说明")};
    spec.unknownTypeMessage = QStringLiteral("您填写的工具分类不存在，请重新确认！");
    spec.notFoundMessage = QStringLiteral("没有找到符合条件的记录");
    spec.typeCaption = QStringLiteral("工具分类");
    spec.refillTypeComboAfterCategoryEdit = false;
    return spec;
}

} // namespace

TfrmInfoCommonTools::TfrmInfoCommonTools(QWidget *parent)
    : TPersonalListWindow(commonToolsSpec(), DataModuleResourceData->ADOConnection_Personal,
                          new TPersonalRows, &DataModuleResourceData->ADOQuery_CommonToolsType,
                          parent)
{}

TPersonalEntryDialog *TfrmInfoCommonTools::createEntryDialog()
{
    // Each call builds a new entry dialog on this window's connection and category query, parented
    // to this window.
    return new TfrmInfoCommonToolsProperty(connection(), typeQuery(), this);
}

QString TfrmInfoCommonTools::deleteQuestion(const QString &name) const
{
    return QStringLiteral("您确定要删除工具:") + name + QStringLiteral("吗？");
}

void TfrmInfoCommonTools::openRow(int row)
{
    Shell::openFile(rows()->value(row, QStringLiteral("CommonToolsFilePath")).toString());
}

TfrmInfoCommonTools *OpenInfoCommonTools()
{
    // Without the data module there is no connection to use, so no window is made and null is
    // returned.
    if (!DataModuleResourceData)
        return nullptr;
    frmInfoCommonTools.getOrCreate();
    ShowRecordWindow(frmInfoCommonTools);
    return frmInfoCommonTools;
}

void RegisterCommonToolsCommands()
{
    // The command's integer argument is ignored; every call shows the same window.
    MainCommands::setHandler(Commands::CommonTools, [](int) { OpenInfoCommonTools(); });
}
