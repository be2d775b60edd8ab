/*
 * Reads the default gateway account from ShortMessageSettings. unusable is set to the reason no
 * message can go out with it, and the fields that could be read stay filled.
 */
#include "comm/ShortMessageAccount.h"

#include "comm/SmsGateway.h"

#include "platform/SecretStore.h"

#include <QSqlQuery>
#include <QVariant>

ShortMessageAccount ReadShortMessageAccount(const QSqlDatabase &db)
{
    ShortMessageAccount account;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT ISP, Login, Password_1 FROM ShortMessageSettings "
                                   "WHERE \"Default\"<>0 ORDER BY ID LIMIT 1"))) {
        account.unusable = ShortMessageAccountTexts::Unreadable;
        return account;
    }
    if (!query.next()) {
        account.unusable = ShortMessageAccountTexts::NoAccount;
        return account;
    }
    account.service = smsServiceOf(query.value(0).toInt());
    account.login = TrimBlanks(query.value(1).toString());
    QString password;
    // A password that cannot be decrypted makes the account unusable. A blank login checked below
    // then overwrites that reason with NoLogin, because the later check writes last.
    if (!SecretStore::decrypt(query.value(2).toString(), &password))
        account.unusable = ShortMessageAccountTexts::UnreadablePassword;
    account.password = TrimBlanks(password);
    if (account.login.isEmpty())
        account.unusable = ShortMessageAccountTexts::NoLogin;
    return account;
}
