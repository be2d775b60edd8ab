#include "PromptWindow.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmPrompt::TfrmPrompt(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
    , lblCaption(new QLabel(QStringLiteral("正在加载请求数据，请稍后  ......"), this))
    , lblSubCaption(new QLabel(this))
{
    setObjectName(QStringLiteral("frmPrompt"));
    setWindowTitle(QStringLiteral("请稍后....."));
    setFixedSize(429, 80);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblSubCaption->setObjectName(QStringLiteral("lblSubCaption"));
    lblSubCaption->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(lblSubCaption);
}
