/*
 * Shows the dial-up dialog and passes its buttons to a RasDialer that it owns. The constructor
 * builds the banner, the form and the buttons, and connects the dialer's signals. The first show
 * schedules loadEntries, which fills the list; choosing an entry then refreshes the two edits from
 * the dialer. Dial states and results come back through signals and are shown in a TRasDialStatus
 * window made on first need. While the dialer reports Busy, the inputs and both action buttons are
 * disabled. OpenRasCall runs the dialog modally on the stack, so the dialog and its dialer go when
 * it closes.
 */
#include "comm/RasCall.h"

#include "comm/RasDialStatus.h"
#include "comm/RasDialer.h"

#include "common/CommonHelpers.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/ProductBanner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmRasCall::TfrmRasCall(QWidget *parent)
    : QDialog(parent)
    , cmbConnection(new QComboBox(this))
    , edtUserName(new QLineEdit(this))
    , edtPassword(new QLineEdit(this))
    , btnDial(new QPushButton(QStringLiteral("拨号(&N)"), this))
    , btnCancel(new QPushButton(QStringLiteral("取消(&C)"), this))
    , btnProperty(new QPushButton(QStringLiteral("属性(&P)"), this))
    , lblQuery(new QLabel(QStringLiteral("正在向 NetworkManager 查询拨号连接，请稍候......"), this))
    , m_dialer(new RasDialer(this))
{
    setObjectName(QStringLiteral("frmRasCall"));
    setWindowTitle(QStringLiteral("拨号上网"));

    QLabel *header = CreateProductBanner(this);

    cmbConnection->setObjectName(QStringLiteral("cmbConnection"));
    cmbConnection->setEditable(false);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    btnDial->setObjectName(QStringLiteral("btnDial"));
    btnDial->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnProperty->setObjectName(QStringLiteral("btnProperty"));
    lblQuery->setObjectName(QStringLiteral("lblQuery"));
    lblQuery->setVisible(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("使用连接："), cmbConnection);
    form->addRow(QStringLiteral("用户名  ："), edtUserName);
    form->addRow(QStringLiteral("登录口令："), edtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnProperty);
    buttons->addStretch();
    buttons->addWidget(btnDial);
    buttons->addWidget(btnCancel);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 14, 18, 14);
    body->addLayout(form);
    body->addWidget(lblQuery);
    body->addSpacing(8);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addLayout(body);
    // The dialog takes the banner picture's width when there is one.
    if (const QPixmap picture = header->pixmap(); !picture.isNull())
        setFixedWidth(picture.width());

    connect(cmbConnection, &QComboBox::activated, this, &TfrmRasCall::cmbConnectionChange);
    connect(btnProperty, &QPushButton::clicked, this, &TfrmRasCall::btnPropertyClick);
    connect(btnDial, &QPushButton::clicked, this, &TfrmRasCall::btnDialClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // An editor failure is shown, and the edits are re-read either way.
    connect(m_dialer, &RasDialer::EntryEdited, this, [this](const Result &result) {
        if (!result)
            ShowInfo(result.error());
        refreshEdits();
    });
    // The status window is made on the first state and reused for later ones. A state or a dial's
    // end changes whether a dial is running, so the buttons are recomputed.
    connect(m_dialer, &RasDialer::StateChanged, this, [this](const QString &text) {
        if (!m_status)
            m_status = new TRasDialStatus(this);
        m_status->ShowState(text);
        updateCommands();
    });
    connect(m_dialer, &RasDialer::DialEnded, this, [this](bool, const QString &text) {
        if (!m_status)
            m_status = new TRasDialStatus(this);
        m_status->ShowState(text);
        updateCommands();
    });
    // The dialer's Busy(true) and Busy(false) switch the dialog in and out of its querying look.
    connect(m_dialer, &RasDialer::Busy, this, &TfrmRasCall::showQuerying);
    updateCommands();
}

void TfrmRasCall::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag makes the entries load on the first show only, not each time the dialog is shown
    // again.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // After the showing: the dialog is on screen while nmcli is asked.
    QTimer::singleShot(0, this, &TfrmRasCall::loadEntries);
}

// Escape and the window's close button both come through reject, so a pending query is cancelled
// on every way out.
void TfrmRasCall::reject()
{
    m_dialer->CancelQuery();
    QDialog::reject();
}

void TfrmRasCall::showQuerying(bool querying)
{
    lblQuery->setVisible(querying);
    // 取消 is left out of this list, so it stays usable during a query.
    for (QWidget *control :
         {static_cast<QWidget *>(cmbConnection), static_cast<QWidget *>(edtUserName),
          static_cast<QWidget *>(edtPassword)})
        control->setEnabled(!querying);
    if (querying) {
        btnDial->setEnabled(false);
        btnProperty->setEnabled(false);
        setCursor(Qt::BusyCursor);
    } else {
        // When querying ends, the buttons follow the dialer's state rather than all being enabled.
        updateCommands();
        unsetCursor();
    }
}

// The dialer goes with the dialog and hangs up what it dialled.
TfrmRasCall::~TfrmRasCall() = default;

void TfrmRasCall::loadEntries()
{
    cmbConnection->clear();
    QStringList names;
    const Result listed = m_dialer->ListEntries(names);
    if (!isVisible())
        return; // cancelled: the dialog has gone
    if (!listed)
        ShowInfo(listed.error());
    cmbConnection->addItems(names);
    // The first entry is selected and its user name and password are loaded.
    if (!names.isEmpty()) {
        cmbConnection->setCurrentIndex(0);
        refreshEdits();
    }
    m_entriesRead = true;
    updateCommands();
}

void TfrmRasCall::cmbConnectionChange()
{
    refreshEdits();
}

void TfrmRasCall::refreshEdits()
{
    // The dialer is given the trimmed name first; the edits then take its user name and password.
    m_dialer->SetEntryName(cmbConnection->currentText().trimmed());
    edtUserName->setText(m_dialer->UserName());
    edtPassword->setText(m_dialer->Password());
}

void TfrmRasCall::btnPropertyClick()
{
    // A success only means the editor was started; its end arrives later through EntryEdited.
    const Result edited = m_dialer->EditEntry();
    if (!edited) {
        ShowInfo(edited.error());
        refreshEdits();
    }
}

void TfrmRasCall::btnDialClick()
{
    // The typed user name and password go with the dial; an error is shown only while the dialog
    // is still on screen.
    const Result dialled = m_dialer->Dial(cmbConnection->currentText().trimmed(),
                                          edtUserName->text(), edtPassword->text());
    if (!dialled && isVisible())
        ShowInfo(dialled.error());
    updateCommands();
}

void TfrmRasCall::updateCommands()
{
    // Both buttons are off during a query or with an empty list; 拨号 is also off while a dial is
    // running.
    const bool idle = !m_dialer->IsQuerying();
    btnDial->setEnabled(idle && cmbConnection->count() > 0 && !m_dialer->IsDialling());
    btnProperty->setEnabled(idle && cmbConnection->count() > 0);
}

void OpenRasCall(QWidget *parent)
{
    // Without a parent, DialogOwner() supplies one.
    TfrmRasCall dialog(parent ? parent : DialogOwner());
    dialog.exec();
}

void RegisterRasCallCommand()
{
    // The handler ignores its int argument.
    MainCommands::setHandler(Commands::RasCall, [](int) { OpenRasCall(); });
}
