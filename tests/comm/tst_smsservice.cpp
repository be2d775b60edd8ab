/*
 * Checks that each stored integer passes through smsServiceOf and smsServiceLabel to its label.
 * Values outside 0 to 3, such as 7 or -1, must fall back to the label that 1 gives.
 */
#include "comm/SmsService.h"

#include <QTest>

class TestSmsService : public QObject
{
    Q_OBJECT
private slots:
    void storedValues_data();
    void storedValues();
};

void TestSmsService::storedValues_data()
{
    QTest::addColumn<int>("isp");
    QTest::addColumn<QString>("label");
    QTest::newRow("sina") << 0 << QStringLiteral("新浪");
    QTest::newRow("sohu") << 1 << QStringLiteral("搜狐");
    QTest::newRow("163") << 2 << QStringLiteral("网易");
    QTest::newRow("263") << 3 << QStringLiteral("263");
    QTest::newRow("unknown is sohu") << 7 << QStringLiteral("搜狐");
    QTest::newRow("negative is sohu") << -1 << QStringLiteral("搜狐");
}

void TestSmsService::storedValues()
{
    QFETCH(int, isp);
    QFETCH(QString, label);
    QCOMPARE(smsServiceLabel(smsServiceOf(isp)), label);
}

QTEST_GUILESS_MAIN(TestSmsService)
#include "tst_smsservice.moc"
