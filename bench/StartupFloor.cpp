// The floor of a start-up of Telmar's shape, for bench_startup to start beside
// Telmar: Qt and its platform, the interface font, a login dialog with the
// installation's banner picture accepted 500 ms after it shows, then a maximised
// main window with menus, a tool bar, a side list, a work area and a status bar,
// to its first paint. No data, no checks, no other windows.

#include "FirstPaintWatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

class Login : public QDialog
{
public:
    Login()
    {
        auto *banner = new QLabel;
        banner->setPixmap(QPixmap(QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/Pictures/Login.jpg")));
        auto *password = new QHBoxLayout;
        password->addWidget(new QLabel(QStringLiteral("登录口令(&P)：")));
        password->addWidget(new QLineEdit);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(new QPushButton(QStringLiteral("修改口令(&M)")));
        buttons->addStretch();
        buttons->addWidget(new QPushButton(QStringLiteral("登录(&L)")));
        buttons->addWidget(new QPushButton(QStringLiteral("取消(&C)")));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(banner);
        layout->addLayout(password);
        layout->addWidget(new QCheckBox(QStringLiteral("下次启动时使用这个口令自动登录")));
        layout->addLayout(buttons);
        m_autologin.setSingleShot(true);
        connect(&m_autologin, &QTimer::timeout, this, &QDialog::accept);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        m_autologin.start(500);
    }

private:
    QTimer m_autologin;
};

void buildMainWindow(QMainWindow &window)
{
    window.setWindowState(Qt::WindowMaximized);
    for (const char *title :
         {"文件(&F)", "客户(&C)", "活动(&A)", "通讯(&M)", "工具(&T)", "帮助(&H)"}) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        for (int item = 0; item < 12; ++item)
            menu->addAction(QStringLiteral("命令%1").arg(item));
    }
    QToolBar *tools = window.addToolBar(QStringLiteral("工具"));
    for (int button = 0; button < 14; ++button)
        tools->addAction(window.style()->standardIcon(QStyle::StandardPixmap(button)),
                         QStringLiteral("按钮%1").arg(button));
    auto *side = new QTreeWidget;
    for (int item = 0; item < 20; ++item)
        new QTreeWidgetItem(side, {QStringLiteral("项目%1").arg(item)});
    auto *work = new QMdiArea;
    work->setBackground(QColor(0x8c9bab));
    auto *splitter = new QSplitter;
    splitter->addWidget(side);
    splitter->addWidget(work);
    window.setCentralWidget(splitter);
    window.statusBar()->showMessage(QStringLiteral("就绪"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaintOfMainWindow)

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);
    {
        Login login;
        if (login.exec() != QDialog::Accepted)
            return 1;
    }
    QMainWindow window;
    buildMainWindow(window);
    window.show();
    return QApplication::exec();
}
