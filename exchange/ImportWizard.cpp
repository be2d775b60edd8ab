/*
 * Builds a three-page import wizard. The source page reads a text file's first lines and splits
 * them again into a preview grid whenever a delimiter, qualifier or header option changes. The
 * fields page lets each source column, named from the preview's first line, take one target field
 * through a combo box laid over its row. The run page hands the file, the options and the
 * row-ordered targets to RunImport and logs its progress. Every non-spontaneous show resets all
 * three pages, and ImportKind must be set before that show because it picks the caption and the
 * target list.
 */
#include "exchange/ImportWizard.h"

#include "exchange/ImportExistingObject.h"

#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The number of lines setSourceFile keeps for the preview; the first of them becomes the grid's
// header, so at most nine data rows show.
constexpr int PreviewLines = 10;

// ikCustomer, and any kind value not listed in the switch, falls through to the customer caption.
QString kindCaption(TImportKind kind)
{
    switch (kind) {
    case ikCorrMan:
        return QStringLiteral("导入数据 － 联系人");
    case ikContract:
        return QStringLiteral("导入数据 － 合同");
    case ikProduct:
        return QStringLiteral("导入数据 － 产品");
    case ikCustomer:
        break;
    }
    return QStringLiteral("导入数据 － 客户");
}

QCheckBox *newCheckBox(const QString &text, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TfrmImport::TfrmImport(QWidget *parent)
    : TWizardDialog(parent)
{
    setObjectName(QStringLiteral("frmImport"));
    // Only a starting title: every show replaces it with the caption for ImportKind.
    setWindowTitle(kindCaption(ikCustomer));
    addPage(createSourcePage(), QStringLiteral("源文件"));
    addPage(createFieldsPage(), QStringLiteral("字段"));
    addPage(createRunPage(), QStringLiteral("导入"));
    resize(620, 460);
}

QWidget *TfrmImport::createSourcePage()
{
    auto *page = new QWidget;
    sttSource = new QLabel(page);
    sttSource->setObjectName(QStringLiteral("sttSource"));
    sttSource->setFrameShape(QFrame::StyledPanel);
    sttSource->setMinimumWidth(300);
    auto *btnBrowse = new QPushButton(QStringLiteral("浏览(&P)"), page);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setAutoDefault(false);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmImport::chooseSourceFile);

    chkBlank = newCheckBox(QStringLiteral("空格"), "chkBlank", page);
    chkSemicolon = newCheckBox(QStringLiteral("分号"), "chkSemicolon", page);
    chkTab = newCheckBox(QStringLiteral("Tab 键"), "chkTab", page);
    chkComma = newCheckBox(QStringLiteral("逗号"), "chkComma", page);
    chkOther = newCheckBox(QStringLiteral("其他分隔符号："), "chkOther", page);
    edtOther = new QLineEdit(page);
    edtOther->setObjectName(QStringLiteral("edtOther"));
    // options() reads only the first character as the other delimiter, so one character is all the
    // field needs.
    edtOther->setMaxLength(1);
    edtOther->setMaximumWidth(40);
    chkRef = newCheckBox(QStringLiteral("使用文本标引号"), "chkRef", page);
    cbxRef = new QComboBox(page);
    cbxRef->setObjectName(QStringLiteral("cbxRef"));
    cbxRef->addItems({QStringLiteral("\""), QStringLiteral("'")});
    chkTitle = newCheckBox(QStringLiteral("文件包含标题行"), "chkTitle", page);

    grdPreview = new QTableWidget(page);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->verticalHeader()->hide();

    // Each of these boxes changes how the preview lines split, so the preview is rebuilt on each
    // toggle; chkOther is left out because its own handler below rebuilds.
    for (QCheckBox *box : {chkBlank, chkSemicolon, chkTab, chkComma, chkRef, chkTitle})
        connect(box, &QCheckBox::toggled, this, &TfrmImport::buildPreview);
    connect(chkRef, &QCheckBox::toggled, cbxRef, &QWidget::setEnabled);
    connect(cbxRef, &QComboBox::currentIndexChanged, this, &TfrmImport::buildPreview);
    // Checking the box fills in a comma as the starting other delimiter, and unchecking it clears
    // the field; the blocker stops the text handler below from toggling the box back in turn.
    connect(chkOther, &QCheckBox::toggled, this, [this](bool checked) {
        const QSignalBlocker blocker(edtOther);
        edtOther->setText(checked ? QStringLiteral(",") : QString());
        buildPreview();
    });
    // Typing a character checks the box and clearing the field unchecks it; the box's signals are
    // blocked so its handler above does not overwrite the typed character with a comma.
    connect(edtOther, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QSignalBlocker blocker(chkOther);
        chkOther->setChecked(!text.isEmpty());
        buildPreview();
    });

    auto *source = new QHBoxLayout;
    source->addWidget(new QLabel(QStringLiteral("源文件："), page));
    source->addWidget(sttSource, 1);
    source->addWidget(btnBrowse);
    auto *delimiters = new QGridLayout;
    delimiters->addWidget(chkBlank, 0, 0);
    delimiters->addWidget(chkSemicolon, 0, 1);
    delimiters->addWidget(chkTab, 0, 2);
    delimiters->addWidget(chkComma, 0, 3);
    auto *other = new QHBoxLayout;
    other->addWidget(chkOther);
    other->addWidget(edtOther);
    other->addStretch(1);
    delimiters->addLayout(other, 1, 0, 1, 2);
    auto *qualifier = new QHBoxLayout;
    qualifier->addWidget(chkRef);
    qualifier->addWidget(cbxRef);
    qualifier->addStretch(1);
    delimiters->addLayout(qualifier, 1, 2, 1, 2);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(source);
    layout->addLayout(delimiters);
    layout->addWidget(chkTitle);
    layout->addWidget(grdPreview, 1);
    return page;
}

