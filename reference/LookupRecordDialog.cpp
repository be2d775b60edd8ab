/*
 * Shows one record as a read-only form: each listed field becomes a labelled, read-only edit that
 * is filled through the value callback and placed in the grid by its position. A close button sits
 * below, pushed to the right, and it rejects the dialog.
 */
#include "reference/LookupRecordDialog.h"

#include "reference/LookupWidgets.h"

#include "common/DialogKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TLookupRecordDialog::TLookupRecordDialog(const std::function<QString(const QString &)> &value,
                                         const QList<LookupRecordField> &fields, int columns,
                                         QWidget *parent)
    : QDialog(parent)
{
    auto *form = new QGridLayout;
    int index = 0;
    for (const LookupRecordField &field : fields) {
        const QString name = QString::fromLatin1(field.field);
        QLineEdit *edit = NewReadOnlyEdit(QStringLiteral("edt") + name);
        edit->setText(value(name));
        // Fields fill the grid row by row. With 2 columns, the fifth field (index 4) goes to row
        // 2, pair 0, which is grid columns 0 and 1.
        AddFormRow(form, index / columns, index % columns, QString::fromUtf8(field.label), edit);
        ++index;
    }
    QPushButton *close = NewButton(QStringLiteral("btnClose"), QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    DialogKeys::install(this, close);
}
