/*
 * Drives every cCardex operation against files written into a fresh temporary folder for each test
 * and compares results, shown messages and the exact bytes left in the files. init installs a sink
 * that records every message in boxes, so tests assert on message text, title and icon, and
 * cleanup removes it again. The cases separate the exact, prefix-based scanning rules from the
 * case-insensitive profile rules, and cover missing files, index and name errors, writing and
 * renaming byte for byte, damaged input and failures that reach the caller.
 */
#include <QtTest>

#include "cardex/Cardex.h"

#include <QTemporaryDir>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// One recorded message, in the order the operations showed them.
struct Box
{
    cardex::MessageIcon icon;
    QString title;
    QString text;
};

// The seven lines [A], x=1, an empty line, ; note, y=2, [B], z=3.
const QByteArray kSeven = "[A]\r\nx=1\r\n\r\n; note\r\ny=2\r\n[B]\r\nz=3\r\n";

// The same text the library appends to section and key messages, so expected texts can be built
// from it.
const QString kSpelling =
    QStringLiteral("\r\nVerify spelling and capitilization is correct.  Case-sensative.");

// A literal with its NUL bytes.
template <qsizetype N> QByteArray raw(const char (&s)[N])
{
    // N - 1 drops only the terminating NUL, so NUL bytes inside the literal are kept in the data.
    return QByteArray(s, N - 1);
}

QByteArray gbk(const char* utf8)
{
    // Builds expected code page 936 bytes from UTF-8 source text, independent of the library's own
    // encoder.
    QStringEncoder e("windows-936");
    return e(QString::fromUtf8(utf8));
}

} // namespace

class TestProfiles : public QObject
{
    Q_OBJECT

    QList<Box> boxes;
    // Replaced in init, which deletes the previous folder and its files, so no fixture outlives
    // its test.
    std::unique_ptr<QTemporaryDir> dir;
    cCardex cdx;

    // Aborts the whole run when the fixture cannot be written, since every later comparison would
    // be meaningless; calls with the default name overwrite the same file.
    QString file(const QByteArray& content, const QString& name = QStringLiteral("p.ini"))
    {
        const QString path = dir->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(content) != content.size())
            qFatal("cannot write fixture");
        return path;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        // A marker that matches no expected content, so an unreadable file fails the comparison
        // instead of looking empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Box& b : boxes)
            t << b.text;
        return t;
    }