QWidget *TfrmImport::createFieldsPage()
{
    auto *page = new QWidget;
    lvwSourceFields = new QTreeWidget(page);
    lvwSourceFields->setObjectName(QStringLiteral("lvwSourceFields"));
    lvwSourceFields->setRootIsDecorated(false);
    lvwSourceFields->setHeaderLabels(
        {QStringLiteral("源字段名称"), QStringLiteral("目标字段名称")});
    lvwSourceFields->setColumnWidth(0, 260);
    cbxDestFields = new QComboBox(lvwSourceFields->viewport());
    cbxDestFields->setObjectName(QStringLiteral("cbxDestFields"));
    cbxDestFields->hide();
    connect(lvwSourceFields, &QTreeWidget::currentItemChanged, this,
            &TfrmImport::sourceFieldChanged);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(lvwSourceFields);
    return page;
}

QWidget *TfrmImport::createRunPage()
{
    auto *page = new QWidget;
    auto *btnStart = new QPushButton(QStringLiteral("开始导入(&S)"), page);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setAutoDefault(false);
    connect(btnStart, &QPushButton::clicked, this, &TfrmImport::runImport);
    auto *start = new QHBoxLayout;
    start->addStretch(1);
    start->addWidget(btnStart);
    start->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(start);
    // The button keeps its place at the top while the panel is hidden.
    layout->addWidget(resultPanel(), 100);
    layout->addStretch(1);
    return page;
}

void TfrmImport::showEvent(QShowEvent *event)
{
    // Only a show the program requests, as exec() does, resets the wizard; a spontaneous show from
    // the window system, such as a restore, keeps the user's progress.
    if (!event->spontaneous())
        resetForShow();
    TWizardDialog::showEvent(event);
}

