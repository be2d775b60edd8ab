/*
 * Tests that AddMenuRows turns lists of row descriptions into menu bars, pop-up menus and tool
 * bars under one owner widget. MenuSubmenu opens a nested menu and MenuEnd closes the latest one.
 * Later calls can reuse entries by object name through MenuShared, ToolBarButton and
 * ToolBarDropDown. Each test builds on a stack QWidget owner, so findChild can locate every
 * created menu, action and button, and all of them go away with the owner.
 */
#include "common/MenuTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Menus, pop-ups and tool bars built from rows, sharing their entries by name.
class TestMenuTable : public QObject
{
    Q_OBJECT
private slots:
    void rowsMakeNamedEntries();
    void sharedRowsPlaceOneEntry();
    void hints_data();
    void hints();
    void buttonRunsItsEntryUnderItsOwnCaption();
    void dropDownShowsItsMenu();
};

void TestMenuTable::rowsMakeNamedEntries()
{
    QWidget owner;
    auto *bar = new QMenuBar(&owner);
    int ran = 0;
    bool shown = false;
    const QIcon icon = owner.style()->standardIcon(QStyle::SP_FileIcon);
    AddMenuRows(bar,
                {MenuSubmenu("mnuFile", "文件(&F)"), MenuSubmenu("mnuNew", "新建(&N)", "", icon),
                 MenuItem("actNew", "模板(&T)...", "", OwnCommand([&] { ++ran; })), MenuEnd(),
                 MenuSeparator(),
                 MenuItem("actOpen", "打开(&O)", "", OwnCommand([&] { ran += 10; }),
                          QKeySequence(Qt::CTRL | Qt::Key_O), icon),
                 MenuEnd(), MenuSubmenu("mnuView", "查看(&V)"),
                 MenuToggle("actBar", "工具栏(&T)", "", [&](bool on) { shown = on; }), MenuEnd()},
                &owner);

    // Each MenuEnd closes the most recent open MenuSubmenu, so the bar gets two menus, File and
    // View. File holds three actions: the mnuNew submenu action, a separator and actOpen.
    QCOMPARE(bar->actions().size(), 2);
    auto *file = owner.findChild<QMenu *>("mnuFile");
    auto *submenu = owner.findChild<QMenu *>("mnuNew");
    QVERIFY(file && submenu);
    QCOMPARE(bar->actions().at(0), file->menuAction());
    QCOMPARE(file->actions().size(), 3);
    // The action that shows a submenu in its parent is named after the menu with "Item" appended.
    QCOMPARE(file->actions().at(0), owner.findChild<QAction *>("mnuNewItem"));
    QCOMPARE(file->actions().at(0)->menu(), submenu);
    QVERIFY(!submenu->icon().isNull());
    QVERIFY(file->actions().at(1)->isSeparator());
    QAction *open = file->actions().at(2);
    QCOMPARE(open->objectName(), QString("actOpen"));
    QCOMPARE(open->text(), QString("打开(&O)"));
    QCOMPARE(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(!open->icon().isNull());
    QCOMPARE(submenu->actions().size(), 1);
    submenu->actions().at(0)->trigger();
    open->trigger();
    // The template entry adds 1 and the open entry adds 10, so 11 shows that each trigger ran its
    // own command exactly once.
    QCOMPARE(ran, 11);

    QAction *toggle = owner.findChild<QAction *>("actBar");
    // The toggle starts checked. Each trigger flips it and passes the new state to the callback:
    // first false, then true.
    QVERIFY(toggle->isCheckable() && toggle->isChecked());
    toggle->trigger();
    QVERIFY(!toggle->isChecked() && !shown);
    toggle->trigger();
    QVERIFY(shown);
}

void TestMenuTable::sharedRowsPlaceOneEntry()
{
    QWidget owner;
    auto *bar = new QMenuBar(&owner);
    auto *popUp = new QMenu(&owner);
    auto *tools = new QToolBar(&owner);
    int ran = 0;
    AddMenuRows(bar,
                {MenuSubmenu("mnuFile", "文件(&F)"), MenuSubmenu("mnuNew", "新建(&N)"), MenuEnd(),
                 MenuItem("actOpen", "打开(&O)", "", OwnCommand([&] { ++ran; })), MenuEnd()},
                &owner);
    // MenuShared finds entries made by the earlier call under the same owner and inserts the same
    // objects rather than creating new ones.
    AddMenuRows(popUp, {MenuShared("mnuNewItem"), MenuSeparator(), MenuShared("actOpen")}, &owner);
    AddMenuRows(tools, {MenuShared("actOpen")}, &owner);

    QAction *open = owner.findChild<QAction *>("actOpen");
    // Only one actOpen exists even though it now appears in three containers.
    QCOMPARE(owner.findChildren<QAction *>("actOpen").size(), 1);
    QCOMPARE(popUp->actions().size(), 3);
    QCOMPARE(popUp->actions().at(0)->menu(), owner.findChild<QMenu *>("mnuNew"));
    QCOMPARE(popUp->actions().at(2), open);
    QCOMPARE(tools->actions(), QList<QAction *>{open});
    open->setEnabled(false);
    // The tool bar's widget follows the shared action's enabled state.
    QVERIFY(!tools->widgetForAction(open)->isEnabled());
    open->setEnabled(true);
    QTest::mouseClick(tools->widgetForAction(open), Qt::LeftButton);
    QCOMPARE(ran, 1);

    // An unknown name only logs this warning and adds nothing, so the pop-up keeps its three
    // actions.
    QTest::ignoreMessage(QtWarningMsg, "MenuTable: no entry named actMissing");
    AddMenuRows(popUp, {MenuShared("actMissing")}, &owner);
    QCOMPARE(popUp->actions().size(), 3);
}

void TestMenuTable::hints_data()
{
    // Text before "|" becomes the tooltip and text after it the status-bar text. A hint without
    // "|" goes wholly to the status bar.
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("toolTip"); // "" the entry's own, from its caption
    QTest::addColumn<QString>("statusTip");
    QTest::newRow("status-bar text alone") << "显示或隐藏工具栏"
                                           << ""
                                           << "显示或隐藏工具栏";
    QTest::newRow("tip and status-bar text") << "查找客户|查询符合查询条件的客户"
                                             << "查找客户"
                                             << "查询符合查询条件的客户";
    QTest::newRow("tip alone") << "查找|"
                               << "查找"
                               << "";
    QTest::newRow("none") << ""
                          << ""
                          << "";
}

void TestMenuTable::hints()
{
    QFETCH(QString, hint);
    QFETCH(QString, toolTip);
    QFETCH(QString, statusTip);
    QWidget owner;
    auto *menu = new QMenu(&owner);
    auto *tools = new QToolBar(&owner);
    // The byte array keeps the UTF-8 data alive while AddMenuRows reads the raw const char* hints.
    const QByteArray text = hint.toUtf8();
    AddMenuRows(menu,
                {MenuItem("actItem", "工具栏(&T)", text.constData(), OwnCommand({})),
                 MenuSubmenu("mnuSub", "新建(&N)", text.constData()), MenuEnd()},
                &owner);
    // The button reuses actItem and carries the same hint, so both must end up with identical
    // tips.
    AddMenuRows(tools, {ToolBarButton("tbtItem", "工具", "actItem", text.constData())}, &owner);
    // With no tooltip part, the entry keeps Qt's default tooltip built from its caption without
    // the mnemonic ampersand, so "工具栏(&T)" becomes "工具栏(T)".
    const QString ownTip = toolTip.isEmpty() ? QString("工具栏(T)") : toolTip;
    QAction *item = owner.findChild<QAction *>("actItem");
    QCOMPARE(item->toolTip(), ownTip);
    QCOMPARE(item->statusTip(), statusTip);
    QCOMPARE(owner.findChild<QAction *>("mnuSubItem")->statusTip(), statusTip);
    auto *button = owner.findChild<QToolButton *>("tbtItem");
    QCOMPARE(button->toolTip(), ownTip);
    QCOMPARE(button->statusTip(), statusTip);
    // The entry's change gives the button the entry's hints, then its own again.
    item->setEnabled(false);
    QCOMPARE(button->toolTip(), ownTip);
    QCOMPARE(button->statusTip(), statusTip);
}

void TestMenuTable::buttonRunsItsEntryUnderItsOwnCaption()
{
    QWidget owner;
    auto *tools = new QToolBar(&owner);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    int ran = 0;
    auto *add = new QAction("增加联系人", &owner);
    add->setObjectName("acnAdd");
    add->setIcon(owner.style()->standardIcon(QStyle::SP_FileIcon));
    // SetMenuCommand attaches a command to an action that AddMenuRows did not create, and
    // ToolBarButton then finds it by the name "acnAdd".
    SetMenuCommand(add, OwnCommand([&] { ++ran; }));
    AddMenuRows(tools,
                {ToolBarButton("tbnAdd", "增加", "acnAdd"), MenuSeparator(),
                 ToolBarButton("tbtHelp", "帮助", "")},
                &owner);

    QCOMPARE(tools->actions().size(), 3);
    QVERIFY(tools->actions().at(1)->isSeparator());
    auto *button = owner.findChild<QToolButton *>("tbnAdd");
    QCOMPARE(button->parent(), tools);
    QCOMPARE(button->defaultAction(), add);
    // The button shows its own caption, while its tooltip and icon come from the action.
    QCOMPARE(button->text(), QString("增加"));
    QCOMPARE(button->toolTip(), QString("增加联系人"));
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    add->setEnabled(false);
    QVERIFY(!button->isEnabled());
    // Disabling the action updates the button's state but must not replace its caption with the
    // action's text.
    QCOMPARE(button->text(), QString("增加"));
    add->setEnabled(true);
    add->setText("增加客户");
    QVERIFY(button->isEnabled());
    // Even after the action's text changes, the button keeps "增加".
    QCOMPARE(button->text(), QString("增加"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(ran, 1);

    // An empty entry name gives a plain button with neither a default action nor a menu.
    auto *help = owner.findChild<QToolButton *>("tbtHelp");
    QCOMPARE(help->text(), QString("帮助"));
    QVERIFY(!help->defaultAction() && !help->menu());
}

void TestMenuTable::dropDownShowsItsMenu()
{
    QWidget owner;
    auto *menu = new QMenu("指定大小(&P)", &owner);
    menu->setObjectName("mnuZoom");
    auto *tools = new QToolBar(&owner);
    AddMenuRows(tools,
                {ToolBarDropDown("tbnZoom", "指定大小", "mnuZoom", "大小|选择预览的大小",
                                 owner.style()->standardIcon(QStyle::SP_FileIcon))},
                &owner);
    auto *button = owner.findChild<QToolButton *>("tbnZoom");
    // ToolBarDropDown finds mnuZoom by name and uses instant pop-up mode, so a click opens the
    // menu directly.
    QCOMPARE(button->menu(), menu);
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(button->text(), QString("指定大小"));
    // The "大小|选择预览的大小" hint splits at "|" into the tooltip and the status-bar text.
    QCOMPARE(button->toolTip(), QString("大小"));
    QCOMPARE(button->statusTip(), QString("选择预览的大小"));
    QVERIFY(!button->icon().isNull());
}

// QTEST_MAIN creates the application object the widgets need. The moc include supplies the
// meta-object for the Q_OBJECT test class defined in this file.
QTEST_MAIN(TestMenuTable)
#include "tst_menutable.moc"
