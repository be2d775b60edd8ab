/*
 * Drives the export wizard through four pages. The first lists the records to export, filled from
 * ExportSourceRowSQL, with a check box on each. The second moves field items between two lists;
 * each item carries its ExportFields index, and the user sets their order. The third picks the
 * target file, and the fourth builds a TExportJob and hands it to RunExport while the result panel
 * logs progress. prepare rebuilds every page from RecordKind and SourceIDs each time the program
 * shows the wizard. validatePage keeps Next from passing an empty page. RegisterExportCommand sets
 * those two members from a main-window request before exec.
 */
#include "exchange/Export.h"

#include "exchange/ExportFields.h"
#include "exchange/ExportRun.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The records page per kind: its columns and their value types.
struct SourceList
{
    // Each entry's formats gives one value type per column, in the same order; every entry below
    // keeps the counts equal.
    QList<TListColumn> columns;
    TDataTypes formats;
};

const SourceList &sourceList(TRecordKind kind)
{
    // Indexed by int(kind) in the order Customer, CorrMan, Project, Contract, Action, Product.
    // Each entry's captions follow, in order, the columns after ID in that kind's
    // ExportSourceRowSQL.
    static const SourceList lists[] = {
        {{{"名称", 200},
          {"行业", 80},
          {"类型", 70, Qt::AlignHCenter},
          {"状态", 50, Qt::AlignHCenter}},
         {dtString, dtString, dtString, dtString}},
        {{{"姓名", 70}, {"客户", 250}, {"是否个人", 60, Qt::AlignHCenter}, {"职务", 60}},
         {dtString, dtString, dtBoolean, dtString}},
        {{{"主题", 200},
          {"客户", 200},
          {"状态", 70, Qt::AlignHCenter},
          {"可能性", 50, Qt::AlignRight},
          {"预计金额", 70, Qt::AlignRight}},
         {dtString, dtString, dtString, dtString, dtMoney}},
        {{{"编号", 80},
          {"主题", 250},
          {"总金额", 80, Qt::AlignRight},
          {"已收款", 80, Qt::AlignRight},
          {"未收款", 80, Qt::AlignRight}},
         {dtString, dtString, dtMoney, dtMoney, dtMoney}},
        {{{"主题", 200}, {"日期", 100, Qt::AlignHCenter}, {"联系人", 80}, {"客户", 200}},
         {dtString, dtDate, dtString, dtString}},
        {{{"名称", 200},
          {"型号", 100, Qt::AlignHCenter},
          {"分类", 80},
          {"编码", 200},
          {"单位", 200},
          {"单价", 100, Qt::AlignHCenter},
          {"库存", 80},
          {"备注", 200}},
         {dtString, dtString, dtString, dtString, dtString, dtMoney, dtString, dtString}},
    };
    // A kind outside 0..5 is clamped to the nearest entry: -1 shows the customer columns and 9 the
    // product columns.
    return lists[qBound(0, int(kind), 5)];
}

// The kind's picker in multi-selection; nothing when cancelled.
std::optional<QList<int>> pickRecords(TRecordKind kind, QWidget *parent)
{
    switch (kind) {
    case TRecordKind::Customer:
        return RecordPickers::pickMany(TPickerKind::Customer, parent);
    case TRecordKind::CorrMan:
        return RecordPickers::pickMany(TPickerKind::CorrMan, parent);
    case TRecordKind::Project:
        return RecordPickers::pickMany(TPickerKind::Project, parent);
    case TRecordKind::Contract:
        return RecordPickers::pickMany(TPickerKind::Contract, parent);
    case TRecordKind::Action:
        return RecordPickers::pickMany(TPickerKind::Action, parent);
    case TRecordKind::Product:
        return RecordPickers::pickMany(TPickerKind::Product, parent);
    }
    // Reached only for a value outside the listed kinds; addRecords then treats it like a
    // cancelled picker.
    return std::nullopt;
}

QPushButton *newButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, pressing Enter in the wizard does not press whichever of these
    // buttons has focus.
    button->setAutoDefault(false);
    return button;
}

QTreeWidget *newFieldList(const char *name, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setHeaderLabels({QStringLiteral("字段"), QStringLiteral("类型")});
    list->setRootIsDecorated(false);
    // Extended selection lets several fields move at once; moveFields and the order buttons work
    // from the selection.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Both columns inside the list: the caption takes the room the type word leaves.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return list;
}

