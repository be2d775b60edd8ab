#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

// How long a step waits for its dialog before it fails the test.
constexpr int modalStepWaitMs = 5000;

// Closes a modal dialog that a test will not answer, so that the call that opened it returns.
inline void closeModal(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        dialog->QDialog::done(QDialog::Rejected);
        return;
    }
    modal->close();
    modal->hide();
}

// Whether a test counts on its step's dialog, or watches for one that should not come.
enum class DialogComes { Surely, Maybe };

// Runs the step on the modal dialog that the next call opens, once its event loop runs. A
// dialog that surely comes and does not within seconds fails the test; one that a failing
// step leaves open is closed, so that the test goes on instead of waiting for the time-out.
inline void whenModal(std::function<void(QWidget *)> step, DialogComes comes = DialogComes::Surely)
{
    auto *poll = new QTimer(QCoreApplication::instance());
    auto waited = std::make_shared<QElapsedTimer>();
    const QByteArray testFunction = QTest::currentTestFunction();
    const QByteArray dataTag = QTest::currentDataTag();
    QObject::connect(poll, &QTimer::timeout, [=] {
        const bool sameTest =
            testFunction == QTest::currentTestFunction() && dataTag == QTest::currentDataTag();
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        if (!waited->isValid()) {
            waited->start();
            poll->setInterval(10);
        }
        if (!dialog && sameTest && waited->elapsed() < modalStepWaitMs)
            return;
        poll->stop();
        poll->deleteLater();
        if (comes == DialogComes::Maybe && (!dialog || !sameTest))
            return;
        if (!sameTest) {
            qWarning("the modal step of %s(%s) never ran", testFunction.constData(),
                     dataTag.constData());
            QTest::qFail("a modal step's dialog did not come", __FILE__, __LINE__);
            return;
        }
        if (!dialog) {
            QTest::qFail("no modal dialog came for the step", __FILE__, __LINE__);
            return;
        }
        step(dialog);
        if (dialog && dialog == QApplication::activeModalWidget() && QTest::currentTestFailed())
            closeModal(dialog);
    });
    poll->start(0);
}

// The same for a dialog of a known class: a modal widget of another class fails the test.
template <typename Dialog>
void whenModal(std::function<void(Dialog *)> step, DialogComes comes = DialogComes::Surely)
{
    whenModal(
        [step = std::move(step)](QWidget *modal) {
            auto *dialog = qobject_cast<Dialog *>(modal);
            QVERIFY2(dialog, modal->metaObject()->className());
            step(dialog);
        },
        comes);
}

// Types the text into the next input box and accepts it.
inline void answerInputBox(const QString &text)
{
    whenModal<QDialog>([text](QDialog *box) {
        auto *content = box->findChild<QLineEdit *>(QStringLiteral("edtContent"));
        QVERIFY(content);
        content->setText(text);
        box->accept();
    });
}

// A control by its object name. A missing one stops the run: every step after it would
// dereference null.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}