void TfrmImport::resetForShow()
{
    // Signals are blocked so the seven toggles neither rebuild the preview one by one nor fire the
    // chkOther handler; afterwards only Tab and the header line are checked.
    for (QCheckBox *box : {chkBlank, chkSemicolon, chkComma, chkOther, chkTab, chkRef, chkTitle}) {
        const QSignalBlocker blocker(box);
        box->setChecked(box == chkTab || box == chkTitle);
    }
    {
        const QSignalBlocker blocker(edtOther);
        edtOther->clear();
    }
    {
        const QSignalBlocker blocker(cbxRef);
        cbxRef->setCurrentIndex(0);
    }
    // Needed because chkRef was unchecked with its signals blocked, so its toggled link to
    // cbxRef's enabled state did not run.
    cbxRef->setEnabled(false);
    grdPreview->clear();
    grdPreview->setColumnCount(1);
    grdPreview->setRowCount(1);
    grdPreview->setHorizontalHeaderLabels({QString()});
    // The row pointer is dropped and the box hidden before the list is emptied, so a later
    // takeDestChoice finds no row to write into.
    m_destItem = nullptr;
    cbxDestFields->hide();
    lvwSourceFields->clear();
    cbxDestFields->clear();
    // The blank first entry is how a mapping is cleared: choosing it gives the row an empty
    // target, and refusal always accepts that.
    cbxDestFields->addItem(QString());
    cbxDestFields->addItems(ImportTargetCaptions(ImportKind));
    setWindowTitle(kindCaption(ImportKind));
    m_sourcePath.clear();
    m_previewLines.clear();
    m_columnCount = 0;
    m_sourceLoaded = false;
    sttSource->clear();
    resetWizard();
}

void TfrmImport::chooseSourceFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Text File(*.txt)"));
    // A cancelled dialog returns an empty path and leaves the current source as it was.
    if (!path.isEmpty())
        setSourceFile(path);
}

bool TfrmImport::setSourceFile(const QString &path)
{
    TImportFile file;
    const Result opened = file.open(path);
    // On failure the previous file, preview and mappings all stay, and the caller gets false.
    if (!opened) {
        ShowInfo(opened.error());
        return false;
    }
    m_sourcePath = path;
    m_previewLines = file.firstLines(PreviewLines);
    sttSource->setText(path);
    buildPreview();
    return true;
}

TImportOptions TfrmImport::options() const
{
    TImportOptions options;
    // Each checked box adds its flag, so with Tab and comma checked the mask is idTab | idComma.
    options.delimiters = (chkBlank->isChecked() ? idBlank : 0) |
                         (chkSemicolon->isChecked() ? idSemicolon : 0) |
                         (chkTab->isChecked() ? idTab : 0) | (chkComma->isChecked() ? idComma : 0) |
                         (chkOther->isChecked() ? idOther : 0);
    options.other = edtOther->text().isEmpty() ? QChar() : edtOther->text().at(0);
    // The qualifier stays a null QChar unless quoting is on, whatever the combo shows.
    options.qualifier = chkRef->isChecked() && !cbxRef->currentText().isEmpty()
                            ? cbxRef->currentText().at(0)
                            : QChar();
    options.header = chkTitle->isChecked();
    return options;
}