// Items come back in the list's top-to-bottom order, not the order they were selected in; with all
// set, every item is returned.
QList<QTreeWidgetItem *> itemsInOrder(QTreeWidget *list, bool all)
{
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (all || item->isSelected())
            items.append(item);
    }
    return items;
}

} // namespace

// Only builds the pages and wires the signals; the field lists and record list stay empty until
// prepare fills them on showing.
TfrmExport::TfrmExport(QWidget *parent)
    : TWizardDialog(parent)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("导出数据"));
    resize(640, 460);

    // Page 1: the records.
    auto *records = new QWidget;
    lvwSource = new TListView(records);
    lvwSource->setObjectName(QStringLiteral("lvwSource"));
    lvwSource->setCheckboxes(true);
    lvwSource->setMultiSelect(true);
    btnAdd = newButton(QStringLiteral("添加"), "btnAdd", records);
    btnDelete = newButton(QStringLiteral("删除"), "btnDelete", records);
    auto *recordButtons = new QHBoxLayout;
    recordButtons->addStretch(1);
    recordButtons->addWidget(btnAdd);
    recordButtons->addWidget(btnDelete);
    auto *recordsLayout = new QVBoxLayout(records);
    recordsLayout->addWidget(
        new QLabel(QStringLiteral("请选择需要导出的数据（打勾的数据将被导出）："), records));
    recordsLayout->addWidget(lvwSource, 1);
    recordsLayout->addLayout(recordButtons);
    addPage(records, QStringLiteral("选择数据"));

    // Page 2: the fields and their order.
    auto *fields = new QWidget;
    lvwAllFields = newFieldList("lvwAllFields", fields);
    lvwSelectedFields = newFieldList("lvwSelectedFields", fields);
    btnSelectField = newButton(QStringLiteral(">"), "btnSelectField", fields);
    btnSelectAllFields = newButton(QStringLiteral(">>"), "btnSelectAllFields", fields);
    btnUnselectField = newButton(QStringLiteral("<"), "btnUnselectField", fields);
    btnUnselectAllFields = newButton(QStringLiteral("<<"), "btnUnselectAllFields", fields);
    btnFieldUp = newButton(QStringLiteral("向上(&V)"), "btnFieldUp", fields);
    btnFieldDown = newButton(QStringLiteral("向下(&E)"), "btnFieldDown", fields);
    auto *moveButtons = new QVBoxLayout;
    moveButtons->addStretch(1);
    for (QPushButton *button :
         {btnSelectField, btnSelectAllFields, btnUnselectField, btnUnselectAllFields})
        moveButtons->addWidget(button);
    moveButtons->addStretch(1);
    auto *orderButtons = new QVBoxLayout;
    orderButtons->addStretch(1);
    orderButtons->addWidget(btnFieldUp);
    orderButtons->addWidget(btnFieldDown);
    orderButtons->addStretch(1);
    auto *fieldsLayout = new QGridLayout(fields);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("可以导出的字段："), fields), 0, 0);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("导出的字段（按导出顺序）："), fields), 0, 2);
    fieldsLayout->addWidget(lvwAllFields, 1, 0);
    fieldsLayout->addLayout(moveButtons, 1, 1);
    fieldsLayout->addWidget(lvwSelectedFields, 1, 2);
    fieldsLayout->addLayout(orderButtons, 1, 3);
    addPage(fields, QStringLiteral("选择字段"));

    // Page 3: the target file.
    auto *target = new QWidget;
    sttDest = new QLabel(target);
    sttDest->setObjectName(QStringLiteral("sttDest"));
    sttDest->setFrameShape(QFrame::StyledPanel);
    sttDest->setMinimumHeight(24);
    btnBrowse = newButton(QStringLiteral("浏览(&P)"), "btnBrowse", target);
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(sttDest, 1);
    targetRow->addWidget(btnBrowse);
    auto *targetLayout = new QVBoxLayout(target);
    targetLayout->addWidget(new QLabel(QStringLiteral("请选择导出的文件名："), target));
    targetLayout->addLayout(targetRow);
    targetLayout->addStretch(1);
    addPage(target, QStringLiteral("目标文件"));

    // Page 4: the run.
    auto *runPage = new QWidget;
    btnStart = newButton(QStringLiteral("开始导出(&S)"), "btnStart", runPage);
    auto *hint = new QLabel(
        QStringLiteral("单击“开始导出”按钮开始导出数据。导出开始后不能中止，请耐心等待导出完成。"),
        runPage);
    hint->setWordWrap(true);
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(hint, 1);
    startRow->addWidget(btnStart);
    auto *runLayout = new QVBoxLayout(runPage);
    runLayout->addLayout(startRow);
    // The result panel is reparented into the run page so the log sits under the start row; run
    // shows it, and hides it again after a failure.
    resultPanel()->setParent(runPage);
    runLayout->addWidget(resultPanel(), 1);
    runLayout->addStretch(0);
    addPage(runPage, QStringLiteral("开始导出"));

    connect(btnAdd, &QPushButton::clicked, this, &TfrmExport::addRecords);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmExport::deleteRecords);
    // A header click sets the sort column through ListColumnClick and then re-sorts the rows
    // alphabetically.
    connect(lvwSource, &TListView::columnClick, this, [this](int column) {
        ListColumnClick(lvwSource, column);
        lvwSource->AlphaSort();
    });
    connect(btnSelectField, &QPushButton::clicked, this,
            [this] { moveFields(lvwAllFields, lvwSelectedFields, false); });
    connect(btnSelectAllFields, &QPushButton::clicked, this,
            [this] { moveFields(lvwAllFields, lvwSelectedFields, true); });
    connect(btnUnselectField, &QPushButton::clicked, this,
            [this] { moveFields(lvwSelectedFields, lvwAllFields, false); });
    connect(btnUnselectAllFields, &QPushButton::clicked, this,
            [this] { moveFields(lvwSelectedFields, lvwAllFields, true); });
    connect(lvwAllFields, &QTreeWidget::itemDoubleClicked, this,
            [this] { moveFields(lvwAllFields, lvwSelectedFields, false); });
    connect(lvwSelectedFields, &QTreeWidget::itemDoubleClicked, this,
            [this] { moveFields(lvwSelectedFields, lvwAllFields, false); });
    connect(btnFieldUp, &QPushButton::clicked, this, [this] { moveSelectedField(-1); });
    connect(btnFieldDown, &QPushButton::clicked, this, [this] { moveSelectedField(1); });
    // Both lists' selection changes refresh the buttons, because the enabled states depend on the
    // selection in each list.
    for (QTreeWidget *list : {lvwAllFields, lvwSelectedFields})
        connect(list, &QTreeWidget::itemSelectionChanged, this, &TfrmExport::updateFieldButtons);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmExport::browse);
    connect(btnStart, &QPushButton::clicked, this, &TfrmExport::run);
}

