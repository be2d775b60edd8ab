#include "NethoodListView.h"

#include "NetworkShare.h"

#include "common/DialogKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QIcon nodeIcon(int image)
{
    const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_DriveNetIcon, QStyle::SP_DirIcon,
                                              QStyle::SP_ComputerIcon};
    return QApplication::style()->standardIcon(pixmaps[image]);
}
} // namespace

TfrmNethoodListView::TfrmNethoodListView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNethoodListView"));
    setWindowTitle(QStringLiteral("网上邻居"));
    resize(320, 380);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto *top = new QTreeWidgetItem(TreeView1, {QStringLiteral("网上邻居")});
    top->setIcon(0, nodeIcon(0));

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addLayout(buttons);
    DialogKeys::install(this, ok);
}

QTreeWidgetItem *TfrmNethoodListView::root() const
{
    return TreeView1->topLevelItem(0);
}

QString TfrmNethoodListView::selectedText() const
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void TfrmNethoodListView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmNethoodListView::FormShow()
{
    qDeleteAll(root()->takeChildren());
    QStringList groups;
    ListNetworkGroups(&groups);
    for (const QString &group : std::as_const(groups)) {
        auto *groupNode = new QTreeWidgetItem(root(), {group});
        groupNode->setIcon(0, nodeIcon(1));
        QStringList computers;
        ListGroupComputers(group, &computers);
        for (const QString &computer : std::as_const(computers))
            new QTreeWidgetItem(groupNode, {computer});
        for (int i = 0; i < groupNode->childCount(); ++i)
            groupNode->child(i)->setIcon(0, nodeIcon(2));
    }
    root()->setExpanded(true);
}
