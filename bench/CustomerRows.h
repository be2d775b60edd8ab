#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

// Generated customers for the exchange benchmarks: each row holds the 17 values
// in the export's field order (名称, 助记码, 类型, 行业, 区域, 描述, 状态, 电话,
// 传真, 网址, 省份, 城市, 地址, 邮政编码, 开户银行, 账号, 税号), with 50 distinct
// types, trades and areas, a few provinces and cities, and some empty values.
QList<QStringList> GenerateCustomerRows(int count = 100000);

// Inserts the rows into Customer with their lookup rows (names made once), in one
// transaction; false on a database error.
bool InsertCustomerRows(const QSqlDatabase &db, const QList<QStringList> &rows);
