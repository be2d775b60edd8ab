/*
 * Drives the upgrade of the earlier generation's data and the start-up hint that points to it.
 * UpgradeOldData asks the question, lets the user choose the old file and shows a modal wait
 * window. It then hands the file to a TOldDataUpgrade whose progress callbacks write into that
 * window. Its finished signal tears everything down, shows the outcome and calls ended. The file
 * chooser and the reader factory sit in function-local statics that tests can set; while they are
 * empty, QFileDialog and TMdbToolsReader are used.
 */
#include "exchange/UpgradeOldData.h"

#include "exchange/OldDataUpgrade.h"

#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "common/PromptWindow.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

const QString HintText = QStringLiteral(
    "本软件提供版本自动升级功能，即能够将旧版本中的用户数据转移到当前版本，但是这种操作必须在没有"
    "向系统输入任何有效数据之前进行，否则将覆盖现有的数据。\r\n\r\n如果需要升级旧版本数据，请单击"
    "菜单【文件】|【从 1.x 升级数据...】”，并按照操作提示执行升级操作！\r\n\r\n我没有数据需要升级"
    "，以后不要再给出数据升级提示，请单击“是”；如果需要继续提示，请单击“否”");

const QString QuestionText = QStringLiteral(
    "即将升级本软件1.x版本的用户数据，这允许您将旧系统的数据转移到2002.xx版本上，操作方法如下："
    "\r\n\r\n1. 选择1.x版本的安装目录下的数据文件(Ulvex.mdb)；\r\n2. 单击“打开”按钮后等待几分钟（"
    "如果数据量较大，则可能花费较多时间，请稍候）；\r\n3. "
    "关闭程序，重新启动！\r\n\r\n注意：\r\n\r\n"
    "1. 升级操作所指定的安装目录必须保存有所需的模板和附件文件，否则模板和附件文件将丢失。\r\n2. "
    "升级操作只针对于1."
    "x版本中的活动、客户、联系人、项目、合同、附件等数据，对产品、模板、信封打印风"
    "格、个人数据、产品、公共信息不执行升级操作。\r\n3. 在升级前2002.xx版本中已经存在的活动、客户、"
    "联系人、项目、合同、产品、模板、附件、系统配置、用户配置、权限配置、自定义数据配置等数据将被清"
    "空"
    "，请在执行升级操作前确认2002."
    "xx版本平台中没有任何有效的数据，否则将丢失所有有效数据！\r\n\r\n确"
    "实要执行从1.x版本到2002.xx版本的升级操作（清空2002.xx版本中的所有用户数据和配置信息）吗？");

const QString SuccessText =
    QStringLiteral("成功升级旧版本数据到2002.xx版本的数据库中，请单击“确定”按钮关闭程序，并重新启"
                   "动以使升级操作生效！");
const QString FailureText =
    QStringLiteral("升级旧版本数据到2002.xx版本的数据库中时发生错误，请单击“确定”按钮关闭程序，并"
                   "重新启动！");

// A function-local static is created on first use, so a setter called before any upgrade always
// finds it constructed.
std::function<QString(QWidget *)> &fileChooser()
{
    static std::function<QString(QWidget *)> chooser;
    return chooser;
}

std::function<std::unique_ptr<TOldDataReader>(const QString &)> &readerFactory()
{
    static std::function<std::unique_ptr<TOldDataReader>(const QString &)> factory;
    return factory;
}

