// The customer and contact searches and pickers on 100,000 generated customers
// with three contacts each: for every search the filter is built by the real dialog
// or picker, then the bare select of the display query with the same WHERE and
// values through Qt's driver, the list fill, and the fill with the rows shown;
// medians of the rounds. Peak memory is the process's maximum resident set. The
// query plan of the customer-name sub-select is printed first.
// Run on demand: bench_recordsearch [--rounds=N] [customers]

#include "BenchSupport.h"

#include "records/CustomerLookForList.h"
#include "records/CustomerQueries.h"
#include "records/CustomerSearch.h"
#include "records/RelatedManLookForList.h"
#include "records/RelatedManQueries.h"
#include "records/RelatedManSearch.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

#include "data/DataModule.h"

#include "platform/SqlTransaction.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// One data type per column of the customer display, eleven in all, in the order of
// customerColumns; the last two are the date-times under 创建时间 and 最后修改时间.
const TDataTypes CustomerFormats = {dtString, dtString, dtString, dtString,   dtString,  dtString,
                                    dtString, dtString, dtString, dtDateTime, dtDateTime};
// Nine types in the order of corrManColumns, with booleans under 是否个人 and 是否主联系人.
const TDataTypes CorrManFormats = {dtString,  dtString, dtBoolean,  dtString,  dtString,
                                   dtBoolean, dtString, dtDateTime, dtDateTime};

// Advances the seed by one linear congruential step, which wraps mod 2^32 through unsigned
// arithmetic, then drops the low 8 bits to choose a character. The same seed always yields the
// same character, so every run generates the same records.
QString pick(const QString &characters, unsigned *seed)
{
    *seed = *seed * 1103515245u + 12345u;
    return characters.at(int((*seed >> 8) % unsigned(characters.size())));
}

// Customer names of two to four characters and one of three endings; contacts
// with a common surname and one or two given characters.
bool generate(int customers)
{
    // Every insert below runs inside this transaction, which is committed only after both loops
    // succeed; any failure returns false before the commit.
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    const QString characters = QStringLiteral(
        "北京上海天津重庆广州深圳杭州南京武汉成都西安长沙沈阳大连青岛厦门苏州无锡宁波合肥"
        "福州济南郑州昆明贵阳南宁海口兰州银川西宁拉萨乌鲁木齐呼和浩特石家庄太原哈尔滨长春");
    const QStringList endings{QStringLiteral("有限公司"), QStringLiteral("科技有限公司"),
                              QStringLiteral("贸易公司")};
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英");
    // Earlier customers and contacts are deleted so the counts are exactly those generated. INSERT
    // OR IGNORE adds the type, area and rank that the searches and contacts use without failing if
    // they already exist.
    if (!query.exec(QStringLiteral("DELETE FROM Customer")) ||
        !query.exec(QStringLiteral("DELETE FROM CorrMan")) ||
        !query.exec(QStringLiteral(
            "INSERT OR IGNORE INTO CustomerType(ID, Name) VALUES(2, '大客户'), (3, '小客户')")) ||
        !query.exec(QStringLiteral(
            "INSERT OR IGNORE INTO Area(ID, Name) VALUES(2, '华北'), (3, '华东')")) ||
        !query.exec(QStringLiteral("INSERT OR IGNORE INTO Rank(ID, Name) VALUES(2, '经理')")) ||
        !query.prepare(QStringLiteral(
            "INSERT INTO Customer(ID, Name, Type, Trade, Area, Status, Telephone, Fax, WebURL, "
            "Address, CreatedTime, UpdatedTime) VALUES(?, ?, ?, 1, ?, '有效', ?, ?, ?, ?, "
            "'2004-05-01 10:00:00', '2004-05-01 10:00:00')")))
        return false;
    // Example: for i = 1 the seed is 2654435761, and 2654435761 % 3 = 1, so the name gets 2 + 1 =
    // 3 characters. Since 1 % 3 = 1, it ends in 科技有限公司, so every customer with i % 3 == 1 carries
    // the common fragment 科技.
    for (int i = 1; i <= customers; ++i) {
        QString name;
        unsigned seed = unsigned(i) * 2654435761u;
        for (int c = 0, n = 2 + int(seed % 3); c < n; ++c)
            name += pick(characters, &seed);
        query.addBindValue(i);
        query.addBindValue(name + endings.at(i % 3));
        // Types cycle through 1, 2, 3 with i, and areas change every three customers, so 大客户 (2)
        // and 华北 (2) each cover about a third of the rows.
        query.addBindValue(1 + i % 3);
        query.addBindValue(1 + (i / 3) % 3);
        // For i up to 99,999 the number starts with 010-600, the telephone text of the four-field
        // case; i = 100,000 gives 010-60100000.
        query.addBindValue(QStringLiteral("010-%1").arg(60000000 + i));
        query.addBindValue(QStringLiteral("010-%1").arg(70000000 + i));
        query.addBindValue(QStringLiteral("www.example%1.cn").arg(i));
        query.addBindValue(QStringLiteral("北京市海淀区中关村大街%1号").arg(i));
        if (!query.exec())
            return false;
    }
    if (!query.prepare(QStringLiteral(
            "INSERT INTO CorrMan(ID, Name, Customer, Rank, Personal, Main, Telephone, Email, "
            "CreatedTime, UpdatedTime) VALUES(?, ?, ?, ?, ?, ?, ?, ?, '2004-05-01 10:00:00', "
            "'2004-05-01 10:00:00')")))
        return false;
    // Three contacts per customer: contact i belongs to customer 1 + (i - 1) / 3, so contacts 1 to
    // 3 go to customer 1. Main is 1 only for i % 3 == 1, the first contact of each customer. Rank
    // alternates between 2 (经理) and 1.
    for (int i = 1; i <= customers * 3; ++i) {
        unsigned seed = unsigned(i) * 40503u + 7u;
        QString name = pick(surnames, &seed);
        for (int c = 0, n = 1 + int(seed % 2); c < n; ++c)
            name += pick(given, &seed);
        query.addBindValue(i);
        query.addBindValue(name);
        query.addBindValue(1 + (i - 1) / 3);
        query.addBindValue(1 + i % 2);
        query.addBindValue(0);
        query.addBindValue(i % 3 == 1 ? 1 : 0);
        query.addBindValue(QStringLiteral("010-%1").arg(80000000 + i));
        query.addBindValue(QStringLiteral("p%1@example.cn").arg(i));
        if (!query.exec())
            return false;
    }
    // ANALYZE runs after the commit so that SQLite's planner has statistics for the printed plans
    // and the timed searches.
    return transaction.commit() && query.exec(QStringLiteral("ANALYZE"));
}

