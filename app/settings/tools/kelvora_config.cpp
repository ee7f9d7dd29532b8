// Administrators' tool: turns an enciphered station configuration or settings
// profile into readable text and back.

#include "settings/CryptFile.h"

#include <cardex/CodePage.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace kelvora;

namespace {

// Prints the message to standard error after the tool's name and returns exit code 2, which main
// returns for every failure; success returns 0.
int fail(const QString& message)
{
    std::fprintf(stderr, "kelvora-config: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// Every line end becomes CR LF, as Windows stations write them.
QByteArray withCrLf(const QByteArray& text)
{
    QByteArray out;
    // The reserve adds one sixteenth for inserted CR bytes; any beyond that are simply appended.
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR is inserted only before a bare LF, so text already in CR LF form is unchanged:
        // "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// A deciphered configuration or profile starts, after blanks and comments,
// with a section header.
bool looksLikeProfile(const QString& text)
{
    // Only the first line that is neither blank nor a ';' comment decides; text with no such line,
    // including empty text, fails.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        return t.startsWith(QLatin1Char('['));
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvora-config"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVORA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Deciphers a station configuration or settings profile into readable UTF-8 text,\n"
        "or enciphers readable text back. Without a key option the configuration key is used."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("decipher or encipher"));
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("file to read"));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("file to write"));
    QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("the whole key text"),
                                 QStringLiteral("text"));
    QCommandLineOption passwordOption(
        QStringLiteral("profile-password"),
        QStringLiteral(
            "a profile's key: the configuration key followed by the station's SysPassWord"),
        QStringLiteral("text"));
    parser.addOption(keyOption);
    parser.addOption(passwordOption);
    // process() handles --help and --version itself and ends the program on unknown options.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 3 ||
        (args[0] != QLatin1String("decipher") && args[0] != QLatin1String("encipher")))
        return fail(QStringLiteral("usage: kelvora-config decipher|encipher INPUT OUTPUT [--key "
                                   "TEXT | --profile-password TEXT]"));
    // --key replaces the configuration key and --profile-password is appended to it; when both are
    // given, --key wins.
    QString key = configurationKey();
    if (parser.isSet(keyOption))
        key = parser.value(keyOption);
    else if (parser.isSet(passwordOption))
        key += parser.value(passwordOption);
    // An empty result means the key cannot be used, and the run ends before any file is opened.
    const std::optional<QByteArray> stream = cipherKeyStream(key);
    if (!stream)
        return fail(QStringLiteral("the key may hold only single-byte characters"));

    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(args[1], in.errorString()));
    QByteArray data = in.readAll();
    // Empty input is refused in both directions.
    if (data.isEmpty())
        return fail(QStringLiteral("%1 is empty").arg(args[1]));

    QByteArray out;
    if (args[0] == QLatin1String("decipher")) {
        // The read bytes are deciphered in place and then read as code page text.
        applyCipher(data, *stream);
        const QString text = cardex::fromAnsi(data);
        // A replacement character, or a first line that is not a section header, is taken as a
        // wrong key or a wrong file, and nothing is written.
        if (text.contains(QChar::ReplacementCharacter) || !looksLikeProfile(text))
            return fail(QStringLiteral("%1 does not decipher with this key (wrong key, or not a "
                                       "configuration or profile)")
                            .arg(args[1]));
        out = text.toUtf8();
    } else {
        const QString text = QString::fromUtf8(data);
        // Converting the text back to UTF-8 and comparing catches invalid UTF-8, which fromUtf8
        // would otherwise replace without complaint.
        if (text.toUtf8() != data)
            return fail(QStringLiteral("%1 is not UTF-8 text").arg(args[1]));
        out = cardex::toAnsi(text);
        // Converting back and comparing catches characters that do not survive the trip through
        // the code page.
        if (cardex::fromAnsi(out) != text)
            return fail(
                QStringLiteral("%1 holds characters that code page 936 cannot store").arg(args[1]));
        // Line ends are fixed after the code page conversion and before enciphering, so the
        // enciphered file holds CR LF throughout.
        out = withCrLf(out);
        applyCipher(out, *stream);
    }
    // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed
    // write leaves any existing output untouched.
    QSaveFile target(args[2]);
    if (!target.open(QIODevice::WriteOnly) || target.write(out) != out.size() || !target.commit())
        return fail(QStringLiteral("cannot write %1").arg(args[2]));
    return 0;
}
