#include "MainCommands.h"

#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QObject>

namespace MainCommands {

namespace {
QHash<MainCommand, Handler> &handlers()
{
    static QHash<MainCommand, Handler> table;
    return table;
}
} // namespace

void setHandler(MainCommand command, Handler handler)
{
    if (handler)
        handlers().insert(command, std::move(handler));
    else
        handlers().remove(command);
}

bool hasHandler(MainCommand command)
{
    return handlers().contains(command);
}

bool run(MainCommand command, int argument)
{
    // A copy, so that a handler may replace itself while it runs.
    const Handler handler = handlers().value(command);
    if (!handler)
        return false;
    handler(argument);
    return true;
}

void clearHandlers()
{
    handlers().clear();
}

} // namespace MainCommands

namespace ChildDispatch {

namespace {
struct Entry
{
    const char *windowName;
    const char *method;
};

constexpr Entry saveTable[] = {
    {"frmCustomerProperty", "SaveCustomerAndLocate"},
    {"frmRelatedManProperty", "SaveCorrManAndLocate"},
    {"frmProjectProperty", "SaveProjectAndLocate"},
    {"frmContractProperty", "SaveContractAndLocate"},
};

constexpr Entry refreshTable[] = {
    {"frmAction", "RefreshView"},
    {"frmCustomer", "RefreshView"},
    {"frmRelatedMan", "RefreshView"},
    {"frmProject", "RefreshView"},
    {"frmContract", "RefreshView"},
    {"frmMyCalendar", "RefreshView"},
    {"frmCustomerProperty", "ReloadCustomer"},
    {"frmRelatedManProperty", "ReloadCorrMan"},
    {"frmProjectProperty", "ReloadProject"},
    {"frmContractProperty", "ReloadContract"},
};

template <std::size_t N> QByteArray lookUp(const Entry (&table)[N], const QString &windowName)
{
    for (const Entry &entry : table) {
        if (windowName == QLatin1String(entry.windowName))
            return QByteArray(entry.method);
    }
    return {};
}

bool invoke(QObject *child, const QByteArray &method)
{
    if (!child || method.isEmpty())
        return false;
    return QMetaObject::invokeMethod(child, method.constData(), Qt::DirectConnection);
}
} // namespace

QByteArray saveMethod(const QString &windowName)
{
    return lookUp(saveTable, windowName);
}

QByteArray refreshMethod(const QString &windowName)
{
    return lookUp(refreshTable, windowName);
}

bool save(QObject *child)
{
    return child && invoke(child, saveMethod(child->objectName()));
}

bool refresh(QObject *child)
{
    return child && invoke(child, refreshMethod(child->objectName()));
}

} // namespace ChildDispatch