// Returns an empty string when no customer has this ID or the query fails.
QString customerName(int id)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.prepare(QStringLiteral("SELECT Name FROM Customer WHERE ID=?"));
    query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

// The bare select through Qt's driver: every row stepped and every value read.
double bareSelect(const QString &sql, const QVariantList &values, int *rows)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    // The column count is read once from the record before stepping, and every row reads that many
    // values.
    const int fields = query.record().count();
    qint64 total = 0;
    *rows = 0;
    while (query.next()) {
        for (int i = 0; i < fields; ++i)
            total += query.value(i).toString().size();
        ++*rows;
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    // Keeps the reads from being optimised away.
    if (total < 0)
        std::printf("\n");
    return elapsed;
}

// Prefixes the statement with EXPLAIN QUERY PLAN and binds the same values. SQLite returns one row
// per plan step, and column 3 holds its readable detail.
void printPlan(const QString &title, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    std::printf("query plan of %s:\n  %s\n", qPrintable(title), qPrintable(sql));
    while (query.next())
        std::printf("    %s\n", qPrintable(query.value(3).toString()));
}

// One list search: the title printed on its line, the display query, the formats and column
// headings of the list, and the filter SQL with its bound values as the dialog built them.
struct Case
{
    QString title;
    QString displaySQL;
    TDataTypes formats;
    QStringList columns;
    BoundQuery filter;
};