private slots:
    void init()
    {
        boxes.clear();
        dir = std::make_unique<QTemporaryDir>();
        // The lambda captures this; cleanup replaces it with an empty sink so no message reaches
        // the test object after its test.
        cardex::setMessageSink([this](cardex::MessageIcon i, const QString& t, const QString& x) {
            boxes.append({i, t, x});
        });
    }
    // With an empty sink, messages between tests go to qWarning.
    void cleanup() { cardex::setMessageSink({}); }

    void enumeratesTheSevenLineFile()
    {
        const QString f = file(kSeven);
        QCOMPARE(cdx.TotalSections(f), 2);
        // Three key lines; the empty line and "; note" contain no "=".
        QCOMPARE(cdx.TotalKeys(f), 3);
        QCOMPARE(cdx.NumKeys(f, "A"), 2);
        QCOMPARE(cdx.NumKeys(f, "B"), 1);
        QCOMPARE(cdx.GetKey(f, "A", 0), QString("x"));
        QCOMPARE(cdx.GetKey(f, "A", 1), QString("y"));
        QCOMPARE(cdx.GetKeyIndex(f, "A", "y"), qint16(1));
        QCOMPARE(cdx.GetSection(f, 0), QString("A"));
        QCOMPARE(cdx.GetSection(f, 1), QString("B"));
        QCOMPARE(cdx.GetSectionIndex(f, "B"), qint16(1));
        QCOMPARE(cdx.GetKey2(f, 1, 0), QString("z"));
        QCOMPARE(cdx.GetKeyIndex2(f, 1, "z"), qint16(0));
        QCOMPARE(cdx.SectionExists(f, "B"), QVariant(true));
        QCOMPARE(cdx.SectionExists(f, "C"), QVariant(false));
        QVERIFY(cdx.KeyExists2(f, 0, "y"));
        QVERIFY(!cdx.KeyExists2(f, 0, "z"));
        QVERIFY2(boxes.isEmpty(), qPrintable(texts().join('|')));
        // Reading and enumerating leave the file byte for byte as it was.
        QCOMPARE(bytes(f), kSeven);
    }

    // The scanning operations take lines as stored and compare exactly.
    void scanningIsExactAndTestsKeyPrefixes()
    {
        const QString f = file("[S]\r\nSaveFormat=JPG\r\nPhotoWidthDPIMax=600\r\n  Lead=1\r\n"
                               "[usersetinfo]\r\nk=1\r\n[T] \r\nt=1\r\n[S]\r\nlate=1\r\n"
                               "[]\r\n[U]\r\nonly=1\r\n\r\n");
        // A plain prefix of the stored key name is enough.
        QVERIFY(cdx.KeyExists(f, "S", "Save"));
        QVERIFY(cdx.KeyExists(f, "S", "PhotoWidthDPI"));
        // An empty key is a prefix of every key line.
        QVERIFY(cdx.KeyExists(f, "S", ""));
        // The stored line starts with two blanks, so the name is matched only with them.
        QVERIFY(!cdx.KeyExists(f, "S", "Lead"));
        QVERIFY(cdx.KeyExists(f, "S", "  Lead"));
        QCOMPARE(cdx.GetKeyIndex(f, "S", "Photo"), qint16(1));
        QCOMPARE(cdx.GetKey(f, "S", 2), QString("  Lead"));
        // Stops at the next header, without a message.
        QVERIFY(!cdx.KeyExists(f, "S", "k"));
        // late sits under the second "[S]", but the scan uses the first one.
        QVERIFY(!cdx.KeyExists(f, "S", "late"));
        QVERIFY(boxes.isEmpty());
        // A header with a trailing blank is no header of that name.
        QCOMPARE(cdx.SectionExists(f, "T"), QVariant(false));
        // The headers [S], [usersetinfo], [S], [] and [U] count; "[T] " does not.
        QCOMPARE(cdx.TotalSections(f), 5);
        // The last of a repeated header gives the position; "[]" counts.
        QCOMPARE(cdx.GetSectionIndex(f, "S"), qint16(2));
        // Position 3 is "[]", whose name is empty text.
        QCOMPARE(cdx.GetSection(f, 3), QString());
        QCOMPARE(cdx.GetSection(f, 4), QString("U"));
        // "[]" is followed directly by "[U]", so it has no keys.
        QCOMPARE(cdx.NumKeys(f, ""), 0);
        // The trailing empty line after only=1 is no key.
        QCOMPARE(cdx.NumKeys(f, "U"), 1);
        QVERIFY(boxes.isEmpty());

        // Small letters: the profile rules find it, the scan does not.
        QCOMPARE(cdx.ReadKeyVal(f, "USERSETINFO", "K"), QString("1"));
        // SectionExists shows no message when the section is missing, only KeyExists does below.
        QCOMPARE(cdx.SectionExists(f, "USERSETINFO"), QVariant(false));
        QVERIFY(boxes.isEmpty());
        QVERIFY(!cdx.KeyExists(f, "USERSETINFO", "k"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, cardex::MessageIcon::Information);
        QCOMPARE(boxes[0].title, QString("Section Not Found."));
        QCOMPARE(boxes[0].text, "Section, USERSETINFO, Not Found. ~(KeyExists)" + kSpelling);
    }

    // Only a carriage return ends a scanned line.
    void scanningSplitsLinesAtCarriageReturns()
    {
        // Lone carriage returns split this into [A], x=1 and [B].
        QCOMPARE(cdx.TotalSections(file("[A]\rx=1\r[B]")), 2);
        // With no carriage return the whole data is one line, which ends with a line feed rather
        // than "]".
        QCOMPARE(cdx.TotalSections(file("[A]\nx=1\n[B]\n")), 0);
        // One line again, containing "=", so it counts once.
        QCOMPARE(cdx.TotalKeys(file("[A]\nx=1\ny=2\n")), 1);
        // The line after "[A]\r\n" is "\nx=1", which still contains "=".
        QCOMPARE(cdx.NumKeys(file("[A]\r\n\nx=1\r\n"), "A"), 1);
        QVERIFY(boxes.isEmpty());
    }

    void indexMessages()
    {
        const QString f = file(kSeven);
        using Call = std::function<QVariant()>;
        // GetKey2 with 1, 1 fails on the key because section B holds only one key; each call must
        // show exactly its one message.
        const QList<std::pair<Call, QString>> bad{
            {[&] { return QVariant(cdx.GetKey(f, "A", 2)); },
             "2, not a valid Key Index Number. ~(GetKey)"},
            {[&] { return QVariant(cdx.GetSection(f, 2)); },
             "2, not a valid Section Index Number. ~(GetSection)"},
            {[&] { return QVariant(cdx.GetKey2(f, 2, 0)); },
             "2, not a valid Section Index Number. ~(GetKey2)"},
            {[&] { return QVariant(cdx.GetKey2(f, 1, 1)); },
             "1, not a valid Key Index Number. ~(GetKey2)"},
            {[&] { return QVariant(cdx.KeyExists2(f, 2, "x")); },
             "2, not a valid Section Index Number. ~(KeyExists2)"},
            {[&] { return QVariant(cdx.GetKeyIndex2(f, 2, "x")); },
             "2, not a valid Section Index Number. ~(GetKeyIndex2)"},
        };
        for (const auto& [call, text] : bad) {
            boxes.clear();
            const QVariant result = call();
            // Each operation returns its own empty value, so any of the three is accepted.
            QVERIFY(result == QVariant(QString()) || result == QVariant(false) ||
                    result == QVariant(qint16(-1)));
            QCOMPARE(texts(), QStringList{text});
            QCOMPARE(boxes[0].title, QString("Invalid Index Number."));
            QCOMPARE(boxes[0].icon, cardex::MessageIcon::Information);
        }
        boxes.clear();
        // Negative positions pass the upper-bound checks and come back empty without a message.
        QCOMPARE(cdx.GetKey(f, "A", -1), QString());
        QCOMPARE(cdx.GetSection(f, -1), QString());
        QVERIFY(!cdx.KeyExists2(f, -1, "x"));
        QVERIFY(boxes.isEmpty());
    }

    void keyAndSectionMessages()
    {
        const QString f = file(kSeven);
        QCOMPARE(cdx.DeleteKey(f, "A", "q"), 0);
        QCOMPARE(cdx.GetKeyIndex(f, "A", "q"), qint16(-1));
        QCOMPARE(cdx.GetKeyIndex2(f, 0, "q"), qint16(-1));
        // The section check is exact, so "a" misses "[A]".
        QCOMPARE(cdx.NumKeys(f, "a"), 0);
        QCOMPARE(cdx.GetSectionIndex(f, "C"), qint16(-1));
        // Messages come in call order, each tagged with the text its operation passes.
        QCOMPARE(texts(), (QStringList{"Key, q, Not Found. ~(DeleteKey)" + kSpelling,
                                       "Key, q, Not Found. ~(GetKetIndex)" + kSpelling,
                                       "Key, q, Not Found. ~(GetKetIndex2)" + kSpelling,
                                       "Section, a, Not Found. ~(NumKeys)" + kSpelling,
                                       "Section, C, Not Found. ~(GetSectionIndex)" + kSpelling}));
        QCOMPARE(boxes[0].title, QString("Key Not Found."));
        // The failed checks stop every operation before any write.
        QCOMPARE(bytes(f), kSeven);
    }

    // Every operation on a missing file shows the file message once and
    // returns its empty result; nothing is created.
    void missingFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("absent") << "none.ini";
        QTest::addRow("hidden") << ".hidden.ini";
        QTest::addRow("folder") << "sub";
        // An empty name gives an empty path, so the expected message is " not found.".
        QTest::addRow("empty name") << "";
    }
    void missingFiles()
    {
        QFETCH(QString, name);
        QDir(dir->path()).mkdir("sub");
        file("[A]\r\nx=1\r\n", ".hidden.ini");
        const QString f = name.isEmpty() ? QString() : dir->filePath(name);
        const QList<std::pair<const char*, std::function<QVariant()>>> calls{
            {"ReadKeyVal", [&] { return QVariant(cdx.ReadKeyVal(f, "A", "x")); }},
            {"ReadKeyVals",
             [&] {
                 const QStringList values = cdx.ReadKeyVals(f, "A", {"x", "y"});
                 // Two empty strings are mapped to empty text so the result fits the common empty
                 // list.
                 return QVariant(values == QStringList(2) ? QString() : values.join('|'));
             }},
            {"WriteKeyVal", [&] { return QVariant(cdx.WriteKeyVal(f, "A", "x", "2")); }},
            {"DeleteSection", [&] { return QVariant(cdx.DeleteSection(f, "A")); }},
            {"DeleteKey", [&] { return QVariant(cdx.DeleteKey(f, "A", "x")); }},
            {"DeleteKeyValue", [&] { return QVariant(qint32(cdx.DeleteKeyValue(f, "A", "x"))); }},
            {"TotalSections", [&] { return QVariant(cdx.TotalSections(f)); }},
            {"TotalKeys", [&] { return QVariant(cdx.TotalKeys(f)); }},
            {"NumKeys", [&] { return QVariant(cdx.NumKeys(f, "A")); }},
            {"RenameSection", [&] { return QVariant(cdx.RenameSection(f, "A", "C")); }},
            {"RenameKey", [&] { return QVariant(cdx.RenameKey(f, "A", "x", "w")); }},
            {"GetKey", [&] { return QVariant(cdx.GetKey(f, "A", 0)); }},
            {"GetKey2", [&] { return QVariant(cdx.GetKey2(f, 0, 0)); }},
            {"GetSection", [&] { return QVariant(cdx.GetSection(f, 0)); }},
            {"KeyExists", [&] { return QVariant(cdx.KeyExists(f, "A", "x")); }},
            {"KeyExists2", [&] { return QVariant(cdx.KeyExists2(f, 0, "x")); }},
            {"SectionExists", [&] { return cdx.SectionExists(f, "A"); }},
            {"GetSectionIndex", [&] { return QVariant(qint32(cdx.GetSectionIndex(f, "A"))); }},
            {"GetKeyIndex", [&] { return QVariant(qint32(cdx.GetKeyIndex(f, "A", "x"))); }},
            {"GetKeyIndex2", [&] { return QVariant(qint32(cdx.GetKeyIndex2(f, 0, "x"))); }},
        };
        // The empty results accepted from operations other than the index lookups.
        const QList<QVariant> empty{QVariant(QString()), QVariant(qint32(0)), QVariant(false)};
        for (const auto& [op, call] : calls) {
            boxes.clear();
            const QVariant result = call();
            // The three index operations must return -1; GetKey and GetKey2 do not contain "Index"
            // and return empty text.
            const bool isIndex = QByteArray(op).contains("Index");
            QVERIFY2(isIndex ? result == QVariant(qint32(-1)) : empty.contains(result), op);
            // Exactly one message: each operation stops after the file check, even those that
            // would otherwise check sections, keys or indexes.
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, f + " not found.");
            QCOMPARE(boxes[0].title, QString("File Not Found"));
            QCOMPARE(boxes[0].icon, cardex::MessageIcon::Critical);
        }
        // Writers never create the file.
        if (name == "none.ini")
            QVERIFY(!QFileInfo::exists(f));
        // The hidden file is neither read into a result nor changed.
        QCOMPARE(bytes(dir->filePath(".hidden.ini")), QByteArray("[A]\r\nx=1\r\n"));
    }

    // Reading follows the Windows profile rules.
    void readsWithProfileRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // 253 bytes plus one double-byte character make 255, one past the limit, so the cut must
        // fall before the character.
        const QByteArray a253(253, 'a');
        QTest::addRow("blanks around value") << QByteArray("[S]\r\nKey=  abc  \r\n") << "S"
                                             << "Key"
                                             << "abc";
        QTest::addRow("nothing after =") << QByteArray("[S]\r\nKey=\r\n") << "S"
                                         << "Key"
                                         << "";
        QTest::addRow("missing key") << QByteArray("[S]\r\nKey=1\r\n") << "S"
                                     << "Ke"
                                     << "";
        QTest::addRow("missing section") << QByteArray("[S]\r\nKey=1\r\n") << "T"
                                         << "Key"
                                         << "";
        QTest::addRow("names without case and blanks")
            << QByteArray("  [ Usersetinfo ] ; x\r\n  capwidth \t= 320 \r\n") << " USERSETINFO"
            << "CapWidth "
            << "320";
        QTest::addRow("double quotes") << QByteArray("[S]\r\nK= \"  a b \" \r\n") << "S"
                                       << "K"
                                       << "  a b ";
        QTest::addRow("single quotes") << QByteArray("[S]\r\nK='x'\r\n") << "S"
                                       << "K"
                                       << "x";
        QTest::addRow("one pair only") << QByteArray("[S]\r\nK=\"\"x\"\"\r\n") << "S"
                                       << "K"
                                       << "\"x\"";
        QTest::addRow("unmatched quotes") << QByteArray("[S]\r\nK=\"x'\r\n") << "S"
                                          << "K"
                                          << "\"x'";
        QTest::addRow("first of repeated key")
            << QByteArray("[S]\r\nK=1\r\nk=2\r\n[s]\r\nK=3\r\n") << "s"
            << "K"
            << "1";
        QTest::addRow("key after first '='") << QByteArray("[S]\r\nK=a=b\r\n") << "S"
                                             << "K"
                                             << "a=b";
        QTest::addRow("keys before any header") << QByteArray("K=0\r\n[S]\r\nK=1\r\n") << "S"
                                                << "K"
                                                << "1";
        QTest::addRow("line feeds and lone carriage returns")
            << QByteArray("[T]\nK=0\n[S]\rK=1\r") << "S"
            << "K"
            << "1";
        QTest::addRow("no line end at all") << QByteArray("[S]\r\nK=1") << "S"
                                            << "K"
                                            << "1";
        QTest::addRow("stops at NUL") << raw("[S]\r\nK=ab\0cd\r\n") << "S"
                                      << "K"
                                      << "ab";
        QTest::addRow("code page 936")
            << "[" + gbk("设置") + "]\r\n" + gbk("字体=宋体") + "\r\n"
            << QString::fromUtf8("设置") << QString::fromUtf8("字体") << QString::fromUtf8("宋体");
        QTest::addRow("invalid double-byte sequences")
            << QByteArray("[S]\r\nK=a\x81\x30z\xd6\r\n") << "S"
            << "K" << QString("a") + QChar(0xFFFD) + "0z" + QChar(0xFFFD);
        QTest::addRow("cut to 254 bytes") << "[S]\r\nK=" + QByteArray(300, 'a') << "S"
                                          << "K" << QString(254, 'a');
        QTest::addRow("cut before a split character") << "[S]\r\nK=" + a253 + gbk("中") << "S"
                                                      << "K" << QString(a253);
        QTest::addRow("double-byte character that fits")
            << "[S]\r\nK=" + QByteArray(252, 'a') + gbk("中") << "S"
            << "K" << QString(252, 'a') + QString::fromUtf8("中");
    }
    void readsWithProfileRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString f = file(content);
        QCOMPARE(cdx.ReadKeyVal(f, section, key), value);
        // Read with others in one pass, the same.
        QCOMPARE(cdx.ReadKeyVals(f, section, {"absent", key, key.toLower()}),
                 QStringList({QString(), value, cdx.ReadKeyVal(f, section, key.toLower())}));
        QVERIFY(boxes.isEmpty());
    }

    // Writing keeps every other byte of the file as it is.
    void writesWithProfileRules_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::addRow("template without line end")
            << QByteArray("[USERSETINFO]") << "USERSETINFO"
            << "ButtonsStat1"
            << "T" << QByteArray("[USERSETINFO]\r\nButtonsStat1=T\r\n");
        QTest::addRow("value replaced on its own line")
            << QByteArray("; top\r\n[s]\r\n  KEY = old ; x\r\nz=1\n") << " S "
            << "key"
            << " 5" << QByteArray("; top\r\n[s]\r\n  KEY = 5\r\nz=1\n");
        QTest::addRow("new key after the section's last filled line")
            << QByteArray("[A]\r\nx=1\r\n; c\r\n\r\n  \r\n[B]\r\nz=3\r\n") << "a"
            << "n"
            << "v" << QByteArray("[A]\r\nx=1\r\n; c\r\nn=v\r\n\r\n  \r\n[B]\r\nz=3\r\n");
        QTest::addRow("new key at the end of the last section")
            << QByteArray("[A]\r\nx=1") << "A"
            << "n"
            << "v" << QByteArray("[A]\r\nx=1\r\nn=v\r\n");
        QTest::addRow("new section at the end") << QByteArray("[A]\nx=1\n\n") << "B"
                                                << "n"
                                                << "v" << QByteArray("[A]\nx=1\n\n[B]\r\nn=v\r\n");
        QTest::addRow("new section after a last line without line end")
            << QByteArray("[A]\r\nx=1") << "B"
            << "n"
            << "v" << QByteArray("[A]\r\nx=1\r\n[B]\r\nn=v\r\n");
        QTest::addRow("empty file") << QByteArray() << "B"
                                    << "n"
                                    << "v" << QByteArray("[B]\r\nn=v\r\n");
        QTest::addRow("code page 936")
            << QByteArray("[S]\r\n") << "S" << QString::fromUtf8("字体")
            << QString::fromUtf8("宋体 €😀") << "[S]\r\n" + gbk("字体=宋体 €") + "?\r\n";
        QTest::addRow("other bytes untouched")
            << raw("\x81\r\n[S]\r\n\x81\x30=\0\r\nK=1\r\n") << "S"
            << "K"
            << "2" << raw("\x81\r\n[S]\r\n\x81\x30=\0\r\nK=2\r\n");
    }
    void writesWithProfileRules()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString f = file(before);
        QCOMPARE(cdx.WriteKeyVal(f, section, key, value), 1);
        QCOMPARE(bytes(f), after);
        QVERIFY(boxes.isEmpty());
    }

    void deletes()
    {
        // A lower-case "[b]" follows "[B]", so exact and case-insensitive lookups pick different
        // sections.
        const QString f = file(kSeven + "[b]\r\nq=1\r\n");
        // The key line stays with nothing after "=".
        QCOMPARE(cdx.DeleteKeyValue(f, "A", "x"), qint16(1));
        QCOMPARE(cdx.ReadKeyVal(f, "A", "x"), QString());
        // The whole line "y=2" with its line end is removed.
        QCOMPARE(cdx.DeleteKey(f, "A", "y"), 1);
        // The existence test passes on the prefix; the profile rules remove nothing.
        QCOMPARE(cdx.DeleteKey(f, "B", "z="), 1);
        QCOMPARE(bytes(f), QByteArray("[A]\r\nx=\r\n\r\n; note\r\n[B]\r\nz=3\r\n[b]\r\nq=1\r\n"));
        // Checked exactly, removed as the first one without regard to case.
        QCOMPARE(cdx.DeleteSection(f, "b"), 1);
        QCOMPARE(bytes(f), QByteArray("[A]\r\nx=\r\n\r\n; note\r\n[b]\r\nq=1\r\n"));
        // The first "[B]" is gone, and the exact check does not take "b" for "B".
        QCOMPARE(cdx.DeleteSection(f, "B"), 0);
        QCOMPARE(texts(), QStringList{"Section, B, Not Found. ~(DeleteSection)" + kSpelling});
        // Removal runs from the header to the next header, "[b]".
        QCOMPARE(cdx.DeleteSection(f, "A"), 1);
        QCOMPARE(bytes(f), QByteArray("[b]\r\nq=1\r\n"));
    }

    void renamesSections_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("after");
        QTest::addRow("seven-line file") << kSeven << "A"
                                         << "C"
                                         << "[C]\r\n" + kSeven.mid(5);
        QTest::addRow("last line without line end kept")
            << QByteArray("[A]\r\nx=1\r\n[B]\r\nz=3") << "B"
            << "C" << QByteArray("[A]\r\nx=1\r\n[C]\r\nz=3\r\n");
        QTest::addRow("leading blank lines of both parts go")
            << QByteArray("\r\n\r\n; a\r\n\r\n[A]\r\n\r\nx=1\r\n\r\n") << "A"
            << "C" << QByteArray("; a\r\n\r\n[C]\r\nx=1\r\n\r\n");
        QTest::addRow("header on the last line") << QByteArray("[B]\r\nz=3\r\n[A]") << "A"
                                                 << "C" << QByteArray("[B]\r\nz=3\r\n[C]\r\n\r\n");
        QTest::addRow("name differing in case") << kSeven << "A"
                                                << "b"
                                                << "[b]\r\n" + kSeven.mid(5);
        QTest::addRow("later headers of the old name stay")
            << QByteArray("[A]\r\n[A]\r\nz\x81\x30\n") << "A"
            << "C" << QByteArray("[C]\r\n[A]\r\nz\x81\x30\n\r\n");
    }
    void renamesSections()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QByteArray, after);
        const QString f = file(before);
        QVERIFY(cdx.RenameSection(f, from, to));
        QCOMPARE(bytes(f), after);
        QVERIFY(boxes.isEmpty());
    }

    void refusesDuplicateNames()
    {
        const QString f = file(kSeven);
        QVERIFY(!cdx.RenameSection(f, "A", "B"));
        // Renaming to the same name counts as a duplicate.
        QVERIFY(!cdx.RenameSection(f, "A", "A"));
        QVERIFY(!cdx.RenameKey(f, "A", "x", "y"));
        // An empty new name is a prefix of every key line, so it counts as existing.
        QVERIFY(!cdx.RenameKey(f, "A", "y", ""));
        QCOMPARE(texts(), (QStringList{"B allready exists.  ~(RenameSection)",
                                       "A allready exists.  ~(RenameSection)",
                                       "y allready exists in the section, A.  ~(RenameKey)",
                                       " allready exists in the section, A.  ~(RenameKey)"}));
        QCOMPARE(boxes[0].title, QString("Duplicate Section"));
        QCOMPARE(boxes[2].title, QString("Duplicate Key."));
        // Refused renames leave the file as it was.
        QCOMPARE(bytes(f), kSeven);
    }

    void renamesKeys()
    {
        const QString f = file("[A]\r\nx=  \"1\" \r\n\r\n; note\r\ny=2\r\n[B]\r\nz=3\r\n");
        QVERIFY(cdx.RenameKey(f, "A", "x", "w"));
        // The value comes back without blanks and quotation marks, and the renamed key lands after
        // y=2, the section's last line that is not blank.
        QCOMPARE(bytes(f), QByteArray("[A]\r\n\r\n; note\r\ny=2\r\nw=1\r\n[B]\r\nz=3\r\n"));
        QVERIFY(boxes.isEmpty());
    }

    // An export writes every key into a copy of the 13-byte template; the
    // import reads them back.
    void roundTripsAProfileWrittenKeyByKey()
    {
        // The 13-byte header without a line end; the first write adds one.
        const QString f = file("[USERSETINFO]");
        const QList<std::pair<QString, QString>> keys{
            {"ButtonsStat1", "T"},
            {"ProofreadFrameGap", " 5"},
            {"ProofreadFrameColor", "-16776961"},
            {"rDataBaseConnStr", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=D:\\名册.mdb"},
            {"rDataBaseTableCols", QString::fromUtf8("学号_-_学号_|_姓名_-_姓名_|_")},
            {"PhotoTextFlag", ""},
            {"PhotoTextFontName", QString::fromUtf8("宋体")},
            {"PhotoSaveFile0", QString::fromUtf8("D:\\照片")},
            {"PhotoSaveFileLastName", "\"quoted\""},
            {"OutputCatalogue", QString(300, 'o')},
            {"OptionClear", "F"},
        };
        QByteArray expected = "[USERSETINFO]\r\n";
        for (const auto& [key, value] : keys) {
            QCOMPARE(cdx.WriteKeyVal(f, "USERSETINFO", key, value), 1);
            // Each key is appended after the previous one, so the file is the header followed by
            // every pair in order, encoded in code page 936.
            expected += gbk(qPrintable(key + "=" + value)) + "\r\n";
        }
        QCOMPARE(bytes(f), expected);
        for (const auto& [key, value] : keys) {
            QVERIFY2(cdx.KeyExists(f, "USERSETINFO", key), qPrintable(key));
            const QString read = cdx.ReadKeyVal(f, "USERSETINFO", key);
            // 300 characters are written in full but come back cut to 254.
            if (key == "OutputCatalogue")
                QCOMPARE(read, QString(254, 'o'));
            else if (key == "PhotoSaveFileLastName")
                QCOMPARE(read, QString("quoted"));
            else
                QCOMPARE(read, value.trimmed());
        }
        // A second export over the same content changes nothing.
        for (const auto& [key, value] : keys)
            cdx.WriteKeyVal(f, "USERSETINFO", key, value);
        QCOMPARE(bytes(f), expected);
        QVERIFY(boxes.isEmpty());
    }

    // Outside input never crashes or hangs an operation.
    void survivesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray garbage(4096, '\0');
        // A fixed seed makes the pseudo-random bytes the same on every run.
        quint32 x = 12345;
        for (char& c : garbage) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 24);
        }
        QTest::addRow("binary garbage") << garbage;
        QTest::addRow("NUL bytes") << raw("[A\0]\r\nx\0=1\r\n\0\0[A]\0");
        // A value of ten megabytes, cut when read.
        QTest::addRow("10 MB line") << "[A]\r\nx=" + QByteArray(10 << 20, 'v');
        // About a million empty lines for the line walkers.
        QTest::addRow("many lines") << QByteArray(1 << 20, '\r');
        QTest::addRow("lone carriage returns") << QByteArray("\r\r[A]\r\r=\r[]\r\r");
        QTest::addRow("invalid double bytes")
            << QByteArray("[\x81]\r\n\xfe=\xff\x81\r\n[A]\r\n\x81");
    }
    void survivesBadFiles()
    {
        QFETCH(QByteArray, content);
        const QString f = file(content);
        cdx.ReadKeyVal(f, "A", "x");
        cdx.TotalSections(f);
        cdx.TotalKeys(f);
        cdx.NumKeys(f, "A");
        cdx.GetKey(f, "A", 0);
        cdx.GetKey2(f, 0, 0);
        cdx.GetSection(f, 0);
        cdx.KeyExists(f, "A", "x");
        cdx.KeyExists2(f, 0, "x");
        cdx.GetSectionIndex(f, "A");
        cdx.GetKeyIndex(f, "A", "x");
        cdx.GetKeyIndex2(f, 0, "x");
        // A new section must be written after whatever the file holds and read back.
        QCOMPARE(cdx.WriteKeyVal(f, "Fresh", "k", "v"), 1);
        QCOMPARE(cdx.ReadKeyVal(f, "Fresh", "k"), QString("v"));
        QCOMPARE(cdx.DeleteSection(f, "Fresh"), 1);
        // Writing appends and deleting removes only what was added, so the original bytes stay at
        // the start.
        QVERIFY(bytes(f).startsWith(content));
    }

    void failuresReachTheCaller()
    {
        // A position beyond the 16-bit result.
        QByteArray many;
        // Positions 0 to 39999 are "[s]", so "[last]" sits at 40000, beyond qint16.
        for (int i = 0; i < 40000; ++i)
            many += "[s]\r\n";
        const QString f = file(many + "[last]\r\n");
        QVERIFY_THROWS_EXCEPTION(cardex::Failure, cdx.GetSectionIndex(f, "last"));
        // 32767 is the largest position a qint16 argument can reach, and it still finds a header.
        QCOMPARE(cdx.GetSection(f, 32767), QString("s"));

#ifdef Q_OS_UNIX
        // A named pipe is not an ordinary file: no read that would block.
        const QString fifo = dir->filePath("pipe.ini");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        boxes.clear();
        // The file check rejects the pipe, so no read is started that could wait for a writer.
        QVERIFY(!cdx.KeyExists(fifo, "A", "x"));
        QCOMPARE(texts(), QStringList{fifo + " not found."});
        // Root ignores file permissions, so the checks below could not fail.
        if (::geteuid() == 0)
            QSKIP("permissions do not apply to root");
        const QString locked = file(kSeven, "locked.ini");
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        // The file passes the existence check but cannot be read, so the scanning operation
        // throws.
        QVERIFY_THROWS_EXCEPTION(cardex::Failure, cdx.TotalKeys(locked));
        // The profile rules report a failed read or write as a result.
        QCOMPARE(cdx.ReadKeyVal(locked, "A", "x"), QString());
        QFile::setPermissions(locked, QFileDevice::ReadOwner);
        // A read-only file cannot be replaced, so writing reports 0.
        QCOMPARE(cdx.WriteKeyVal(locked, "A", "x", "2"), 0);
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Permissions are restored first so the file can be read, and the failed write left it
        // unchanged.
        QCOMPARE(bytes(locked), kSeven);
#endif
    }
};

// No window system is needed, because every message goes through the sink.
QTEST_GUILESS_MAIN(TestProfiles)
#include "tst_profiles.moc"
