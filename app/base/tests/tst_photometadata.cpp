// The photo's tags and the characters of roster values: whatever a value
// holds, the tags stay readable and the value whole; whatever the tagger
// throws, the caller hears a Failure and keeps the photo.

#include "base/Failure.h"
#include "base/PhotoMetadata.h"
#include "testsupport/PhotoTags.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <new>

using namespace kelvora;

namespace {

// Encodes a 40 × 50 picture of one flat colour as JPEG in memory, so each row tags a fresh photo
// and no file is involved.
QByteArray smallJpeg()
{
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer into(&bytes);
    into.open(QIODevice::WriteOnly);
    picture.save(&into, "JPEG");
    return bytes;
}

// A tagger whose every tagJpeg call throws std::bad_alloc, which is not a Failure, to check how
// tagPhoto reports what the tagging library throws.
class OutOfMemory final : public PhotoMetadataLibrary
{
public:
    QByteArray tagJpeg(const QByteArray&, const PhotoFacts&, QString*) override
    {
        throw std::bad_alloc();
    }
};

} // namespace

class TestPhotoMetadata : public QObject
{
    Q_OBJECT

private slots:
    void valueCharacters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tagged");
        // Each row pairs the value put in with the text the tags must read back: a character the
        // tags cannot hold comes back as U+FFFD, one per offending unit. For example, "a\x01\x1f"
        // reads back as "a" and two replacement characters, while a tab and a whole surrogate pair
        // pass unchanged.
        const QString r(QChar::ReplacementCharacter);
        QTest::newRow("plain and Chinese")
            << QStringLiteral("S1 张三") << QStringLiteral("S1 张三");
        QTest::newRow("U+FFFE") << QStringLiteral("a\uFFFEb") << "a" + r + "b";
        QTest::newRow("U+FFFF") << QStringLiteral("a\uFFFF") << "a" + r;
        // The explicit length of 5 keeps the NUL and the "cd" after it inside the string.
        QTest::newRow("NUL inside") << QString::fromUtf16(u"ab\0cd", 5) << "ab" + r + "cd";
        QTest::newRow("control characters") << QStringLiteral("a\x01\x1f") << "a" + r + r;
        QTest::newRow("tab kept") << QStringLiteral("a\tb") << QStringLiteral("a\tb");
        QTest::newRow("half a surrogate pair") << QString(QChar(0xD83D)) + "x" << r + "x";
        QTest::newRow("whole surrogate pair") << QStringLiteral("😀") << QStringLiteral("😀");
    }
    void valueCharacters()
    {
        QFETCH(QString, value);
        QFETCH(QString, tagged);
        // The same value goes into three of the four facts, with the third left empty, and the
        // identifier, title and station read back must each equal the expected text.
        const QByteArray photo = tagPhoto(smallJpeg(), {value, value, {}, value});
        const test::PhotoTags tags = test::readPhotoTags(photo);
        QCOMPARE(tags.identifier, tagged);
        QCOMPARE(tags.title, tagged);
        QCOMPARE(tags.station, tagged);
    }

    void taggerOutOfMemory()
    {
        OutOfMemory writer;
        // For this scope the test relies on `replaced` putting `writer` behind tagPhoto.
        const ScopedPhotoMetadata replaced(writer);
        // The bad_alloc from the tagger must come out of tagPhoto as a Failure.
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 tagPhoto(smallJpeg(), {QStringLiteral("S1"), {}, {}, {}}));
    }
};

QTEST_GUILESS_MAIN(TestPhotoMetadata)
#include "tst_photometadata.moc"