TfrmExport::~TfrmExport() = default;

void TfrmExport::showEvent(QShowEvent *event)
{
    // Only a show made by the program, such as exec, resets the wizard. A spontaneous show from
    // the window system, such as restoring it from minimized, keeps the pages as the user left
    // them.
    if (!event->spontaneous())
        prepare();
    TWizardDialog::showEvent(event);
}

void TfrmExport::prepare()
{
    // Everything is rebuilt from RecordKind and SourceIDs, so openers must set both before
    // showing; the destination, the checked count and the page position start over.
    setWindowTitle(ExportCaption(RecordKind));
    setPrompt(ExportPrompt(RecordKind));
    resetWizard();
    sttDest->clear();
    m_count = 0;

    lvwSelectedFields->clear();
    lvwAllFields->clear();
    const QList<TExportField> &fields = ExportFields(RecordKind);
    for (int i = 0; i < fields.size(); ++i) {
        auto *item = new QTreeWidgetItem(lvwAllFields, {fields[i].caption, fields[i].typeWord});
        // The item's index into ExportFields(RecordKind) travels with it, so run reads the chosen
        // order straight from lvwSelectedFields whatever moving has happened.
        item->setData(0, Qt::UserRole, i);
    }

    const SourceList &source = sourceList(RecordKind);
    lvwSource->clear();
    lvwSource->setColumns(source.columns);
    appendRecords(SourceIDs);
    // Every listed record starts checked, so the IDs the opener passed are exported unless the
    // user unchecks them.
    for (int row = 0; row < lvwSource->itemCount(); ++row)
        lvwSource->setChecked(row, true);
    updateFieldButtons();
}

