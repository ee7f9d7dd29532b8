#include <QtTest>

#include "ui/ModeOption.h"

#include <QSignalSpy>

#include <memory>

using namespace kelvora;

namespace {

using ChosenOn = ModeOption::ChosenOn;

QList<int> codes(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& call : spy)
        out << call.at(0).toInt();
    return out;
}

} // namespace

Q_DECLARE_METATYPE(ModeOption::ChosenOn)

// Options one above the other, as the console and the data-source tab have them.
class TestModeOption : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> group;
    ModeOption* first = nullptr;
    ModeOption* second = nullptr;
    ModeOption* third = nullptr;

    void build(ChosenOn when)
    {
        group = std::make_unique<QWidget>();
        ModeOption** options[] = {&first, &second, &third};
        for (int i = 0; i < 3; ++i) {
            auto* o = new ModeOption(QStringLiteral("option %1").arg(i), when, group.get());
            o->setAutoExclusive(false);
            o->setGeometry(0, 20 * i, 100, 20);
            *options[i] = o;
        }
        group->show();
        group->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(group.get()));
    }

private slots:
    void cleanup() { group.reset(); }

    // Which button chose, and whether on the press or on the release over
    // the option; the option never checks itself.
    void mouse_data()
    {
        QTest::addColumn<ChosenOn>("when");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releasedAt");
        QTest::addColumn<QList<int>>("onPress");
        QTest::addColumn<QList<int>>("onRelease");
        const QPoint inside(10, 10), outside(10, 40);
        QTest::addRow("release, left")
            << ChosenOn::Release << Qt::LeftButton << inside << QList<int>{} << QList<int>{1};
        QTest::addRow("release, right")
            << ChosenOn::Release << Qt::RightButton << inside << QList<int>{} << QList<int>{2};
        QTest::addRow("release, middle")
            << ChosenOn::Release << Qt::MiddleButton << inside << QList<int>{} << QList<int>{4};
        QTest::addRow("release, let go elsewhere")
            << ChosenOn::Release << Qt::LeftButton << outside << QList<int>{} << QList<int>{};
        QTest::addRow("press, left")
            << ChosenOn::Press << Qt::LeftButton << inside << QList<int>{1} << QList<int>{1};
        QTest::addRow("press, right")
            << ChosenOn::Press << Qt::RightButton << outside << QList<int>{2} << QList<int>{2};
    }
    void mouse()
    {
        QFETCH(ChosenOn, when);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releasedAt);
        QFETCH(QList<int>, onPress);
        QFETCH(QList<int>, onRelease);
        build(when);
        QSignalSpy spy(first, &ModeOption::chosen);
        QTest::mousePress(first, button, {}, QPoint(10, 10));
        QCOMPARE(codes(spy), onPress);
        QVERIFY(first->hasFocus());
        QTest::mouseRelease(first, button, {}, releasedAt);
        QCOMPARE(codes(spy), onRelease);
        QVERIFY(!first->isChecked());
    }

    // Space and Enter choose as the left button, once per key however long
    // it is held; arrows only move the focus, Up and Left back.
    void keys_data()
    {
        QTest::addColumn<ChosenOn>("when");
        QTest::addRow("chosen on release") << ChosenOn::Release;
        QTest::addRow("chosen on press") << ChosenOn::Press;
    }
    void keys()
    {
        QFETCH(ChosenOn, when);
        build(when);
        QSignalSpy spy(first, &ModeOption::chosen);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Space);
        QTest::keyClick(first, Qt::Key_Return);
        QTest::keyClick(first, Qt::Key_Enter);
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(first, &held);
        QCOMPARE(codes(spy), (QList<int>{1, 1, 1}));
        QVERIFY(!first->isChecked());

        QTest::keyClick(first, Qt::Key_Down);
        QVERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Up);
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Right);
        QVERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Left);
        QVERIFY(first->hasFocus());
        QCOMPARE(spy.size(), 3);
        QVERIFY(!first->isChecked() && !second->isChecked() && !third->isChecked());
    }
};

QTEST_MAIN(TestModeOption)
#include "tst_modeoption.moc"