// Yes/No with the application title and no icon.
bool askYesNoPlain(const QString &text)
{
    return MessageBox::show(MessageBox::Icon::None, ApplicationTitle(), text,
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString chooseOldFile(QWidget *parent)
{
    if (fileChooser())
        return fileChooser()(parent);
    // An empty name, from Cancel in the dialog, makes UpgradeOldData end without touching
    // anything.
    return QFileDialog::getOpenFileName(parent, {}, {}, QStringLiteral("所有文件(*.*) (*)"),
                                        nullptr, QFileDialog::HideNameFilterDetails);
}

void repaintNow(QWidget *window)
{
    window->repaint();
    // repaint draws the window at once. processEvents then runs the other pending events but
    // leaves user input queued, so no click is handled during this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void ShowUpgradeHint()
{
    // Any stored value other than empty or "0" means no further hints. Otherwise the answer is
    // stored: "1" for Yes and "0" for No, so No asks again at the next start.
    const QString stored = NeedNotprompt();
    if (!stored.isEmpty() && stored != QLatin1String("0"))
        return;
    SetNeedNotprompt(askYesNoPlain(HintText) ? QStringLiteral("1") : QStringLiteral("0"));
}

void UpgradeOldData(QWidget *parent, std::function<void()> ended)
{
    // Every return path goes through end, so ended runs exactly once and an empty function is
    // skipped.
    const auto end = [ended] {
        if (ended)
            ended();
    };
    if (!askYesNoPlain(QuestionText))
        return end();
    const QString file = chooseOldFile(parent);
    if (file.isEmpty())
        return end();

    // The shared wait window is reused when frmPrompt gives one. Otherwise one is made here and
    // deleted when the run finishes.
    TfrmPrompt *prompt = frmPrompt;
    const bool ownPrompt = !prompt;
    if (ownPrompt)
        prompt = new TfrmPrompt(parent);
    prompt->setWindowTitle(QStringLiteral("请稍候....."));
    prompt->lblCaption->setText(
        QStringLiteral("正在升级1.x版本用户数据，这可能需要几分钟，请稍候......"));
    prompt->lblSubCaption->clear();

    // The old file is read while the event loop turns: only the wait window
    // answers, and its 取消 (or Esc, or its close box) stops the reading, before
    // anything is touched.
    prompt->setWindowModality(Qt::ApplicationModal);
    prompt->setCancellable(true);
    prompt->show();
    repaintNow(prompt);

    // The run's objects live until its end; the connections to the wait window go with them.
    auto *run = new QObject;
    TOldDataReader *reader =
        readerFactory() ? readerFactory()(file).release() : new TMdbToolsReader(file);
    reader->setParent(run);

    TUpgradeProgress progress;
    // Cancelling is offered only while the old data is read, when nothing has been touched yet. It
    // is switched off as soon as the reading is done.
    progress.oldDataRead = [prompt] { prompt->setCancellable(false); };
    progress.caption = [prompt](const QString &text) {
        prompt->lblCaption->setText(text);
        repaintNow(prompt);
    };
    progress.subCaption = [prompt](const QString &text) {
        prompt->lblSubCaption->setText(text);
        repaintNow(prompt);
    };
    progress.rowFailed = [](const QString &error) { ShowPlainMessage(error); };
    auto *upgrade = new TOldDataUpgrade(reader, std::move(progress), run);

    // The flag is shared between the cancel lambda and the finished handler, both of which outlive
    // this function's frame.
    auto cancelled = std::make_shared<bool>(false);
    const auto cancel = [upgrade, cancelled] {
        *cancelled = true;
        upgrade->cancel();
    };
    QObject::connect(prompt->btnCancel, &QPushButton::clicked, run, cancel);
    // rejected covers Esc and the close box; the button is connected separately.
    QObject::connect(prompt, &QDialog::rejected, run, cancel);
    QObject::connect(upgrade, &TOldDataUpgrade::finished, run,
                     [run, prompt, ownPrompt, cancelled, end](const Result &upgraded) {
                         // run is released through deleteLater because this handler runs inside a
                         // signal of upgrade, which is one of run's children.
                         run->deleteLater();
                         prompt->setCancellable(false);
                         // Hidden before the outcome: the wait window stays on top and would
                         // cover it.
                         prompt->hide();
                         prompt->setWindowModality(Qt::NonModal);
                         if (ownPrompt)
                             prompt->deleteLater();
                         // Stopped while reading: nothing was touched, nothing to say.
                         if (!*cancelled || upgraded) {
                             if (upgraded) {
                                 // "1" keeps ShowUpgradeHint from asking again after a successful
                                 // upgrade.
                                 SetNeedNotprompt(QStringLiteral("1"));
                                 ShowInfo(SuccessText);
                             } else {
                                 ShowInfo(FailureText + QStringLiteral("\r\n\r\n") +
                                          upgraded.error());
                             }
                         }
                         end();
                     });
    // The outcome and the call to ended come from the finished handler above, not from this
    // function.
    upgrade->start();
}

void SetUpgradeFileChooser(std::function<QString(QWidget *parent)> chooser)
{
    fileChooser() = std::move(chooser);
}

void SetOldDataReaderFactory(
    std::function<std::unique_ptr<TOldDataReader>(const QString &file)> factory)
{
    readerFactory() = std::move(factory);
}
