#include "platform/WindowRef.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace {

class Module : public QObject
{
public:
    explicit Module(int number = 0, QObject *parent = nullptr)
        : QObject(parent)
        , number(number)
    {}
    int number;
};

// Retires as a closed sender window does: alive, but no longer the one named.
class Sender : public QObject
{
public:
    bool isRetired() const { return retired; }
    bool retired = false;
};

} // namespace

class TestWindowRef : public QObject
{
    Q_OBJECT
private slots:
    void forgetsTheDeletedObject();
    void makesANewOneAfterTheOldOneWent();
    void retiredObjectNoLongerCounts();
};

void TestWindowRef::forgetsTheDeletedObject()
{
    TWindowRef<Module> module;
    QVERIFY(!module);
    QCOMPARE(module.get(), nullptr);

    QObject owner;
    auto *child = new Module(7, &owner);
    module = child;
    QVERIFY(module);
    QCOMPARE(module->number, 7);
    QCOMPARE(static_cast<Module *>(module), child);

    // Deleted with its parent, as the main window's children are.
    delete child;
    QVERIFY(!module);
    QCOMPARE(module.get(), nullptr);
}

void TestWindowRef::makesANewOneAfterTheOldOneWent()
{
    TWindowRef<Module> module;
    QObject owner;
    Module *first = module.getOrCreate(3, &owner);
    QCOMPARE(first->parent(), &owner);
    QCOMPARE(first->number, 3);
    QCOMPARE(module.getOrCreate(4, &owner), first);

    // Closed and deleted later, as a window with WA_DeleteOnClose is.
    QPointer<Module> gone = first;
    first->deleteLater();
    QCOMPARE(module.get(), first);
    QTRY_VERIFY(gone.isNull());
    QVERIFY(!module);

    Module *second = module.getOrCreate(5, &owner);
    QVERIFY(second);
    QCOMPARE(second->number, 5);
    QCOMPARE(module.get(), second);
}

void TestWindowRef::retiredObjectNoLongerCounts()
{
    TWindowRef<Sender> sender;
    Sender *busy = sender.getOrCreate();
    busy->retired = true;
    QVERIFY(!sender);
    QCOMPARE(sender.get(), nullptr);

    // The next batch gets a window of its own; the retired one lives on.
    Sender *next = sender.getOrCreate();
    QVERIFY(next != busy);
    QCOMPARE(sender.get(), next);
    delete busy;
    QCOMPARE(sender.get(), next);
    delete next;
    QVERIFY(!sender);
}

QTEST_GUILESS_MAIN(TestWindowRef)
#include "tst_windowref.moc"
