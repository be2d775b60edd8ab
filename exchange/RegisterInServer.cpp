/*
 * Registers this machine's business data with a registration server. The user types a server or
 * picks one from a browse list, gives a user name and confirms. FolderShare then shares the
 * database folder in the background. When sharing ends, whether it succeeded or not, a message
 * naming the user and the share path goes over TCP to the server's registration port. The reply is
 * shown and accepts the dialog. m_pending carries that message from the share step to the connect
 * handler and tells the error handler an attempt is under way.
 */
#include "exchange/RegisterInServer.h"

#include "exchange/NethoodListView.h"
#include "exchange/NetworkShare.h"
#include "exchange/RegistrationServer.h"

#include "common/CommonHelpers.h"
#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "platform/Clock.h"
#include "platform/GbkText.h"
#include "platform/SharedDatabases.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace {
// A function-local static holds the provider, so one setting applies to every dialog until it is
// replaced; an empty provider falls back to the real host name.
std::function<QString()> &localHostNameProvider()
{
    static std::function<QString()> provider;
    return provider;
}

QString localHostName()
{
    return localHostNameProvider() ? localHostNameProvider()() : QHostInfo::localHostName();
}

const QString ConnectErrorText =
    QStringLiteral("连接服务器时遇到错误，请检查注册服务器的状态后重试.....");
} // namespace

void TfrmRegisterInServer::setLocalHostNameProvider(std::function<QString()> provider)
{
    localHostNameProvider() = std::move(provider);
}

