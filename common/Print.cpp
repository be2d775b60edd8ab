/*
 * Defines the print window: a stay-on-top window with print and close buttons above a non-wrapping
 * text edit in the card font. Show fills the edit with the record card for RecordKind and
 * RecordID, centres the window once over the active window and brings it forward. The print button
 * checks the printer first, then prints the edit's text.
 */
#include "common/Print.h"

#include "common/CardFont.h"
#include "data/RecordCards.h"

#include "common/MessageBox.h"
#include "common/PrintCheck.h"

#include <QApplication>
#include <QPrinter>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPrint *PrintWindow()
{
    return frmPrint.getOrCreate();
}

TfrmPrint::TfrmPrint(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , tbnPrint(new QToolButton(this))
    , tbnClose(new QToolButton(this))
    , RichEdit1(new QTextEdit(this))
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("打印"));
    resize(520, 480);
    tbnPrint->setObjectName(QStringLiteral("tbnPrint"));
    tbnPrint->setText(QStringLiteral("打印"));
    tbnClose->setObjectName(QStringLiteral("tbnClose"));
    tbnClose->setText(QStringLiteral("  关闭  "));
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setFont(CardFont());

    auto *toolBar = new QToolBar(this);
    toolBar->addWidget(tbnPrint);
    toolBar->addWidget(tbnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(RichEdit1, 1);

    connect(tbnPrint, &QToolButton::clicked, this, [this] {
        QPrinter printer;
        // A failed check shows its error in an information box, and nothing is printed.
        if (const Result ready = CheckPrinter(printer); !ready) {
            ShowInfo(ready.error());
            return;
        }
        printTo(&printer);
    });
    connect(tbnClose, &QToolButton::clicked, this, &QWidget::close);
}

TfrmPrint::~TfrmPrint() = default;

void TfrmPrint::Show()
{
    QString card = BuildRecordCard(RecordKind, RecordID);
    // CR LF pairs become single LF before the text goes into the edit.
    card.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    RichEdit1->setPlainText(card);
    // m_placed keeps later showings where the window was left, even after it has been closed.
    if (!isVisible() && !m_placed) {
        // First showing: centred over the window that asked for it.
        const QWidget *owner = QApplication::activeWindow();
        // Falls back to the screen's free area when no window is active; with neither, the window
        // is not moved.
        const QRect area =
            owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
        if (area.isValid())
            move(area.center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void TfrmPrint::printTo(QPrinter *printer)
{
    // The document name handed to the printer names the record kind.
    printer->setDocName(QStringLiteral("Quoravel -- ") + RecordKindWord(RecordKind));
    RichEdit1->print(printer);
}
