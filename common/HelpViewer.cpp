/*
 * Shows HTML help pages in a separate window whose toolbar drives the browser's back, forward and
 * home navigation. showPage reuses an owner's viewer or makes one, then openPage loads the page
 * with the folder's help.css and resets the history. The window title follows each page change,
 * and ShowHelpContents first checks that the help file exists.
 */
#include "common/HelpViewer.h"

#include "common/MessageBox.h"
#include "common/ProductInfo.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Names the action after name plus "Action" and its tool button after name itself, so each can be
// found by object name.
QAction *addBrowserAction(QToolBar *bar, const QString &name, QStyle::StandardPixmap icon,
                          const QString &caption, const QKeySequence &keys)
{
    QAction *action = bar->addAction(bar->style()->standardIcon(icon), caption);
    action->setObjectName(name + QStringLiteral("Action"));
    action->setShortcut(keys);
    bar->widgetForAction(action)->setObjectName(name);
    return action;
}

} // namespace

// Qt::Window keeps the viewer a top-level window even when it has an owner as parent.
THelpViewer::THelpViewer(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmHelp"));
    m_browser->setObjectName(QStringLiteral("brwHelp"));
    m_browser->setOpenExternalLinks(true);
    m_browser->document()->setDocumentMargin(12);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrHelp"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = addBrowserAction(bar, QStringLiteral("tbnBack"), QStyle::SP_ArrowBack,
                              QStringLiteral("后退"), QKeySequence::Back);
    m_forward = addBrowserAction(bar, QStringLiteral("tbnForward"), QStyle::SP_ArrowForward,
                                 QStringLiteral("前进"), QKeySequence::Forward);
    m_home = addBrowserAction(bar, QStringLiteral("tbnHome"), QStyle::SP_DirHomeIcon,
                              QStringLiteral("目录"), QKeySequence(Qt::ALT | Qt::Key_Home));
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals then keep
    // them in step with its history.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_home, &QAction::triggered, m_browser, &QTextBrowser::home);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &THelpViewer::updateTitle);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);
    resize(760, 600);
    // Sets the bare title before any page is loaded, since documentTitle() is then empty.
    updateTitle();
}

THelpViewer *THelpViewer::showPage(const QString &file, QWidget *owner)
{
    // Only a direct child of owner is looked for, so repeated calls for one owner reuse its
    // window; without an owner each call makes a new parentless window.
    auto *viewer =
        owner ? owner->findChild<THelpViewer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!viewer)
        viewer = new THelpViewer(owner);
    viewer->openPage(file);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

void THelpViewer::openPage(const QString &file)
{
    // The pages' one style sheet lies beside them; the browser reads no linked sheet itself.
    QFile styles(QFileInfo(file).dir().filePath(QStringLiteral("help.css")));
    // When help.css is missing, a reused viewer keeps the style sheet it read before.
    if (styles.open(QIODevice::ReadOnly))
        m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(styles.readAll()));
    // The history starts afresh at this page, which is where "目录" leads.
    m_browser->setSource(QUrl::fromLocalFile(file));
    m_browser->clearHistory();
}

void THelpViewer::updateTitle()
{
    const QString page = m_browser->documentTitle();
    setWindowTitle(page.isEmpty() ? QStringLiteral("帮助") : QStringLiteral("帮助 - ") + page);
}

void ShowHelpContents(QWidget *owner)
{
    const QFileInfo help(HelpFile());
    // isFile() is false both for a missing path and for a directory.
    if (!help.isFile()) {
        ShowInfo(QStringLiteral("找不到帮助文件“") +
                 QDir::toNativeSeparators(help.absoluteFilePath()) +
                 QStringLiteral("”，请检查本软件的安装后重试......"));
        return;
    }
    THelpViewer::showPage(help.absoluteFilePath(), owner);
}