void TfrmImport::buildPreview()
{
    // Nothing is previewed until a file has been chosen, so option toggles before that do nothing.
    if (m_sourcePath.isEmpty())
        return;
    const TImportOptions current = options();
    QList<QStringList> lines;
    int columns = 0;
    for (const QString &line : std::as_const(m_previewLines)) {
        QStringList values;
        // Only the text after the first '=' of each split field is kept: "x=Tom" gives "Tom", and
        // a field with no '=' gives an empty value.
        for (const QString &field : SplitImportLine(line, current))
            values.append(field.section(u'=', 1));
        // The widest preview line sets the column count, which RunImport later gets as
        // columnCount, so fields beyond the widest of these first lines are not imported.
        columns = qMax(columns, int(values.size()));
        lines.append(values);
    }
    m_columnCount = columns;
    // The first line stands in the fixed row, the header.
    grdPreview->clear();
    grdPreview->setColumnCount(qMax(columns, 1));
    // Ten preview lines give nine rows; with one line or none the grid keeps a single empty row.
    grdPreview->setRowCount(qMax(int(lines.size()) - 1, 1));
    const QStringList first = lines.value(0);
    grdPreview->setHorizontalHeaderLabels(first.isEmpty() ? QStringList{QString()} : first);
    // Rows shorter than the widest line leave their trailing cells empty.
    for (int row = 1; row < lines.size(); ++row) {
        for (int column = 0; column < lines.at(row).size(); ++column)
            grdPreview->setItem(row - 1, column, new QTableWidgetItem(lines.at(row).at(column)));
    }
    // When the preview yields no field, the source stays unloaded, so page 0 cannot be passed, and
    // the field list is left as it was.
    if (columns <= 0)
        return;
    // Rebuilding the list drops every target chosen so far, so changing a delimiter after mapping
    // means mapping again; the captions always come from the first line, whether or not chkTitle
    // is checked.
    m_sourceLoaded = true;
    m_destItem = nullptr;
    cbxDestFields->hide();
    lvwSourceFields->clear();
    for (const QString &caption : first)
        new QTreeWidgetItem(lvwSourceFields, {caption, QString()});
}

void TfrmImport::sourceFieldChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    // The row being left gets the target still open in the box before the box moves to the new
    // row.
    takeDestChoice(m_destItem);
    m_destItem = current;
    if (!current)
        return;
    // The box is placed over the target column of the new row, starting where the source column
    // ends.
    const QRect cell = lvwSourceFields->visualItemRect(current);
    const int left = lvwSourceFields->columnWidth(0);
    cbxDestFields->setGeometry(left, cell.top(), lvwSourceFields->columnWidth(1), cell.height());
    cbxDestFields->setMinimumHeight(0);
    // findText gives -1 for a target not in the list, such as an empty one, and qMax turns that
    // into the blank entry at index 0.
    cbxDestFields->setCurrentIndex(qMax(cbxDestFields->findText(current->text(1)), 0));
    cbxDestFields->show();
    cbxDestFields->setFocus();
}

void TfrmImport::takeDestChoice(QTreeWidgetItem *item)
{
    // The visibility check makes each choice count once: the box is hidden first, so a second
    // call, as from validatePage after sourceFieldChanged, returns here.
    if (!item || !cbxDestFields->isVisible())
        return;
    cbxDestFields->hide();
    const QString target = cbxDestFields->currentText();
    const QString refused = refusal(item, target);
    // A refused choice leaves the row's earlier target unchanged.
    if (!refused.isEmpty()) {
        ShowInfo(refused);
        return;
    }
    item->setText(1, target);
}

QString TfrmImport::refusal(QTreeWidgetItem *item, const QString &target) const
{
    // An empty target always passes, even when several rows have none.
    if (target.isEmpty())
        return {};
    const int row = lvwSourceFields->indexOfTopLevelItem(item);
    bool provinceBefore = false;
    // One pass checks both rules: a target already held by another row is refused, and 城市 needs 省份
    // on some row above. With 省份 on row 0, row 2 may take 城市; with 省份 on row 3, row 1 may not.
    for (int other = 0; other < lvwSourceFields->topLevelItemCount(); ++other) {
        const QString otherTarget = lvwSourceFields->topLevelItem(other)->text(1);
        if (other != row && otherTarget == target)
            return QStringLiteral("已经存在选择字段的设置，不能重复，请重试......");
        if (other < row && otherTarget == QStringLiteral("省份"))
            provinceBefore = true;
    }
    if (target == QStringLiteral("城市") && !provinceBefore)
        return QStringLiteral("在选定“城市”之前必须首先选定“省份”，请重试......");
    return {};
}

