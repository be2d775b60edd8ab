#pragma once

#include <QString>
#include <QVariantList>

// A statement, or a fragment of one, with the values bound to its placeholders,
// in order. Typed values travel here and never inside the text.
struct BoundQuery
{
    QString sql;
    QVariantList boundValues;

    bool isEmpty() const { return sql.isEmpty(); }
};
