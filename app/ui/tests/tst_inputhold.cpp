// While an action runs on with the event loop turning, the operator can
// neither start anything nor close a window; afterwards everything works.

#include "ui/InputHold.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace kelvora;

class TestInputHold : public QObject
{
    Q_OBJECT

private slots:
    void holdsInputAndClosing()
    {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("导出"), &window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        std::optional<InputHold> hold(std::in_place);
        QTest::mouseClick(button, Qt::LeftButton);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(!window.close());
        QCOMPARE(clicks, 0);
        QVERIFY(window.isVisible());

        hold.reset();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QVERIFY(window.close());
    }

    // The control left open (a "取消") still takes clicks; the rest is held.
    void leavesOneControlOpen()
    {
        QWidget window;
        auto* start = new QPushButton(QStringLiteral("导出"), &window);
        auto* cancel = new QPushButton(QStringLiteral("取消"), &window);
        cancel->move(0, 40);
        int starts = 0;
        int cancels = 0;
        connect(start, &QPushButton::clicked, this, [&] { ++starts; });
        connect(cancel, &QPushButton::clicked, this, [&] { ++cancels; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const InputHold hold(cancel);
        QTest::mouseClick(start, Qt::LeftButton);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(starts, 0);
        QCOMPARE(cancels, 1);
        QVERIFY(!window.close());

        // A question the held action puts up can be answered.
        QDialog question(&window);
        auto* yes = new QPushButton(QStringLiteral("是"), &question);
        connect(yes, &QPushButton::clicked, &question, &QDialog::accept);
        QTimer::singleShot(0, &question, [&] {
            QTest::mouseClick(start, Qt::LeftButton);
            QTest::mouseClick(yes, Qt::LeftButton);
        });
        QCOMPARE(question.exec(), int(QDialog::Accepted));
        QCOMPARE(starts, 0);
    }
};

QTEST_MAIN(TestInputHold)
#include "tst_inputhold.moc"
