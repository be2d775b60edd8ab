#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

// The display format of a list column.
enum TDataType : quint8 {
    dtBoolean = 0,
    dtDate = 1,
    dtTime = 2,
    dtDateTime = 3,
    dtSize = 4,
    dtMoney = 5,
    dtString = 6
};

// One format per shown column: the caption first, then the sub items in order.
using TDataTypes = QList<TDataType>;

// The column text of a field text. A date, time or money text that cannot be read
// comes back trimmed and unchanged with *ok false, so one bad value never hides
// the rest of a list. An unknown format gives the empty text.
QString FormatByDataType(const QString &text, TDataType format, bool *ok = nullptr);
// The same for a UTF-8 text, appended to out; false where FormatByDataType gives
// *ok false.
bool AppendFormatted(QByteArray &out, QByteArrayView text, TDataType format);
// The same for a floating-point value as the fills read it, that is for the text
// ColumnValues::renderNumber() gives; a money column's amount is written without
// that text.
bool AppendFormattedNumber(QByteArray &out, double value, TDataType format);
// The UTF-8 text without the white space that QString::trimmed() removes.
QByteArrayView TrimmedUtf8(QByteArrayView text);