// A list window's search: the bare select, then the fill into a shown list.
void runList(const Case &search, int rounds)
{
    QList<double> bare, fill, shown;
    int rows = 0;
    int listed = 0;
    // The merged text is what the bare select runs each round; the fill instead receives the
    // filter and the display query separately and combines them itself.
    const QString merged = MergeFilter(search.filter.sql, search.displaySQL);
    for (int i = 0; i < rounds; ++i) {
        bare << bareSelect(merged, search.filter.boundValues, &rows);
        // A new list is made every round and shown, with pending events processed, before the
        // timer starts, so the window's setup is not counted.
        TListView list;
        list.setColumns(search.columns);
        list.resize(1200, 700);
        list.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        // The fill time includes resorting the list. The shown time runs from the same start, so
        // it is the fill plus the repaint, and the printed ratio compares it with the bare select.
        const Result filled =
            FillListViewFiltered(search.filter.sql, &list, search.displaySQL, search.formats, false,
                                 search.filter.boundValues);
        if (!filled)
            qFatal("%s", qPrintable(filled.error())); // the timings would mean nothing
        ResortList(&list);
        fill << timer.nsecsElapsed() / 1e6;
        list.repaint();
        shown << timer.nsecsElapsed() / 1e6;
        // The listed count comes from the last round, while the row count comes from the last bare
        // select.
        listed = list.itemCount();
    }
    std::printf("%-44s %7d rows | bare select %7.1f ms | fill %7.1f ms | fill + shown %7.1f ms "
                "| shown / bare %4.2f | %d listed | peak RSS %ld MiB\n",
                qPrintable(search.title), rows, median(bare), median(fill), median(shown),
                median(shown) / median(bare), listed, peakMegabytes());
    std::fflush(stdout);
}

// A picker's search as "查找" runs it, with the picker on screen.
void runPicker(const QString &title, TLookForList *picker, const QString &displaySQL,
               const std::function<BoundQuery(const QString &)> &filterOf, const QString &text,
               int rounds)
{
    QList<double> bare, fill, shown;
    int rows = 0;
    // The filter is built once, only for the bare select; find() builds the picker's own filter
    // from the edit text set just below, which stays the same across rounds.
    const BoundQuery filter = filterOf(text);
    picker->show();
    picker->findChild<QComboBox *>(QStringLiteral("cbxSearchList"))->setEditText(text);
    auto *list = picker->findChild<TListView *>(QStringLiteral("lvwAll"));
    for (int i = 0; i < rounds; ++i) {
        bare << bareSelect(MergeFilter(filter.sql, displaySQL), filter.boundValues, &rows);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        // Each round's find() refills the picker's lvwAll list, which is then repainted for the
        // shown time.
        picker->find();
        fill << timer.nsecsElapsed() / 1e6;
        list->repaint();
        shown << timer.nsecsElapsed() / 1e6;
    }
    std::printf("%-44s %7d rows | bare select %7.1f ms | fill %7.1f ms | fill + shown %7.1f ms "
                "| shown / bare %4.2f | %d listed | peak RSS %ld MiB\n",
                qPrintable(title), rows, median(bare), median(fill), median(shown),
                median(shown) / median(bare), int(list->itemCount()), peakMegabytes());
    std::fflush(stdout);
    // Hiding the picker lets the next call on the same picker start again from show().
    picker->hide();
}