void TfrmExport::appendRecords(const QStringList &ids)
{
    const SourceList &source = sourceList(RecordKind);
    const Result filled =
        FillListViewByIDs(lvwSource, ids, ExportSourceRowSQL(RecordKind), source.formats, false);
    // A failure is only reported; the wizard stays open with whatever the list holds.
    if (!filled.ok())
        ShowErrorMessage(filled.error());
}

void TfrmExport::addRecords()
{
    // SourceIDs is emptied before the picker opens, so afterwards it holds only this picking's
    // IDs, or none after a cancel.
    SourceIDs.clear();
    const std::optional<QList<int>> picked = pickRecords(RecordKind, this);
    if (!picked)
        return;
    for (const int id : *picked)
        SourceIDs.append(QString::number(id));
    appendRecords(SourceIDs);
    // Only rows whose ID was just picked are checked here; rows listed earlier keep their check
    // state.
    for (int row = 0; row < lvwSource->itemCount(); ++row) {
        const std::optional<int> id = lvwSource->itemID(row);
        if (id && picked->contains(*id))
            lvwSource->setChecked(row, true);
    }
}

void TfrmExport::deleteRecords()
{
    QList<int> rows = lvwSource->selectedRows();
    // Deleting from the highest row down keeps the remaining indexes valid. For selected rows {1,
    // 3}, row 3 goes first and row 1 still names the same item.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows)
        lvwSource->deleteItem(row);
}

void TfrmExport::moveFields(QTreeWidget *from, QTreeWidget *to, bool all)
{
    const QList<QTreeWidgetItem *> items = itemsInOrder(from, all);
    if (items.isEmpty())
        return;
    for (QTreeWidgetItem *item : items)
        to->addTopLevelItem(from->takeTopLevelItem(from->indexOfTopLevelItem(item)));
    updateFieldButtons();
}

void TfrmExport::moveSelectedField(int step)
{
    const QList<QTreeWidgetItem *> selected = itemsInOrder(lvwSelectedFields, false);
    // Exactly one selected field can move; with none or several, updateFieldButtons has both order
    // buttons off as well.
    if (selected.size() != 1)
        return;
    const int from = lvwSelectedFields->indexOfTopLevelItem(selected.first());
    const int to = from + step;
    if (to < 0 || to >= lvwSelectedFields->topLevelItemCount())
        return;
    QTreeWidgetItem *item = lvwSelectedFields->takeTopLevelItem(from);
    // Moving row 2 up gives to = 1: the item is taken out and reinserted there. It is then made
    // current and selected again, so repeated clicks keep moving the same field.
    lvwSelectedFields->insertTopLevelItem(to, item);
    lvwSelectedFields->setCurrentItem(item);
    item->setSelected(true);
    updateFieldButtons();
}

void TfrmExport::updateFieldButtons()
{
    const QList<QTreeWidgetItem *> chosen = itemsInOrder(lvwSelectedFields, false);
    const int count = lvwSelectedFields->topLevelItemCount();
    // at stays -1 unless exactly one field is selected, which disables both order buttons. With
    // three fields and the last one selected, at = 2 enables Up and disables Down.
    const int at = chosen.size() == 1 ? lvwSelectedFields->indexOfTopLevelItem(chosen.first()) : -1;
    btnSelectField->setEnabled(!itemsInOrder(lvwAllFields, false).isEmpty());
    btnSelectAllFields->setEnabled(lvwAllFields->topLevelItemCount() > 0);
    btnUnselectField->setEnabled(!chosen.isEmpty());
    btnUnselectAllFields->setEnabled(count > 0);
    btnFieldUp->setEnabled(at > 0);
    btnFieldDown->setEnabled(at >= 0 && at < count - 1);
}

void TfrmExport::browse()
{
    // Made at the first browsing, not with the wizard, which the start-up makes:
    // a file dialog reads its folder and icons. Kept for the next browsing.
    if (!sdgDest) {
        sdgDest = new QFileDialog(this);
        sdgDest->setObjectName(QStringLiteral("sdgDest"));
        sdgDest->setOption(QFileDialog::DontUseNativeDialog);
        sdgDest->setOption(QFileDialog::HideNameFilterDetails);
        sdgDest->setAcceptMode(QFileDialog::AcceptSave);
        sdgDest->setFileMode(QFileDialog::AnyFile);
        sdgDest->setDefaultSuffix(QStringLiteral("txt"));
        sdgDest->setNameFilter(QStringLiteral("文本文件(*.TXT) (*.txt *.TXT)"));
    }
    // The path is shown with native separators; run converts it back with fromNativeSeparators
    // before building the job.
    if (sdgDest->exec() == QDialog::Accepted && !sdgDest->selectedFiles().isEmpty())
        sttDest->setText(QDir::toNativeSeparators(sdgDest->selectedFiles().constFirst()));
}

