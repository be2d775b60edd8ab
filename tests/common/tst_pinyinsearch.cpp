/*
 * Tests the pinyin-initial search used in combo boxes. GetPinyinInitial maps the first two bytes
 * of GBK-encoded text to a letter. FindPinyinMatches applies typed initials to a list of texts,
 * and IncrementalSearchKey reorders and selects combo entries for one key. TPinyinComboSearch
 * connects this to key presses in a real combo. Each layer is tested on its own with data rows,
 * and the last test drives the installed handler through the keyboard.
 */
#include "common/PinyinSearch.h"

#include "platform/GbkText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

class TestPinyinSearch : public QObject
{
    Q_OBJECT
private slots:
    void pinyinInitial_data();
    void pinyinInitial();
    void findMatches_data();
    void findMatches();
    void searchKey_data();
    void searchKey();
    void typedKeysInTheCombo();

private:
    // Collects the item texts in order, so that reordering by the search can be compared as a
    // list.
    static QStringList texts(const QComboBox &combo);
};

QStringList TestPinyinSearch::texts(const QComboBox &combo)
{
    QStringList result;
    for (int i = 0; i < combo.count(); ++i)
        result.append(combo.itemText(i));
    return result;
}

void TestPinyinSearch::pinyinInitial_data()
{
    // Each row's name states the code it probes: the first and last codes of some letter ranges, a
    // code just below the table, level-2 and ASCII input, and a single byte. The last four of
    // these give 0. Only the first two bytes are read.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char>("letter");
    QTest::newRow("B0A1 first level-1") << QByteArray("\xB0\xA1") << 'A';
    QTest::newRow("B0C4 last A") << QByteArray("\xB0\xC4") << 'A';
    QTest::newRow("B0C5 first B") << QByteArray("\xB0\xC5") << 'B';
    QTest::newRow("B0A0 below the table") << QByteArray("\xB0\xA0") << char(0);
    QTest::newRow("D1B8 last X") << QByteArray("\xD1\xB8") << 'X';
    QTest::newRow("D1B9 first Y") << QByteArray("\xD1\xB9") << 'Y';
    QTest::newRow("D7F9 last level-1") << QByteArray("\xD7\xF9") << 'Z';
    QTest::newRow("D8A1 level-2") << QByteArray("\xD8\xA1") << char(0);
    QTest::newRow("ASCII") << QByteArray("bj") << char(0);
    QTest::newRow("one byte") << QByteArray("\xB1") << char(0);
    QTest::newRow("only the first two bytes count") << QByteArray("\xB1\xB1\xBE\xA9") << 'B';
    // These rows go through GbkText::encode and check that real characters fall in the ranges that
    // the raw codes above test.
    QTest::newRow("北 through the codec") << GbkText::encode(QStringLiteral("北")) << 'B';
    QTest::newRow("选 D1A1") << GbkText::encode(QStringLiteral("选")) << 'X';
    QTest::newRow("迅 D1B8") << GbkText::encode(QStringLiteral("迅")) << 'X';
    QTest::newRow("压 D1B9") << GbkText::encode(QStringLiteral("压")) << 'Y';
}

void TestPinyinSearch::pinyinInitial()
{
    QFETCH(QByteArray, bytes);
    QFETCH(char, letter);
    QCOMPARE(GetPinyinInitial(bytes), letter);
}

void TestPinyinSearch::findMatches_data()
{
    // Matching items are joined with CR in list order. Each key is compared, ignoring case, with
    // the initial of the character at the same position, and ? accepts any character. A ? past the
    // end still matches, but a letter past the end does not, so "bj?" finds both two-character
    // "bj" items while "bjj" finds none. Positions count UTF-16 units, so "a北京" fails "bj".
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("matches");
    const QStringList cities = {"北京", "上海", "北极", "南京"};
    QTest::newRow("initials") << cities << "bj"
                              << "北京\r北极";
    QTest::newRow("upper-case keys") << cities << "SH"
                                     << "上海";
    QTest::newRow("? matches any character") << cities << "?j"
                                             << "北京\r北极\r南京";
    QTest::newRow("? past the end") << cities << "bj?"
                                    << "北京\r北极";
    QTest::newRow("letter past the end") << cities << "bjj"
                                         << "";
    QTest::newRow("nothing") << cities << "x"
                             << "";
    QTest::newRow("leading ASCII shifts the units") << QStringList({"a北京", "北京"}) << "bj"
                                                    << "北京";
    QTest::newRow("level-2 never matches a letter") << QStringList({"亍"}) << "c"
                                                    << "";
    QTest::newRow("empty keys match all") << QStringList({"北京", "x"}) << ""
                                          << "北京\rx";
}