// The filter that the dialog builds from these fields.
BoundQuery searchFilter(TSearchDialog *dialog,
                        const QList<std::pair<const char *, QString>> &fields, bool anyOf)
{
    // Sets each named field: a line edit gets the text, and otherwise a combo box selects the item
    // with that text. If no item matches, findText gives -1, which clears the selection. A name
    // matching neither kind of widget is skipped. Then the AND or OR button is chosen, the find
    // button is clicked, and the dialog's ResultSQL is returned.
    dialog->show();
    for (const auto &[name, value] : fields) {
        if (auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(name)))
            edit->setText(value);
        else if (auto *combo = dialog->findChild<QComboBox *>(QLatin1String(name)))
            combo->setCurrentIndex(combo->findText(value));
    }
    dialog->findChild<QRadioButton *>(anyOf ? QStringLiteral("rbnOr") : QStringLiteral("rbnAnd"))
        ->setChecked(true);
    dialog->findChild<QPushButton *>(QStringLiteral("btnFind"))->click();
    return dialog->ResultSQL();
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    TestInstallation installation;
    if (!openInstallation(installation))
        return 1;
    const BenchArguments arguments(argc, argv);
    const int rounds = arguments.rounds(5);
    // Rounds default to 5 and customers to 100,000, with at least 10 customers whatever the
    // argument.
    const int customers = qMax(10, arguments.number(0, 100000));
    QElapsedTimer generating;
    generating.start();
    if (!generate(customers)) {
        std::printf("could not generate the records\n");
        return 1;
    }
    std::printf("%d customers, %d contacts generated in %.1f s; peak RSS %ld MiB\n", customers,
                customers * 3, generating.nsecsElapsed() / 1e9, peakMegabytes());

    // A fragment of one customer's name is rare; an ending shared by a third is common.
    const QString rare = customerName(customers / 2 + 7).left(3);
    const QString common = QStringLiteral("科技");

    // One dialog of each kind serves every case, so a field not named in a case keeps the value an
    // earlier case left in it.
    TfrmCustomerSearch customerSearch;
    TfrmRelatedManSearch corrManSearch;
    const QStringList customerColumns{"名称", "行业", "类型", "状态",     "区域",        "电话",
                                      "传真", "网址", "地址", "创建时间", "最后修改时间"};
    const QStringList corrManColumns{"姓名",     "客户",     "是否个人",
                                     "职务",     "工作电话", "是否主联系人",
                                     "电子邮件", "创建时间", "最后修改时间"};

    // The contact filter by customer name is built first so its plan can be printed. An empty
    // edtName leaves the customer fragment as the only condition.
    const BoundQuery byCustomerName =
        searchFilter(&corrManSearch, {{"edtName", QString()}, {"edtCustomer", rare}}, false);
    printPlan(QStringLiteral("the contact search by customer name"), byCustomerName.sql,
              byCustomerName.boundValues);
    printPlan(QStringLiteral("its display query"),
              MergeFilter(byCustomerName.sql, CorrManDisplaySQL()), byCustomerName.boundValues);
    std::printf("\n");

    const auto customerCase = [&](const QString &title,
                                  const QList<std::pair<const char *, QString>> &fields,
                                  bool anyOf) {
        return Case{title, CustomerDisplaySQL(), CustomerFormats, customerColumns,
                    searchFilter(&customerSearch, fields, anyOf)};
    };
    // Shared by the AND and OR cases, which differ only in the radio button that searchFilter
    // checks.
    const QList<std::pair<const char *, QString>> fourFields{{"edtName", common},
                                                             {"cbxType", QStringLiteral("大客户")},
                                                             {"cbxArea", QStringLiteral("华北")},
                                                             {"edtTelephone", "010-600"}};
    runList(customerCase("customer search, rare name fragment " + rare, {{"edtName", rare}}, false),
            rounds);
    runList(customerCase("customer search, common name fragment " + common, {{"edtName", common}},
                         false),
            rounds);
    runList(customerCase("customer search, name+type+area+telephone AND", fourFields, false),
            rounds);
    runList(customerCase("customer search, name+type+area+telephone OR", fourFields, true), rounds);
    // The dialog keeps only the name between searches; clear it for the contact cases.
    runList(Case{"contact search, name fragment 王", CorrManDisplaySQL(), CorrManFormats,
                 corrManColumns,
                 searchFilter(&corrManSearch, {{"edtName", QStringLiteral("王")}}, false)},
            rounds);
    runList(
        Case{"contact search, customer-name fragment " + rare, CorrManDisplaySQL(), CorrManFormats,
             corrManColumns,
             searchFilter(&corrManSearch, {{"edtName", QString()}, {"edtCustomer", rare}}, false)},
        rounds);
    runList(Case{"contact search, customer-name fragment " + common, CorrManDisplaySQL(),
                 CorrManFormats, corrManColumns,
                 searchFilter(&corrManSearch, {{"edtName", QString()}, {"edtCustomer", common}},
                              false)},
            rounds);

    TfrmCustomerLookForList customerPicker;
    TfrmRelatedManLookForList corrManPicker;
    // Each picker runs a rare and a common search in turn, with the same picker object reused for
    // both.
    runPicker("customer picker, rare fragment " + rare, &customerPicker, CustomerPickerRowSQL(),
              CustomerPickerQuery, rare, rounds);
    runPicker("customer picker, common fragment " + common, &customerPicker, CustomerPickerRowSQL(),
              CustomerPickerQuery, common, rounds);
    runPicker("contact picker, contact or customer name " + rare, &corrManPicker,
              CorrManPickerRowSQL(), CorrManPickerQuery, rare, rounds);
    runPicker("contact picker, contact or customer name 王", &corrManPicker, CorrManPickerRowSQL(),
              CorrManPickerQuery, QStringLiteral("王"), rounds);
    return 0;
}
