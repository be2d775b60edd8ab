/*
 * Shows a network-neighbourhood dialog with a single top node. On every non-spontaneous show its
 * children are rebuilt from a NetworkBrowse search, with a busy bar and cursor until the search's
 * finished signal fills in groups and their computers. Closing by any path cancels a search still
 * under way. The caller reads the chosen node's text through selectedText.
 */
#include "exchange/NethoodListView.h"

#include "exchange/NetworkShare.h"

#include "common/DialogKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Index 0 gives the network-drive icon of the top node, 1 the folder icon of a group and 2 the
// computer icon of each computer.
QIcon nodeIcon(int image)
{
    const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_DriveNetIcon, QStyle::SP_DirIcon,
                                              QStyle::SP_ComputerIcon};
    return QApplication::style()->standardIcon(pixmaps[image]);
}
} // namespace

TfrmNethoodListView::TfrmNethoodListView(QWidget *parent)
    : QDialog(parent)
    , m_browse(new NetworkBrowse(this))
{
    setObjectName(QStringLiteral("frmNethoodListView"));
    setWindowTitle(QStringLiteral("网上邻居"));
    resize(320, 380);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // root() takes top-level item 0, so this node must stay the only top-level item.
    auto *top = new QTreeWidgetItem(TreeView1, {QStringLiteral("网上邻居")});
    top->setIcon(0, nodeIcon(0));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    pbrSearching = new QProgressBar(this);
    pbrSearching->setObjectName(QStringLiteral("pbrSearching"));
    pbrSearching->setRange(0, 0); // busy: smbtree tells nothing of its progress
    pbrSearching->setTextVisible(false);
    pbrSearching->setVisible(false);
    connect(m_browse, &NetworkBrowse::finished, this, &TfrmNethoodListView::browseFinished);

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
    layout->addWidget(lblStatus);
    layout->addWidget(pbrSearching);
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
    // Any node may be selected, so the text can also be that of the top node or a group; it is
    // empty when nothing is selected.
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
    // The old children are removed and deleted so a repeated show does not list the groups twice.
    qDeleteAll(root()->takeChildren());
    lblStatus->setText(QStringLiteral("正在搜索网上邻居，请稍候......"));
    pbrSearching->setVisible(true);
    setCursor(Qt::BusyCursor);
    m_browse->start();
}

void TfrmNethoodListView::done(int result)
{
    // Closing in any way stops a search still under way.
    m_browse->cancel();
    pbrSearching->setVisible(false);
    unsetCursor();
    QDialog::done(result);
}

void TfrmNethoodListView::browseFinished(const Result &result, const NetworkTree &tree)
{
    pbrSearching->setVisible(false);
    unsetCursor();
    // On failure the label shows the error, while the tree still gets whatever groups the tree
    // argument holds.
    lblStatus->setText(result ? QString()
                              : QStringLiteral("无法读取网上邻居的计算机列表：") + result.error());
    // Each entry pairs a group name with its computers' names.
    for (const auto &[group, computers] : tree) {
        auto *groupNode = new QTreeWidgetItem(root(), {group});
        groupNode->setIcon(0, nodeIcon(1));
        for (const QString &computer : computers)
            new QTreeWidgetItem(groupNode, {computer});
        for (int i = 0; i < groupNode->childCount(); ++i)
            groupNode->child(i)->setIcon(0, nodeIcon(2));
    }
    // Expanded so the groups show without a click.
    root()->setExpanded(true);
}
