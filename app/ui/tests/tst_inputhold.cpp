// While an action runs on with the event loop turning, the operator can
// neither start anything nor close a window; afterwards everything works.

#include "ui/InputHold.h"

#include <QPushButton>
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
};

QTEST_MAIN(TestInputHold)
#include "tst_inputhold.moc"
