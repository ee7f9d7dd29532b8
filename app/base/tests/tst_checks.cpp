/*
 * Qt Test cases for reading numbers, the integer conversions and their overflow failure, the input
 * checks and the one message each shows, a bit test, cue sounds, the wording of file and SQL
 * failures, and how a failure escaping a guarded action is shown and logged. Each data-driven slot
 * has an x_data slot that fills its rows. The slot then runs once per row. FakeDialogs and
 * FakeSound record boxes and sounds in place of real ones while they live. TempStation supplies a
 * station folder for the log test.
 */
#include <QtTest>

#include "base/Failure.h"
#include "base/FailureCauses.h"
#include "base/FileWriting.h"
#include "base/InputChecks.h"
#include "base/Numbers.h"
#include "base/StationLog.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSound.h"
#include "testsupport/TempStation.h"

#include <cerrno>
#include <cstring>

using namespace kelvora;

class TestChecks : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addRow("plain") << "320" << 320.0;
        // Blanks anywhere are dropped before reading, so "  3 2 0 " reads as 320.
        QTest::addRow("blanks anywhere") << "  3 2 0 " << 320.0;
        QTest::addRow("trailing letters") << "12abc" << 12.0;
        QTest::addRow("fraction") << "5.5" << 5.5;
        // Reading stops at the first character that cannot continue a number: "-1.5e2x" reads as
        // -1.5e2, which is -150.
        QTest::addRow("sign and exponent") << "-1.5e2x" << -150.0;
        // An exponent mark with no digits after it is left off, giving 7.
        QTest::addRow("dangling exponent") << "7e" << 7.0;
        // Text with no leading number reads as 0 rather than failing.
        QTest::addRow("letters only") << "abc" << 0.0;
        QTest::addRow("empty") << "" << 0.0;
        QTest::addRow("lone point") << "." << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(kelvora::leadingNumber(text), value);
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        // -1 is never a wanted value here, so it marks a row where toInt16 must throw.
        QTest::addColumn<int>("int16"); // -1 = overflow
        QTest::addColumn<bool>("int32Fails");
        QTest::addColumn<bool>("strictFails");
        // Halves round to the even neighbour: 5.5 gives 6 and 4.5 gives 4.
        QTest::addRow("5.5 rounds up to even") << "5.5" << 6 << false << false;
        QTest::addRow("4.5 rounds down to even") << "4.5" << 4 << false << false;
        // The lenient conversions read letters as 0, while toInt32Strict throws.
        QTest::addRow("letters read as 0") << "abc" << 0 << false << true;
        QTest::addRow("empty reads as 0") << "" << 0 << false << true;
        // 32768 is one past the qint16 maximum of 32767; toInt16 throws but toInt32 accepts it.
        QTest::addRow("16-bit overflow") << "32768" << -1 << false << false;
        // 32767.4 rounds down to 32767 and still fits.
        QTest::addRow("16-bit edge") << "32767.4" << 32767 << false << false;
        // 2147483648 is 2^31, one past the 32-bit maximum, so all three conversions throw.
        QTest::addRow("32-bit overflow") << "2147483648" << -1 << true << true;
        // toInt32 reads the leading 1000, while the strict form refuses the trailing letters.
        QTest::addRow("strict wants the whole text") << "1000ms" << 1000 << false << true;
        QTest::addRow("strict allows blanks") << " 1000 " << 1000 << false << false;
    }
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(int, int16);
        QFETCH(bool, int32Fails);
        QFETCH(bool, strictFails);
        // A negative int16 column selects the throwing check instead of a comparison.
        if (int16 < 0)
            QVERIFY_THROWS_EXCEPTION(Failure, toInt16(text));
        else
            QCOMPARE(toInt16(text), qint16(int16));
        // Rows where int32Fails is false do not test toInt32 alone; the strict comparison below
        // covers its value.
        if (int32Fails)
            QVERIFY_THROWS_EXCEPTION(Failure, toInt32(text));
        if (strictFails)
            QVERIFY_THROWS_EXCEPTION(Failure, toInt32Strict(text));
        else
            QCOMPARE(toInt32Strict(text), toInt32(text));
    }

    void overflowDescription()
    {
        try {
            // 40000 exceeds 32767; the QFAIL below is reached only if no Failure is thrown.
            toInt16(QStringLiteral("40000"));
            QFAIL("no failure");
        } catch (const Failure& f) {
            QCOMPARE(f.description(), QStringLiteral("Overflow"));
            QCOMPARE(f.number(), ErrorNumber::Overflow);
        }
    }

    // Every check: the input, whether it passes, and the one message shown.
    void checks_data()
    {
        // The check number picks which function checks() calls.
        QTest::addColumn<int>(
            "check"); // 0 length at most, 1 length exactly, 2 file name, 3 range 2..10
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty = passes
        // An empty text fails the at-most check with its own message, not the length message.
        QTest::addRow("empty text") << 0 << "文件主名前缀"
                                    << ""
                                    << "请键入“文件主名前缀”。";
        // Seven Chinese characters fail and six pass, so length counts characters, not UTF-8
        // bytes.
        QTest::addRow("seven Chinese characters")
            << 0 << "索引字段显示标签"
            << "一二三四五六七"
            << "请确认“索引字段显示标签”最多为6个字符、数字或汉字。";
        QTest::addRow("six Chinese characters") << 0 << "索引字段显示标签"
                                                << "一二三四五六"
                                                << "";
        // Exactly mode fails a text one character short of 6.
        QTest::addRow("exactly, too short") << 1 << "编号"
                                            << "12345"
                                            << "请确认“编号”应为6个字符、数字或汉字。";
        QTest::addRow("exactly six") << 1 << "编号"
                                     << "12345a"
                                     << "";
        // The vertical bar and the backslash give the same message, which lists the forbidden
        // characters after a carriage return.
        QTest::addRow("vertical bar") << 2 << "文件主名"
                                      << "a|b"
                                      << "文件主名不能包含下列任何字符之一。\r\\ / : * ? \" < > |";
        QTest::addRow("backslash") << 2 << "文件主名"
                                   << "a\\b"
                                   << "文件主名不能包含下列任何字符之一。\r\\ / : * ? \" < > |";
        // Control characters get a separate message that carries the row's own label.
        QTest::addRow("line break") << 2 << "文件主名前缀"
                                    << "A\rB"
                                    << "文件主名前缀不能包含换行符等控制字符。";
        QTest::addRow("tab") << 2 << "文件主名"
                             << "A\tB"
                             << "文件主名不能包含换行符等控制字符。";
        QTest::addRow("letters digits stops") << 2 << "文件主名"
                                              << "S17.张三.v2"
                                              << "";
        // An empty name passes the file-name check, unlike the length check.
        QTest::addRow("empty name passes") << 2 << "文件主名"
                                           << ""
                                           << "";
        QTest::addRow("above range") << 3 << "捕捉对校框框距"
                                     << "11"
                                     << "捕捉对校框框距最大值为10。";
        QTest::addRow("below range") << 3 << "捕捉对校框框距"
                                     << "1"
                                     << "捕捉对校框框距最小值为2。";
        // Text that is not a number gets the non-numeric message, not a range message.
        QTest::addRow("letters") << 3 << "捕捉对校框框距"
                                 << "abc"
                                 << "捕捉对校框框距应为数字型数据。";
        // "5px" fails as non-numeric even though leadingNumber would read 5 from it.
        QTest::addRow("number then letters") << 3 << "捕捉对校框框距"
                                             << "5px"
                                             << "捕捉对校框框距应为数字型数据。";
        // An empty text gets its own message, not the non-numeric one.
        QTest::addRow("empty number") << 3 << "捕捉对校框框距"
                                      << ""
                                      << "捕捉对校框框距不可为空。";
        // A fraction inside 2..10 passes; fractions are not refused.
        QTest::addRow("fraction inside") << 3 << "捕捉对校框框距"
                                         << "2.5"
                                         << "";
        // " +1e1 " reads as 10, and the upper bound itself passes.
        QTest::addRow("blanks, sign, exponent") << 3 << "捕捉对校框框距"
                                                << " +1e1 "
                                                << "";
        // 10.01 fails, so the value is compared before any rounding.
        QTest::addRow("just above as fraction") << 3 << "捕捉对校框框距"
                                                << "10.01"
                                                << "捕捉对校框框距最大值为10。";
    }
    void checks()
    {
        QFETCH(int, check);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Boxes are recorded instead of shown while fake lives.
        test::FakeDialogs fake;
        bool ok = false;
        switch (check) {
        case 0:
            ok = CheckTextLength(text, 6, label, LengthMode::AtMost);
            break;
        case 1:
            ok = CheckTextLength(text, 6, label, LengthMode::Exactly);
            break;
        case 2:
            ok = CheckFileNameChars(text, label);
            break;
        default:
            // CheckNumberRange takes the maximum before the minimum: 10, then 2.
            ok = CheckNumberRange(text, 10, 2, label);
            break;
        }
        // A passing check shows no box; a failing one shows exactly one, with the row's message.
        QCOMPARE(ok, message.isEmpty());
        QCOMPARE(fake.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Every box shown by these checks carries the critical icon and the same error title.
        for (const auto& b : fake.boxes) {
            QCOMPARE(b.icon, MsgIcon::Critical);
            QCOMPARE(b.title, QStringLiteral("错误信息"));
        }
    }

    void testBit()
    {
        // Bits are numbered from 1: TestBit(1, 1) is 1 and TestBit(1, 2) is 0.
        QCOMPARE(TestBit(1, 1), 1);
        QCOMPARE(TestBit(1, 2), 0);
        // Bit 31 is 0x40000000; 0x3FFFFFFF holds bits 1 to 30 only, and -1 has every bit set.
        QCOMPARE(TestBit(0x40000000, 31), 1);
        QCOMPARE(TestBit(0x3FFFFFFF, 31), 0);
        QCOMPARE(TestBit(-1, 31), 1);
    }

    void cueSoundFollowsTheSwitch()
    {
        test::FakeSound sound;
        // Only the switch text "Open" plays, after trimming and with case kept: " Open " plays,
        // while "open" and "OPEN" do not.
        PlayCueSound(QStringLiteral("/x/a.wav"), QStringLiteral("Open"));
        PlayCueSound(QStringLiteral("/x/b.wav"), QStringLiteral(" Open "));
        PlayCueSound(QStringLiteral("/x/c.wav"), QStringLiteral("Close"));
        PlayCueSound(QStringLiteral("/x/d.wav"), QStringLiteral("open"));
        PlayCueSound(QStringLiteral("/x/e.wav"), QStringLiteral("OPEN"));
        QCOMPARE(sound.played, (QStringList{"/x/a.wav", "/x/b.wav"}));
    }

    void realPlayerPlaysInTheBackground()
    {
        // With or without an audio device: a cue that cannot sound ends with an error.
        QTemporaryDir dir;
        const QString wav = dir.filePath("cue.wav");
        // The resource is copied out to a real file because the player is given a path.
        QVERIFY(QFile::copy(QStringLiteral(":/assets/CatchSoundTmp.wav"), wav));
        CuePlayer player;
        // A missing file is no longer counted once play returns.
        player.play(dir.filePath("missing.wav"));
        QCOMPARE(player.playing(), 0);
        // Each cue is still held when play returns; the oldest gives way at the limit.
        for (int i = 1; i <= CuePlayer::kMaxCues + 2; ++i) {
            player.play(wav);
            QCOMPARE(player.playing(), qMin(i, CuePlayer::kMaxCues));
        }
        // Ended cues are reaped from the event loop.
        QTRY_COMPARE(player.playing(), 0);
    }

    // The system's error number picks the operator's words; the path is in
    // them, the system's own text in the details.
    void fileFailureWording_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("reading");
        QTest::addColumn<QString>("cause"); // empty: no row
        QTest::addRow("read-only") << EROFS << false << "只读文件系统";
        QTest::addRow("disk full") << ENOSPC << false << "磁盘空间不足";
        // A quota error shares the disk-full wording.
        QTest::addRow("quota") << EDQUOT << false << "磁盘空间不足";
        QTest::addRow("refused writing") << EACCES << false << "没有写入权限";
        QTest::addRow("not permitted writing") << EPERM << false << "没有写入权限";
        // EACCES is worded by task: reading and writing each get their own cause.
        QTest::addRow("refused reading") << EACCES << true << "没有读取权限";
        // ENOENT names the folder when writing and the file when reading.
        QTest::addRow("no folder") << ENOENT << false << "文件夹不存在";
        QTest::addRow("a file on the way") << ENOTDIR << false << "文件夹不存在";
        QTest::addRow("no file to read") << ENOENT << true << "文件不存在";
        QTest::addRow("busy") << EBUSY << false << "文件正被其他程序使用";
        QTest::addRow("running program") << ETXTBSY << false << "文件正被其他程序使用";
        QTest::addRow("a folder of that name") << EISDIR << false << "同名的文件夹已存在";
        QTest::addRow("input/output") << EIO << true << "磁盘读写出错";
        // EXDEV has no cause, so the description ends right after the quoted path.
        QTest::addRow("no row") << EXDEV << false << "";
    }
    void fileFailureWording()
    {
        QFETCH(int, error);
        QFETCH(bool, reading);
        QFETCH(QString, cause);
        const QString path = QStringLiteral("/srv/照片/S17.jpg");
        // The system text is taken from strerror so the expected details match the platform's own
        // words.
        const QString system = QString::fromLocal8Bit(std::strerror(error));
        try {
            failFileAccess(reading ? FileTask::Read : FileTask::Write, path, {error, system});
        } catch (const Failure& f) {
            const QString what =
                reading ? QStringLiteral("无法读取文件") : QStringLiteral("无法写入文件");
            // The description is the task's words, the quoted path and then the cause, or just a
            // full stop when there is no cause.
            QCOMPARE(f.description(), cause.isEmpty()
                                          ? what + QStringLiteral("“/srv/照片/S17.jpg”。")
                                          : what + QStringLiteral("“/srv/照片/S17.jpg”：") + cause +
                                                QStringLiteral("。"));
            // The details give English task words, the path and the system text, separated by a
            // colon.
            QCOMPARE(f.details(),
                     (reading ? QStringLiteral("Cannot read ") : QStringLiteral("Cannot write ")) +
                         path + QStringLiteral(": ") + system);
            QCOMPARE(f.number(), ErrorNumber::PathFileAccess);
        }
    }

    void sqlStateWording_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("cause");
        QTest::addRow("link failure") << "08S01"
                                      << "数据库连接已断开";
        QTest::addRow("cannot connect") << "08001"
                                        << "数据库连接已断开";
        // The state is matched without regard to case.
        QTest::addRow("connection gone, lower case") << "08s01"
                                                     << "数据库连接已断开";
        QTest::addRow("login refused") << "28000"
                                       << "数据库用户名或密码不正确";
        QTest::addRow("server disk full") << "53100"
                                          << "磁盘空间不足";
        // A general error and a missing table have no cause, and neither has an empty state.
        QTest::addRow("general error") << "HY000"
                                       << "";
        QTest::addRow("no such table") << "42S02"
                                       << "";
        QTest::addRow("none") << ""
                              << "";
    }
    void sqlStateWording()
    {
        QFETCH(QString, state);
        QFETCH(QString, cause);
        // causeOfSqlState maps the state to a cause, and causeText turns it into words, giving an
        // empty text for no cause.
        QCOMPARE(causeText(causeOfSqlState(state)), cause);
    }

    // A real failure escaping an action: the operator reads the words with the
    // path, the details button holds the system's text, the log keeps both.
    void failureShownWithDetailsAndLogged()
    {
        const test::TempStation station;
        // The data folder is created inside the temporary station; the target folder is never
        // made.
        QVERIFY(QDir().mkpath(station.file(QStringLiteral("data"))));
        test::FakeDialogs fake;
        const QString missing = station.file(QStringLiteral("没有的文件夹"));
        // runGuarded catches the Failure from writing into the missing folder and returns false.
        QVERIFY(!runGuarded(
            [&] { writeInto("x", missing, QStringLiteral("a.pdf"), Existing::Replace); }));
        QCOMPARE(fake.boxes.size(), 1);
        const test::RecordedBox& box = fake.boxes[0];
        // This box has no icon, unlike the critical boxes of the input checks.
        QCOMPARE(box.icon, MsgIcon::None);
        // The message names the missing folder, not the file a.pdf.
        QCOMPARE(box.text, QStringLiteral("无法写入文件夹“%1”：文件夹不存在。").arg(missing));
        const QString system = QString::fromLocal8Bit(std::strerror(ENOENT));
        QCOMPARE(box.details, QStringLiteral("Cannot write into %1: %2").arg(missing, system));
        QFile log(stationLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // The whole log is read; it must hold both the shown words and the details.
        QVERIFY2(logged.contains(box.text) && logged.contains(box.details), qPrintable(logged));
    }
};

// QTEST_MAIN makes main, which creates the application object and runs every private slot.
QTEST_MAIN(TestChecks)
#include "tst_checks.moc"