TfrmRegisterInServer::TfrmRegisterInServer(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegisterInServer"));
    setWindowTitle(QStringLiteral("注册我的商务数据"));
    resize(420, 210);

    // The server's name or address is typed too: many networks keep no browse list.
    edtComputer = new QLineEdit(this);
    edtComputer->setObjectName(QStringLiteral("edtComputer"));
    edtUserName = new QLineEdit(this);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    btnPreview = new QPushButton(QStringLiteral("浏览(&P)"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnRegister = new QPushButton(QStringLiteral("注册(&R)"), this);
    btnRegister->setObjectName(QStringLiteral("btnRegister"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *note = new QLabel(
        QStringLiteral("注意：注册之前请仔细检查服务器名称是否正确，注册以后将无法撤消。"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    auto *computerLabel = new QLabel(QStringLiteral("服务器  ："), this);
    computerLabel->setObjectName(QStringLiteral("lblComputer"));
    computerLabel->setBuddy(edtComputer);
    auto *userLabel = new QLabel(QStringLiteral("用户名称："), this);
    userLabel->setObjectName(QStringLiteral("lblUserName"));
    userLabel->setBuddy(edtUserName);

    auto *grid = new QGridLayout;
    grid->addWidget(computerLabel, 0, 0);
    grid->addWidget(edtComputer, 0, 1);
    grid->addWidget(btnPreview, 0, 2);
    grid->addWidget(userLabel, 1, 0);
    grid->addWidget(edtUserName, 1, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRegister);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addStretch();
    layout->addLayout(buttons);

    // FolderShare is parented to the dialog, and its finished signal is what starts the network
    // send.
    m_share = new FolderShare(this);
    connect(m_share, &FolderShare::finished, this, &TfrmRegisterInServer::shareFinished);
    // Closed while the share is being made: nothing more is sent.
    connect(this, &QDialog::rejected, this, [this] {
        if (!m_share->isRunning())
            return;
        m_share->cancel();
        setControlsEnabled(true);
    });

    // The socket's signals form the second half of the registration: connected writes m_pending,
    // readyRead shows the reply, and errorOccurred reports a failed connection.
    ClientSocket1 = new QTcpSocket(this);
    ClientSocket1->setObjectName(QStringLiteral("ClientSocket1"));
    connect(ClientSocket1, &QTcpSocket::connected, this,
            &TfrmRegisterInServer::ClientSocket1Connect);
    connect(ClientSocket1, &QTcpSocket::readyRead, this, &TfrmRegisterInServer::ClientSocket1Read);
    connect(ClientSocket1, &QTcpSocket::errorOccurred, this,
            &TfrmRegisterInServer::ClientSocket1Error);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmRegisterInServer::btnPreviewClick);
    connect(btnRegister, &QPushButton::clicked, this, &TfrmRegisterInServer::btnRegisterClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    DialogKeys::install(this, btnRegister);
}

void TfrmRegisterInServer::btnPreviewClick()
{
    // The browse dialog is created on first use and kept, so later opens reuse it.
    if (!m_nethood)
        m_nethood = new TfrmNethoodListView(this);
    // Only an accepted choice replaces whatever server was typed.
    if (m_nethood->exec() == QDialog::Accepted)
        edtComputer->setText(m_nethood->selectedText());
}

void TfrmRegisterInServer::btnRegisterClick()
{
    const QString server = edtComputer->text().trimmed();
    if (server.isEmpty() || edtUserName->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("需要指定注册用户名称和注册服务器，而你还没有设置注册用户名称或者"
                                "没有选择注册服务器，请重试....."));
        return;
    }
    if (!AskYesNo(QStringLiteral("即将将您的商务数据共享给“") + server +
                  QStringLiteral("”，这样将导致您的商务数据（不包括”个人资讯“和”常用资讯“数据）"
                                 "可以被共享的人查看和修改，而且这种共享是不可以撤消的，请确认这样"
                                 "的操作。\r\n\r\n要给指定对象共享您的商务数据吗？")))
        return;
    // The share is made in the background: no second registration meanwhile.
    setControlsEnabled(false);
    // m_server and m_message are stored now because the send happens later, in shareFinished, once
    // the share completes.
    const QString shareName = ShareNameAt(Clock::now());
    m_server = edtComputer->text();
    // The message carries the user name and this host's path to the new share, built from the host
    // name and the clock-derived share name.
    m_message = RegistrationMessage(edtUserName->text(), SharePath(localHostName(), shareName));
    m_share->start(shareName, DatabaseFolderToShare());
}

void TfrmRegisterInServer::shareFinished(const Result &shared)
{
    // A failed share is reported, but the registration message is still sent afterwards.
    if (!shared)
        ShowInfo(QStringLiteral("共享商务数据文件夹失败，服务器将无法打开您的商务数据：") +
                 shared.error());
    else if (SharedDatabases::ownSharedFolder().isEmpty()) {
        SharedDatabases::setOwnSharedFolder(DatabaseFolderToShare());
        if (onShared)
            onShared();
    }

    // Whatever an earlier attempt left is dropped: the message goes only to this server.
    ClientSocket1->abort();
    // m_pending is filled before connecting so ClientSocket1Connect finds the message when
    // connected fires.
    m_pending = m_message;
    ClientSocket1->connectToHost(m_server, RegistrationPort());
    // The controls come back as soon as the connection is started, not when the server replies.
    setControlsEnabled(true);
}

void TfrmRegisterInServer::setControlsEnabled(bool enabled)
{
    btnClose->setEnabled(enabled);
    btnPreview->setEnabled(enabled);
    btnRegister->setEnabled(enabled);
}

void TfrmRegisterInServer::ClientSocket1Connect()
{
    // An empty m_pending means there is nothing to send, for instance when the message was already
    // written on this connection.
    if (m_pending.isEmpty())
        return;
    ClientSocket1->write(m_pending);
    m_pending.clear();
}

void TfrmRegisterInServer::ClientSocket1Read()
{
    // The bytes available in this readyRead are decoded by GbkText::decodeMessage and taken as the
    // whole reply.
    const QString reply = GbkText::decodeMessage(ClientSocket1->readAll());
    ShowInfo(reply);
    // After the first reply is shown, the socket is dropped and the dialog is accepted.
    ClientSocket1->abort();
    accept();
}

void TfrmRegisterInServer::ClientSocket1Error()
{
    // A connection that could not be made (refused, unreachable, timed out);
    // a server that takes the message and then says nothing leaves the window open.
    if (m_pending.isEmpty())
        return;
    // Clearing m_pending makes further error signals from this attempt return early, so the
    // message box shows once.
    m_pending.clear();
    ClientSocket1->abort();
    ShowInfo(ConnectErrorText);
}
