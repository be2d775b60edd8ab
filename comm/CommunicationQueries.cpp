#include "comm/CommunicationQueries.h"

#include "platform/SecretStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QString RecipientCorrManSQL()
{
    return QStringLiteral(
        "SELECT CorrMan.Name, CorrMan.Email, CorrMan.MobileTelephone, CorrMan.Fax, Customer.Name, "
        "'1' FROM Customer RIGHT JOIN (Department RIGHT JOIN CorrMan ON "
        "Department.ID=CorrMan.Department) ON CorrMan.Customer=Customer.ID WHERE (CorrMan.ID=:ID)");
}

QString RecipientCustomerSQL()
{
    return QStringLiteral("SELECT '', '', '', Customer.Fax, Customer.Name, '0' FROM Customer "
                          "WHERE (Customer.ID=:ID)");
}

QString TemplateIDSQL()
{
    return QStringLiteral("SELECT ID FROM Vastrel");
}

QString TemplateRowSQL()
{
    return QStringLiteral("SELECT Name, Remark, Path, ID FROM Vastrel");
}

Result ReadEmailSenderAccount(const QSqlDatabase &db, EmailSenderAccount *account)
{
    if (!db.isOpen())
        return Result::failure(QStringLiteral("数据库没有打开，无法读取电子邮件帐号。"));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT SMTPServerName, SMTPServerUser, SMTPServerPassword, "
                                   "UserEmail, UserName, Port FROM EmailAddress ORDER BY ID")))
        return Result::failure(QStringLiteral("无法读取电子邮件帐号：") + query.lastError().text());
    if (!query.next())
        return Result::success();
    account->serverName = query.value(0).toString();
    account->login = query.value(1).toString();
    if (!SecretStore::decrypt(query.value(2).toString(), &account->password))
        account->password.clear();
    account->userEmail = query.value(3).toString();
    account->userName = query.value(4).toString();
    account->port = query.value(5).toInt();
    return Result::success();
}
