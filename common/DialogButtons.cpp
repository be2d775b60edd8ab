/*
 * Creates OK and Cancel push buttons parented to the dialog and a row, led by a stretch, that
 * holds them. The row has no parent until the caller adds it to a layout. Only Cancel is wired, to
 * reject.
 */
#include "common/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

OkCancelButtons createOkCancelButtons(QDialog *dialog)
{
    OkCancelButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("确定(&O)"), dialog);
    buttons.ok->setObjectName(QStringLiteral("btnOK"));
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("取消(&C)"), dialog);
    buttons.cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}
