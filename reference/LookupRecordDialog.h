#pragma once

#include <QDialog>
#include <QList>

#include <functional>

// A field of a lookup's record dialog: its label and the data set's field.
struct LookupRecordField
{
    const char *label;
    const char *field;
};

// One record of a lookup window in read-only fields (named "edt" and the field),
// laid out over the given number of label-field column pairs, and "关闭".
class TLookupRecordDialog : public QDialog
{
    Q_OBJECT
public:
    // value gives the record's fields by the data set's field names.
    TLookupRecordDialog(const std::function<QString(const QString &)> &value,
                        const QList<LookupRecordField> &fields, int columns,
                        QWidget *parent = nullptr);
};