bool TfrmImport::validatePage(int page)
{
    // Page 0 passes only once buildPreview has found at least one column.
    if (page == 0 && !m_sourceLoaded) {
        ShowInfo(
            QStringLiteral("请选择需要从其中导入数据的源文件，否则无法执行”下一步“操作......"));
        return false;
    }
    if (page == 1) {
        // A choice still open in the box counts as made when the page is left.
        takeDestChoice(m_destItem);
        // At least one row must have a target; the others may stay unmapped.
        for (int row = 0; row < lvwSourceFields->topLevelItemCount(); ++row) {
            if (!lvwSourceFields->topLevelItem(row)->text(1).isEmpty())
                return true;
        }
        ShowInfo(
            QStringLiteral("请为导入的数据字段设置正确的目标字段，否则无法执行”下一步“操作......"));
        return false;
    }
    return true;
}

void TfrmImport::runImport()
{
    beginRun();
    resultPanel()->show();
    pbrProcess->setRange(0, 100);
    pbrProcess->setValue(0);
    clearLog();
    const QString counting = QStringLiteral("正在计算导入数据需要的时间，请稍侯......");
    setPrompt(counting);
    logLine(counting);
    logLine(QString());

    // The options are read again and the file reopened from m_sourcePath, so the run uses the
    // current boxes and the file as it is now, not the stored preview lines.
    const TImportOptions current = options();
    TImportFile file;
    const Result opened = file.open(m_sourcePath);
    if (!opened) {
        finishRun(opened.error());
        return;
    }
    const int count = ImportRecordCount(file, current);
    // An empty file, or one holding only its header line, ends here without an error log: the
    // panel is hidden and no log is saved.
    if (count <= 0) {
        ShowInfo(QStringLiteral("没有需要导入的数据，请重试......"));
        resultPanel()->hide();
        endRun();
        return;
    }
    startProgress(count);
    const QString importing = QStringLiteral("正在导入选择的数据，请稍候......");
    setPrompt(importing);
    logLine(importing);
    logLine(QString());
    flushLog();

    // One target per source row in list order, empty for an unmapped row, so the k-th target
    // belongs to the k-th field of each record.
    m_run.targets.clear();
    for (int row = 0; row < lvwSourceFields->topLevelItemCount(); ++row)
        m_run.targets.append(lvwSourceFields->topLevelItem(row)->text(1));
    // Answers left from an earlier run are cleared, and the prompt is set again, before RunImport
    // can use them.
    m_run.clearAnswers();
    m_run.ask = ImportExistingPrompt();
    const TImportRunResult result =
        RunImport(ImportKind, m_run, file, current, m_columnCount, [this](int position) {
            logLine(QStringLiteral("正在导入第 %1 条数据......").arg(position));
            setProgress(position);
        });
    if (!result.ok) {
        finishRun(result.reason);
        return;
    }
    const QString done = QStringLiteral("成功导入选择的 %1 条数据！").arg(count);
    ShowInfo(done);
    logLine(QString());
    logLine(done);
    saveLog(QStringLiteral("Import"));
    endRun();
    // A successful run closes the wizard; after a failure it stays open on the run page so the run
    // can be started again.
    accept();
}

void TfrmImport::finishRun(const QString &reason)
{
    // The CRLF breaks are for the dialog; the log gets the text split back into its lines, blank
    // ones included.
    const QString text = QStringLiteral("导入数据时发生错误，错误原因如下：\r\n\r\n") + reason +
                         QStringLiteral("\r\n\r\n请重试......");
    ShowInfo(text);
    logLine(QString());
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        logLine(line);
    saveLog(QStringLiteral("Import"));
    resultPanel()->hide();
    endRun();
}

void RegisterImportCommand()
{
    MainCommands::setHandler(Commands::Import, [](int kind) {
        // The command is ignored when frmImport is not set or the kind lies outside ikCustomer to
        // ikProduct; exec() then gives a non-spontaneous show, which resets the wizard for the new
        // kind.
        if (!frmImport || kind < ikCustomer || kind > ikProduct)
            return;
        frmImport->ImportKind = TImportKind(kind);
        frmImport->exec();
    });
}
