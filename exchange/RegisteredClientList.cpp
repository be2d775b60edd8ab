/*
 * The client manager dialog for the registration server. A show started by the program (not by the
 * window system) refills the tree from the registered-clients file and starts the server
 * listening. Each registration the server reports replaces any row with the same caption and lands
 * at the end. The delete button removes the selected rows after a Yes/No question. done runs for
 * every way of closing: it writes the rows back through clients(), so deletions and new
 * registrations reach the file only then, and then it stops the server.
 */
#include "exchange/RegisteredClientList.h"

#include "exchange/RegistrationServer.h"

#include "common/CommonHelpers.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString WaitingText = QStringLiteral("等待新客户端注册，请稍候 ......");
}

TfrmRegisteredClientList::TfrmRegisteredClientList(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegisteredClientList"));
    setWindowTitle(QStringLiteral("客户端管理器"));
    resize(520, 360);

    auto *label = new QLabel(QStringLiteral("已经注册的客户端列表："), this);
    label->setObjectName(QStringLiteral("lblClientList"));
    lvwClientList = new QTreeWidget(this);
    lvwClientList->setObjectName(QStringLiteral("lvwClientList"));
    lvwClientList->setRootIsDecorated(false);
    lvwClientList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwClientList->setHeaderLabels({QStringLiteral("客户端名称"), QStringLiteral("计算机名称")});
    lvwClientList->header()->resizeSection(0, 180);
    BitBtn2 = new QPushButton(QStringLiteral("删除选择的客户端(&D)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    sbrRegister = new QStatusBar(this);
    sbrRegister->setObjectName(QStringLiteral("sbrRegister"));
    sbrRegister->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(WaitingText, sbrRegister);
    m_statusPanel->setObjectName(QStringLiteral("sbrRegisterPanel0"));
    sbrRegister->addWidget(m_statusPanel, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lvwClientList);
    layout->addLayout(buttons);
    layout->addWidget(sbrRegister);

    ServerSocket1 = new RegistrationServer(this);
    ServerSocket1->setObjectName(QStringLiteral("ServerSocket1"));
    connect(ServerSocket1, &RegistrationServer::statusText, m_statusPanel, &QLabel::setText);
    connect(ServerSocket1, &RegistrationServer::registered, this,
            &TfrmRegisteredClientList::ServerSocket1Registered);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmRegisteredClientList::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmRegisteredClientList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored; it keeps the rows and the server as they are instead of rereading the file.
    if (!event->spontaneous())
        FormShow();
}

void TfrmRegisteredClientList::FormShow()
{
    // Clearing first keeps a second show from doubling the rows. The read's count is ignored: a
    // missing file or a Count that is no number both leave the list empty, so the tree starts
    // empty.
    lvwClientList->clear();
    RegisteredClientList list;
    ReadRegisteredClients(&list);
    for (const RegisteredClient &client : std::as_const(list))
        addRow(client.first, client.second);
    m_statusPanel->setText(WaitingText);
    // listen returns true when the server already listens, so a repeated show does not report a
    // failure. When listening fails, for example because the port is taken, the status panel shows
    // the server's error in place of the waiting text.
    if (!ServerSocket1->listen())
        m_statusPanel->setText(ServerSocket1->errorString());
}

void TfrmRegisteredClientList::addRow(const QString &caption, const QString &path)
{
    auto *item = new QTreeWidgetItem(lvwClientList, {caption, path});
    item->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
}

void TfrmRegisteredClientList::ServerSocket1Registered(const QString &caption, const QString &path)
{
    // The loop walks backwards because takeTopLevelItem shifts the later rows up. Every row with
    // the same caption (exact letter case) goes, so a client that registers again moves to the end
    // with its new path: rows A, B, C and B registering give A, C, B.
    for (int i = lvwClientList->topLevelItemCount() - 1; i >= 0; --i) {
        if (lvwClientList->topLevelItem(i)->text(0) == caption)
            delete lvwClientList->takeTopLevelItem(i);
    }
    addRow(caption, path);
}

void TfrmRegisteredClientList::BitBtn2Click()
{
    const QList<QTreeWidgetItem *> selected = lvwClientList->selectedItems();
    const QString text =
        QStringLiteral("即将删除选择的 “") + QString::number(selected.size()) +
        QStringLiteral("”共享客户端，这样将导致您无法查看共享客户端的商务数据，请确认这样的操作。"
                       "\r\n\r\n要删除选择的共享商务数据客户端吗？");
    // Only an explicit No stops here. With nothing selected the question still appears, counting
    // 0, and the deletion below then removes nothing.
    if (MessageBox::show(MessageBox::Icon::Question, ApplicationTitle(), text,
                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    // Deleting a tree item removes its row from the tree. The file is not touched until done.
    qDeleteAll(selected);
}

RegisteredClientList TfrmRegisteredClientList::clients() const
{
    RegisteredClientList list;
    for (int i = 0; i < lvwClientList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvwClientList->topLevelItem(i);
        // PutRegisteredClient keeps one entry per caption: should two rows share a caption, the
        // later row's path takes the earlier one's place.
        PutRegisteredClient(&list, item->text(0), item->text(1));
    }
    return list;
}

QString TfrmRegisteredClientList::statusText() const
{
    return m_statusPanel->text();
}

void TfrmRegisteredClientList::done(int result)
{
    // A failed write is only reported; the dialog still closes and the rows not written are lost
    // with it.
    if (!WriteRegisteredClients(clients()))
        ShowErrorMessage(QStringLiteral("无法写入文件“%1”。").arg(RegisteredClientsFile()));
    ServerSocket1->close();
    QDialog::done(result);
}
