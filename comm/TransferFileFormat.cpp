/*
 * Runs one FaxConversion and shows its progress. ConvertToFaxFile starts it. Each stageStarted
 * updates the two path labels and the bar, and finished is passed on through converted(). The
 * cancel button, Escape (reject) and closing the window all go through cancelConversion while the
 * conversion runs. Closing only records m_closeWhenDone and waits for finished before the window
 * actually closes.
 */
#include "comm/TransferFileFormat.h"

#include "common/MessageBox.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bar runs from 0 to StageCount. showStage sets it to int(stage), and success fills it
// completely.
constexpr int StageCount = 3;

QLabel *pathLabel(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumWidth(420);
    return label;
}

} // namespace

TfrmTransferFileFormat::TfrmTransferFileFormat(QWidget *parent)
    : QDialog(parent)
    , m_lblFrom(pathLabel(QStringLiteral("lblFrom")))
    , m_lblTo(pathLabel(QStringLiteral("lblTo")))
    , m_progressBar(new QProgressBar)
    , m_btnCancel(new QPushButton(QStringLiteral("取消(&C)")))
{
    setObjectName(QStringLiteral("frmTransferFileFormat"));
    m_conversion.setParent(this);
    setWindowTitle(QStringLiteral("正在转换文件....."));

    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setRange(0, StageCount);
    m_progressBar->setValue(0);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The button stays disabled until a conversion starts. It is disabled again on cancel and on
    // finish.
    m_btnCancel->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("正在转换文件，从")));
    layout->addWidget(m_lblFrom);
    layout->addWidget(new QLabel(QStringLiteral("到")));
    layout->addWidget(m_lblTo);
    layout->addWidget(new QLabel(QStringLiteral("请稍候......")));
    layout->addWidget(m_progressBar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);

    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmTransferFileFormat::cancelConversion);
    connect(&m_conversion, &FaxConversion::stageStarted, this, &TfrmTransferFileFormat::showStage);
    connect(&m_conversion, &FaxConversion::finished, this,
            &TfrmTransferFileFormat::conversionFinished);
}

void TfrmTransferFileFormat::ConvertToFaxFile()
{
    // A second call while a conversion runs is ignored. Source or target changes made since then
    // take no effect.
    if (m_conversion.isRunning())
        return;
    setWindowTitle(QStringLiteral("正在转换文件 -- 从 “") + m_source + QStringLiteral("”到“") +
                   m_target + QStringLiteral("”！"));
    m_lblFrom->setText(QDir::toNativeSeparators(m_source));
    m_lblTo->setText(QDir::toNativeSeparators(m_target));
    m_progressBar->setValue(0);
    m_btnCancel->setEnabled(true);
    m_conversion.start(m_source, m_target);
}

void TfrmTransferFileFormat::showStage(FaxConversion::Stage stage, const QString &from,
                                       const QString &to)
{
    m_lblFrom->setText(QDir::toNativeSeparators(from));
    m_lblTo->setText(QDir::toNativeSeparators(to));
    m_progressBar->setValue(int(stage));
}

void TfrmTransferFileFormat::conversionFinished(bool ok, const QString &error)
{
    m_btnCancel->setEnabled(false);
    // Of the failures, only the one naming missing LibreOffice is shown here. Every other error
    // reaches the user only through the receivers of converted().
    if (ok)
        m_progressBar->setValue(StageCount);
    else if (error == FaxConversion::libreOfficeMissingText())
        ShowInfo(error);
    // The caller may delete the window in its converted() handler. The guard keeps close() and
    // m_closeWhenDone from being used on a deleted object.
    const QPointer<TfrmTransferFileFormat> self(this);
    emit converted(ok, error);
    if (self && m_closeWhenDone)
        close();
}

void TfrmTransferFileFormat::cancelConversion()
{
    // Disabled at once so that repeated clicks do not cancel again. The result still arrives later
    // through finished.
    m_btnCancel->setEnabled(false);
    m_conversion.cancel();
}

// The window goes only after the program it runs has ended.
void TfrmTransferFileFormat::closeEvent(QCloseEvent *event)
{
    if (m_conversion.isRunning()) {
        // conversionFinished checks this flag and closes the window once the cancelled program has
        // ended.
        m_closeWhenDone = true;
        cancelConversion();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmTransferFileFormat::reject()
{
    // Escape during a conversion cancels it but keeps the dialog open. It closes normally once
    // nothing is running.
    if (m_conversion.isRunning()) {
        cancelConversion();
        return;
    }
    QDialog::reject();
}
