/*
 * Builds the About dialog: a picture from the program folder, the product and version labels,
 * clickable support web and mail addresses, and a system-information button. The window title is
 * set each time the dialog is shown, from ApplicationTitle(). The button looks for an installed
 * viewer on every click and reports in a message box when none can be found or started.
 */
#include "common/AboutBox.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "common/Shell.h"

#include "platform/ProgramFolder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel *linkLabel(const QString &text, const QString &target, const QString &name, QWidget *parent)
{
    // Both the address and the shown text are HTML-escaped, so characters such as & or a quote
    // cannot break the anchor markup.
    auto *label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped()),
        parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    // Links react to the mouse only. They take no keyboard focus.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Without a web or mail program the address is shown instead.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString &link) { Shell::openAddress(QUrl(link)); });
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
    , lblProduct(new QLabel(this))
    , lblVersion(new QLabel(this))
    , m_systemInformation(new QPushButton(QStringLiteral("系统信息(&I)"), this))
{
    setObjectName(QStringLiteral("frmAbout"));
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont bold = lblProduct->font();
    bold.setBold(true);
    // The product label is drawn 1.4 times larger, so a 9-point font becomes 12.6 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    lblProduct->setFont(bold);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgPicture"));
    // When the picture file is missing the pixmap is null and the label stays empty.
    picture->setPixmap(QPixmap(ProgramFolder::file(QStringLiteral("Pictures/About.jpg"))));

    m_systemInformation->setObjectName(QStringLiteral("btnSystemInfo"));
    // Always offered: without a program the click says so.
    connect(m_systemInformation, &QPushButton::clicked, this, &TfrmAbout::showSystemInformation);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *support = new QGridLayout;
    support->addWidget(new QLabel(QStringLiteral("技术支持："), this), 0, 0);
    support->addWidget(
        linkLabel(SupportWebAddress, SupportWebAddress, QStringLiteral("lblWeb"), this), 0, 1);
    support->addWidget(linkLabel(SupportMailAddress, QStringLiteral("mailto:") + SupportMailAddress,
                                 QStringLiteral("lblMail"), this),
                       1, 1);
    support->setColumnStretch(1, 1);

    auto *text = new QVBoxLayout;
    text->addWidget(lblProduct);
    text->addWidget(lblVersion);
    text->addSpacing(16);
    text->addLayout(support);
    text->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_systemInformation);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Must come after every widget and layout has been added. The dialog is then fixed at that
    // size and cannot be resized.
    setFixedSize(sizeHint());

    DialogKeys::install(this, close);
}

QString TfrmAbout::systemInformationProgram()
{
    // Desktop programs that show what the machine reports about itself.
    return Shell::findProgram({QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
                               QStringLiteral("gnome-system-monitor")});
}

QString TfrmAbout::noSystemInformationText()
{
    return QStringLiteral("本机没有安装查看系统信息的程序（hardinfo、kinfocenter 或 "
                          "gnome-system-monitor），无法显示系统信息。");
}

void TfrmAbout::showSystemInformation()
{
    // Looked up on each click: one installed while the run goes on is found.
    const QString program = systemInformationProgram();
    // Two separate messages: one when no program is installed, and one naming the program when it
    // was found but could not be started.
    if (program.isEmpty())
        ShowInfo(noSystemInformationText());
    else if (!Shell::startProgram(program))
        ShowInfo(QStringLiteral("无法启动查看系统信息的程序“") + program + QStringLiteral("”。"));
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    // Set on every show, so the title follows ApplicationTitle() as it is at that moment.
    setWindowTitle(QStringLiteral("关于 ") + ApplicationTitle());
    QDialog::showEvent(event);
}