bool TfrmExport::validatePage(int page)
{
    switch (page) {
    case 0: {
        QStringList ids;
        // The checked count is kept for the run page, where it sets the progress range and the
        // success message.
        m_count = GetCheckedIDs(lvwSource, ids);
        if (m_count == 0) {
            ShowInfo(QStringLiteral("请选择需要导出的数据，否则无法执行”下一步“操作......"));
            return false;
        }
        return true;
    }
    case 1:
        if (lvwSelectedFields->topLevelItemCount() == 0) {
            ShowInfo(QStringLiteral("请选择需要导出的数据字段，否则无法执行”下一步“操作......"));
            return false;
        }
        return true;
    case 2:
        // Only emptiness is checked here; the label is filled only by browse.
        if (sttDest->text().isEmpty()) {
            ShowInfo(QStringLiteral("请选择导出的文件名，否则无法执行”下一步“操作......"));
            return false;
        }
        return true;
    default:
        return true;
    }
}

void TfrmExport::run()
{
    // A second click while an export is running is ignored.
    if (isRunning())
        return;
    beginRun();
    resultPanel()->show();
    clearLog();
    startProgress(m_count);
    logLine(lblPrompt->text());
    logLine(QString());

    TExportJob job;
    job.kind = RecordKind;
    // The IDs are read from the checks again at run time. job.fields takes the selected list's
    // top-to-bottom order, each entry an ExportFields index.
    GetCheckedIDs(lvwSource, job.ids);
    for (int i = 0; i < lvwSelectedFields->topLevelItemCount(); ++i)
        job.fields.append(lvwSelectedFields->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    job.fileName = QDir::fromNativeSeparators(sttDest->text());
    int replaced = 0;
    // The callback logs and advances the progress bar for each record number k that RunExport
    // reports. replaced feeds the success message's count of items written as "?".
    const Result exported = RunExport(
        job,
        [this](int k) {
            logLine(QStringLiteral("正在导出第 ") + QString::number(k) +
                    QStringLiteral(" 条数据......"));
            setProgress(k);
        },
        &replaced);
    // The log is flushed before a message box blocks the run.
    flushLog();

    if (exported.ok()) {
        QString text = QStringLiteral("成功导出选择的 ") + QString::number(m_count) +
                       QStringLiteral(" 条数据！");
        if (replaced > 0)
            text += QStringLiteral("其中 ") + QString::number(replaced) +
                    QStringLiteral(" 个数据项含有无法写入文件的字符，已写为“?”。");
        ShowInfo(text);
        logLine(QString());
        logLine(text);
        saveLog(QStringLiteral("Export"));
        endRun();
        // Success closes the wizard. A failure, below, hides the result panel and leaves the
        // wizard open on the run page so the export can be started again.
        accept();
        return;
    }
    const QString text = QStringLiteral("导出数据时发生错误，错误原因如下：\r\n\r\n") +
                         exported.error() + QStringLiteral("\r\n\r\n请重试......");
    ShowInfo(text);
    logLine(QString());
    // The error text is logged line by line, split on the same CRLF it was built with, so the
    // saved log matches the message.
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        logLine(line);
    saveLog(QStringLiteral("Export"));
    resultPanel()->hide();
    endRun();
}

void RegisterExportCommand()
{
    MainCommands::setHandler(Commands::Export, [](const TExportRequest &request) {
        const int kind = int(request.kind);
        // Nothing happens while frmExport holds no window, or for a kind outside
        // Customer..Product. The request's IDs become decimal texts in SourceIDs before exec, and
        // that show runs prepare.
        if (!frmExport || kind < 0 || kind > int(TRecordKind::Product))
            return;
        frmExport->RecordKind = request.kind;
        frmExport->SourceIDs.clear();
        for (const int id : request.ids)
            frmExport->SourceIDs.append(QString::number(id));
        frmExport->exec();
    });
}
