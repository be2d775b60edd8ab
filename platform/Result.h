#pragma once

#include <QString>

// The outcome of an operation that can fail, with the error text for the user.
// Never dropped unread: a caller shows the error where the user acted, or says
// in a comment why it may be ignored.
class [[nodiscard]] Result
{
public:
    static Result success() { return Result(); }
    static Result failure(const QString &error)
    {
        return Result(error.isEmpty() ? QStringLiteral("?") : error);
    }

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    Result() = default;
    explicit Result(const QString &error)
        : m_error(error)
    {}
    QString m_error;
};
