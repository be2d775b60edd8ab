/*
 * Runs the Chinese calendar table generator script into a temporary folder and compares its
 * output, line by line, with the committed platform/ChineseCalendarTable.cpp.
 */
#include <QtTest>

// The committed table is the generator's output: a hand edit or a generator change whose
// table was not committed fails here.
class TestChineseCalendarTable : public QObject
{
    Q_OBJECT
private slots:
    void committedTableIsTheGeneratorsOutput();
};

void TestChineseCalendarTable::committedTableIsTheGeneratorsOutput()
{
    const QString source = TELMAR_SOURCE_DIR;
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString generated = work.filePath("ChineseCalendarTable.cpp");

    QProcess generator;
    generator.start("bash", {source + "/scripts/chinese-calendar/generate", generated});
    // Generation is given two minutes before the test gives up; on a bad exit, the script's stderr
    // becomes the failure message.
    QVERIFY(generator.waitForFinished(120000));
    QVERIFY2(generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0,
             generator.readAllStandardError().constData());

    QFile generatedFile(generated);
    QFile committedFile(source + "/platform/ChineseCalendarTable.cpp");
    QVERIFY(generatedFile.open(QIODevice::ReadOnly));
    QVERIFY(committedFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> expected = generatedFile.readAll().split('\n');
    const QList<QByteArray> committed = committedFile.readAll().split('\n');
    // Only the lines both files have are compared, so the first differing line is named with both
    // versions. The size check after the loop catches a file that is merely longer or shorter.
    for (qsizetype i = 0; i < std::min(expected.size(), committed.size()); ++i)
        QVERIFY2(committed[i] == expected[i],
                 QByteArray("line " + QByteArray::number(i + 1) + ": committed " + committed[i] +
                            ", generated " + expected[i])
                     .constData());
    QCOMPARE(committed.size(), expected.size());
}

QTEST_GUILESS_MAIN(TestChineseCalendarTable)
#include "tst_chinesecalendartable.moc"
