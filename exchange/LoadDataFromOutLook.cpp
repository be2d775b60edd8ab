/*
 * Runs the contact import in a modal progress window that cannot be closed by hand. The command
 * asks for a vCard or CSV file, creates the window, gives it the path and runs it with exec. The
 * first show starts a one-second single-shot timer, whose handler reads the file, imports the
 * contacts while drawing progress, shows any error and accepts. Accepting ends exec, and the
 * command then deletes the window.
 */
#include "exchange/LoadDataFromOutLook.h"

#include "exchange/OutlookImport.h"

#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

// A one-shot answer for chooseContactFile: the first question after it is set uses it and clears
// it.
std::optional<QString> nextContactFile;

QString chooseContactFile(QWidget *owner)
{
    if (nextContactFile) {
        const QString path = *nextContactFile;
        nextContactFile.reset();
        return path;
    }
    return QFileDialog::getOpenFileName(
        owner, QStringLiteral("选择要导入的联系人文件"), QDir::homePath(),
        QStringLiteral("联系人文件 (*.vcf *.csv);;vCard 文件 (*.vcf);;"
                       "Outlook 导出的 CSV 文件 (*.csv);;所有文件 (*)"));
}

} // namespace

TfrmLoadDataFromOutLook::TfrmLoadDataFromOutLook(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_prompt(new QLabel(QStringLiteral("正在导入数据，请稍候......"), this))
    , m_progress(new QProgressBar(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmLoadDataFromOutLook"));
    setWindowTitle(QStringLiteral("从OutLook导入联系人、客户......"));
    setModal(true);
    m_prompt->setObjectName(QStringLiteral("lblPrompt"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // The range stays 0 to 1 until the file is read, so the bar never has a zero maximum.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    // The delay lets the window appear before the import holds the event loop.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmLoadDataFromOutLook::Timer1Timer);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_progress);
    setFixedSize(360, 100);
}

void TfrmLoadDataFromOutLook::setSourceFile(const QString &path)
{
    m_path = path;
    // Cleared so the next show starts the timer again.
    m_started = false;
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
}

void TfrmLoadDataFromOutLook::reject() {}

void TfrmLoadDataFromOutLook::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true; // once per showing, also when an error ends it
        m_timer->start();
    }
}

void TfrmLoadDataFromOutLook::closeEvent(QCloseEvent *event)
{
    // accept() still closes the window, since done() hides it without sending a close event.
    event->ignore(); // the window closes itself when the import ends
}

void TfrmLoadDataFromOutLook::Timer1Timer()
{
    QList<TContactItem> items;
    Result result = ReadContactFile(m_path, &items);
    if (result) {
        // An empty file still gets a maximum of 1, which keeps setProgress from dividing by zero.
        m_progress->setRange(0, std::max<int>(1, int(items.size())));
        result = ImportOutlookContacts(items, [this](int done) { setProgress(done); });
    }
    if (!result)
        ShowErrorMessage(result.error());
    accept();
}

void TfrmLoadDataFromOutLook::setProgress(int done)
{
    // Drawn in steps of a hundredth: the import holds the event loop meanwhile.
    const int maximum = m_progress->maximum();
    // With a maximum of 1000, done values 1 to 9 give hundredth 0, the same as the bar's value 0,
    // and are skipped; 10 gives 1 and is drawn. The final step is always drawn.
    if (done * 100LL / maximum == m_progress->value() * 100LL / maximum && done != maximum)
        return;
    m_progress->setValue(done);
    m_progress->repaint();
}

void RegisterOutlookImportCommand(QWidget *owner)
{
    MainCommands::setHandler(Commands::ImportOutlook, [owner](int) {
        const QString path = chooseContactFile(owner);
        if (path.isEmpty())
            return;
        // The QPointer turns null if the window is destroyed during exec, and deleting a null
        // pointer does nothing.
        QPointer<TfrmLoadDataFromOutLook> window = new TfrmLoadDataFromOutLook(owner);
        window->setSourceFile(path);
        window->exec();
        delete window;
    });
}

void SetNextContactFile(const QString &path)
{
    nextContactFile = path;
}
