#pragma once

#include <QString>

// Why a record's checks refuse its save, and the control the refusal is about.
template <typename Field> struct TFormRefusal
{
    Field field;
    QString text; // empty for a refusal without a word

    friend bool operator==(const TFormRefusal &, const TFormRefusal &) = default;
};
