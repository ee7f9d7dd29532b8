#include <QtTest>

#include "capture/KeptIntents.h"
#include "capture/ScannerBursts.h"
#include "testsupport/WedgeScanner.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace kelvora;

namespace {

using Kind = KeptIntents::Intent::Kind;

// What is left to carry out, as "code S1", "move 0", "capture".
QStringList drained(KeptIntents& kept)
{
    QStringList out;
    while (const std::optional<KeptIntents::Intent> i = kept.take()) {
        switch (i->kind) {
        case Kind::Code:
            out << QStringLiteral("code ") + i->code;
            break;
        case Kind::Move:
            out << QStringLiteral("move %1").arg(int(i->direction));
            break;
        case Kind::Capture:
            out << QStringLiteral("capture");
            break;
        }
    }
    return out;
}

void type(QWidget* to, const QString& keys, quint64& at, int apartMs)
{
    at = test::typeAsDevice(to, keys, at, apartMs);
}

} // namespace

class TestIntents : public QObject
{
    Q_OBJECT

private slots:
    // Keys and codes kept while the window is busy come out in order; a
    // second capture key for the pupil already being captured is refused,
    // one after a code or a move is kept, and a failed capture leaves its
    // pupil free for another try.
    void keptInOrderOnePerPupil()
    {
        KeptIntents kept;
        kept.captureStarted();
        QVERIFY(!kept.keepCapture()); // the same pupil, pressed twice
        kept.keepCode(QStringLiteral("S2"), false);
        QVERIFY(kept.keepCapture());
        QVERIFY(!kept.keepCapture());
        kept.keepMove(MoveDirection::Next);
        QVERIFY(kept.keepCapture());
        QCOMPARE(drained(kept), (QStringList{"code S2", "capture", "move 0", "capture"}));

        kept.captureEnded(true);
        QVERIFY(!kept.keepCapture()); // the stored photo still on show
        kept.pupilChanged();
        QVERIFY(kept.keepCapture());
        QCOMPARE(drained(kept), QStringList{"capture"});

        kept.captureStarted();
        kept.captureEnded(false); // refused by the check, or No to the question
        QVERIFY(kept.keepCapture());
        QCOMPARE(drained(kept), QStringList{"capture"});
    }

    // A code whose record is not found takes the captures kept right after
    // it along; a camera reading its card again adds nothing.
    void aLostCodeTakesItsCaptures()
    {
        KeptIntents kept;
        kept.keepCode(QStringLiteral("S9"), false);
        QVERIFY(kept.keepCapture());
        kept.keepCode(QStringLiteral("S3"), true);
        kept.keepCode(QStringLiteral("S3"), true);
        QVERIFY(kept.keepCapture());
        QCOMPARE(kept.take()->code, QStringLiteral("S9"));
        QCOMPARE(kept.dropCapturesOfLostCode(), 1);
        QCOMPARE(drained(kept), (QStringList{"code S3", "capture"}));
    }

    void bursts_data()
    {
        QTest::addColumn<QString>("keys");    // '\r' is Return
        QTest::addColumn<QList<int>>("at");   // when each key came
        QTest::addColumn<QStringList>("out"); // bursts, "<Return>" for the operator's own
        QTest::newRow("scanner") << "S12\r" << QList<int>{0, 4, 8, 12} << QStringList{"S12"};
        QTest::newRow("the operator's Return") << "\r" << QList<int>{0} << QStringList{"<Return>"};
        QTest::newRow("typed by hand")
            << "12\r" << QList<int>{0, 180, 400} << QStringList{"<Return>"};
        QTest::newRow("a pause before Return")
            << "S12\r" << QList<int>{0, 4, 8, 300} << QStringList{"<Return>"};
        QTest::newRow("two scans")
            << "A1\rB2\r" << QList<int>{0, 3, 6, 900, 903, 906} << QStringList{"A1", "B2"};
        QTest::newRow("a stray key, then a scan")
            << "xS5\r" << QList<int>{0, 500, 504, 508} << QStringList{"S5"};
    }
    void bursts()
    {
        QFETCH(QString, keys);
        QFETCH(QList<int>, at);
        QFETCH(QStringList, out);
        BurstReader reader;
        QStringList seen;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (keys[i] == QLatin1Char('\r')) {
                const std::optional<QString> burst = reader.returnPressed(at[i]);
                seen << burst.value_or(QStringLiteral("<Return>"));
            } else {
                reader.character(QString(keys[i]), at[i]);
            }
        }
        QCOMPARE(seen, out);
    }

    // A question is open: the scanner's burst does not answer it, its code
    // comes out whole; the operator's Return then answers with the default,
    // No. A burst begun in a line edit before the question came up is taken
    // back from it.
    void aScannerNeverAnswersAQuestion()
    {
        QStringList scanned;
        bool open = false;
        const ScannerBursts bursts([&](const QString& code) { scanned << code; },
                                   [&] { return open; });
        QLineEdit edit;
        edit.show();
        quint64 at = 1000000;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
            type(focus, QStringLiteral("S1\r"), at, 4);
            QTest::qWait(50);
            QVERIFY(box->isVisible());
            at += 500;
            type(focus, QStringLiteral("\r"), at, 0); // the operator
        });
        open = true;
        {
            QMessageBox box(QMessageBox::Question, QStringLiteral("系统信息"),
                            QStringLiteral("照片可能不符合要求：人脸过大。仍然保存吗？"),
                            QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            answer = QMessageBox::StandardButton(box.exec());
        }
        open = false;
        QCOMPARE(scanned, QStringList{"S1"});
        QCOMPARE(answer, QMessageBox::No);

        // Straddling: "S2" reaches the edit, then a box comes up.
        at += 1000;
        type(&edit, QStringLiteral("S2"), at, 4);
        QCOMPARE(edit.text(), QStringLiteral("S2"));
        open = true;
        type(&edit, QStringLiteral("7\r"), at, 4);
        open = false;
        QCOMPARE(scanned, (QStringList{"S1", "S27"}));
        QCOMPARE(edit.text(), QString());

        // Without a box every key reaches its widget.
        at += 1000;
        type(&edit, QStringLiteral("42\r"), at, 4);
        QCOMPARE(edit.text(), QStringLiteral("42"));
        QCOMPARE(scanned.size(), 2);
    }
};

QTEST_MAIN(TestIntents)
#include "tst_intents.moc"