void TestPinyinSearch::findMatches()
{
    QFETCH(QStringList, items);
    QFETCH(QString, keys);
    QFETCH(QString, matches);
    QCOMPARE(FindPinyinMatches(items, keys), matches);
}

void TestPinyinSearch::searchKey_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<bool>("swallowed");
    // typed is the search text so far; key becomes 0 when the search consumes it. A matching
    // letter moves the matches to the top in their order and selects the first. With a single
    // match, that entry is selected where it stands. A letter matching nothing clears typed and
    // the selection. "?" is added to typed and selects the first entry, yet still reaches the
    // combo; digits, Backspace and Enter change nothing.
    const QStringList cities = {"北京", "上海", "北极"};
    QTest::newRow("several matches move up")
        << cities << "" << QChar('b') << QStringList({"北京", "北极", "上海"}) << 0 << "b" << true;
    QTest::newRow("second key") << QStringList({"上海", "北极", "北京"}) << "b" << QChar('j')
                                << QStringList({"北极", "北京", "上海"}) << 0 << "bj" << true;
    QTest::newRow("one match is selected in place")
        << QStringList({"上海", "北京"}) << "" << QChar('B') << QStringList({"上海", "北京"}) << 1
        << "B" << true;
    QTest::newRow("no match starts afresh")
        << cities << "b" << QChar('x') << cities << -1 << "" << true;
    QTest::newRow("? reaches the combo")
        << QStringList({"上海", "北京", "南京"}) << "" << QChar('?')
        << QStringList({"上海", "北京", "南京"}) << 0 << "?" << false;
    QTest::newRow("digit") << cities << "b" << QChar('1') << cities << 2 << "b" << false;
    QTest::newRow("backspace") << cities << "b" << QChar(8) << cities << 2 << "b" << false;
    QTest::newRow("enter") << cities << "b" << QChar(13) << cities << 2 << "b" << false;
}

void TestPinyinSearch::searchKey()
{
    QFETCH(QStringList, items);
    QFETCH(QString, typed);
    QFETCH(QChar, key);
    QFETCH(QStringList, order);
    QFETCH(int, selected);
    QFETCH(QString, typedAfter);
    QFETCH(bool, swallowed);
    QComboBox combo;
    // Each item carries 100 plus its starting index as data, so the last loop can check that the
    // data moved with its text.
    for (int i = 0; i < items.size(); ++i)
        combo.addItem(items.at(i), 100 + i);
    // Starting at index 2 when it exists lets the rows tell a new selection from the starting one.
    combo.setCurrentIndex(2 < combo.count() ? 2 : 0);
    const QChar original = key;
    // typed and key are checked afterwards, so the call updates both in place.
    IncrementalSearchKey(&combo, typed, key);
    QCOMPARE(texts(combo), order);
    QCOMPARE(combo.currentIndex(), selected);
    QCOMPARE(typed, typedAfter);
    QCOMPARE(key, swallowed ? QChar(0) : original);
    // Moved entries keep what is kept with them.
    for (int i = 0; i < combo.count(); ++i)
        QCOMPARE(combo.itemData(i).toInt(), 100 + int(items.indexOf(combo.itemText(i))));
}

void TestPinyinSearch::typedKeysInTheCombo()
{
    QComboBox combo;
    combo.addItems({"北京", "上海", "北极"});
    auto *search = new TPinyinComboSearch(&combo);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    // The first key goes to the combo and opens its popup; later keys go to the popup's view, so
    // the handler must see both. "1" leaves typed alone, while "z" matches nothing and clears both
    // typed and the selection.
    QTest::keyClick(&combo, Qt::Key_B);
    // Typing opens the list; the next keys reach the open list.
    QTRY_VERIFY(combo.view()->isVisible());
    QTest::keyClick(combo.view(), Qt::Key_J);
    QCOMPARE(search->typed(), QStringLiteral("bj"));
    QCOMPARE(combo.currentText(), QStringLiteral("北京"));
    QCOMPARE(texts(combo), QStringList({"北京", "北极", "上海"}));
    QTest::keyClick(combo.view(), Qt::Key_1);
    QCOMPARE(search->typed(), QStringLiteral("bj"));
    QTest::keyClick(combo.view(), Qt::Key_Z);
    QCOMPARE(search->typed(), QString());
    QCOMPARE(combo.currentIndex(), -1);
}

QTEST_MAIN(TestPinyinSearch)
#include "tst_pinyinsearch.moc"
