/*
 * Describes camera formats and choices, converts a choice to and from its text form, and keeps it
 * under [Camera] in data/Camera.ini. resolveCameraChoice decides the source from KELVORA_CAMERA,
 * then the saved choice, then a scan; currentCameraChoice feeds it the real inputs.
 */
#include "capture/CameraChoice.h"

#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "capture/CaptureDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kelvora {
namespace {

const UiText kSyntheticName{KV_T("合成测试画面")};

QString settingsFile()
{
    return StationFolder::file(QStringLiteral("data/Camera.ini"));
}

} // namespace

QString CameraFormat::sizeText() const
{
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

QString CameraFormat::rateText() const
{
    const double rate = fps();
    // For example, 30/1 gives "30", and 30000/1001 gives "29.97".
    const QString number =
        rate == int(rate) ? QString::number(int(rate)) : QString::number(rate, 'f', 2);
    return number + kvTr(" 帧/秒");
}

QList<CameraFormat> syntheticFormats()
{
    QList<CameraFormat> formats;
    // Four sizes times two rates make eight formats, largest first, with 30 before 15 for each
    // size.
    for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(640, 480), QSize(320, 240)})
        for (const int rate : {30, 15})
            formats.append({size.width(), size.height(), rate, 1});
    return formats;
}

CameraChoice CameraChoice::none()
{
    return {};
}

CameraChoice CameraChoice::synthetic(CameraFormat format)
{
    return {Kind::Synthetic, QString(), kSyntheticName, format};
}

CameraChoice CameraChoice::file(const QString& path)
{
    return {Kind::File, path, QFileInfo(path).fileName(), {}};
}

CameraChoice CameraChoice::device(const QString& path, const QString& name)
{
    return {Kind::Device, path, name.isEmpty() ? path : name, {}};
}

QString CameraChoice::text() const
{
    switch (kind) {
    case Kind::None:
        break;
    case Kind::Synthetic:
        return QStringLiteral("synthetic");
    case Kind::File:
        return QStringLiteral("file:") + path;
    case Kind::Device:
        return QStringLiteral("device:") + path;
    }
    // Kind::None falls out of the switch to "none".
    return QStringLiteral("none");
}

CameraChoice CameraChoice::fromText(const QString& text)
{
    // The text is trimmed first. A bare "file:" or "device:" with nothing after the prefix gives
    // none, as does any other text.
    const QString t = text.trimmed();
    if (t == QLatin1String("synthetic"))
        return synthetic();
    if (t.startsWith(QLatin1String("file:")) && t.size() > 5)
        return file(t.mid(5));
    if (t.startsWith(QLatin1String("device:")) && t.size() > 7)
        return device(t.mid(7), QString());
    return none();
}

CameraChoice loadCameraChoice()
{
    if (!QFileInfo::exists(settingsFile()))
        return CameraChoice::none();
    QSettings ini(settingsFile(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Camera"));
    CameraChoice choice = CameraChoice::fromText(ini.value(QStringLiteral("Source")).toString());
    const QString name = ini.value(QStringLiteral("Name")).toString();
    // Only a device takes the saved name; the synthetic camera keeps its fixed name, and a file
    // keeps its file name.
    if (choice.kind == CameraChoice::Kind::Device && !name.isEmpty())
        choice.name = name;
    choice.format.width = ini.value(QStringLiteral("Width"), 0).toInt();
    choice.format.height = ini.value(QStringLiteral("Height"), 0).toInt();
    choice.format.fpsNum = ini.value(QStringLiteral("RateNumerator"), 0).toInt();
    // A saved denominator of 0 or less becomes 1, so fps() never divides by zero.
    choice.format.fpsDen = qMax(1, ini.value(QStringLiteral("RateDenominator"), 1).toInt());
    // A format without a width or height is dropped entirely, rate included, leaving the choice to
    // the camera.
    if (!choice.format.isSet())
        choice.format = {};
    return choice;
}

void saveCameraChoice(const CameraChoice& choice)
{
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    QSettings ini(settingsFile(), QSettings::IniFormat);
    // Old keys are removed, so a choice without a format keeps no width or rate from a previous
    // save.
    ini.clear();
    ini.beginGroup(QStringLiteral("Camera"));
    ini.setValue(QStringLiteral("Source"), choice.text());
    ini.setValue(QStringLiteral("Name"), choice.name);
    if (choice.format.isSet()) {
        ini.setValue(QStringLiteral("Width"), choice.format.width);
        ini.setValue(QStringLiteral("Height"), choice.format.height);
        ini.setValue(QStringLiteral("RateNumerator"), choice.format.fpsNum);
        ini.setValue(QStringLiteral("RateDenominator"), choice.format.fpsDen);
    }
    ini.endGroup();
    ini.sync();
    // The write is checked only after sync; a failure is reported as a Failure naming the settings
    // file.
    if (ini.status() != QSettings::NoError)
        failFileAccess(FileTask::Write, settingsFile(),
                       {0, QStringLiteral("QSettings::AccessError")});
}

CameraChoice resolveCameraChoice(const QString& environment, const CameraChoice& saved,
                                 const std::function<QList<CameraChoice>()>& findCameras)
{
    const QString env = environment.trimmed();
    const bool automatic = env == QLatin1String("auto");
    // For example, "device:/dev/video2" with a saved choice of the same path returns the saved
    // choice, with its name and format.
    if (!env.isEmpty() && !automatic) {
        CameraChoice named = CameraChoice::fromText(env);
        // The operator's format still applies to the same source.
        if (named.sameSource(saved))
            return saved;
        return named;
    }
    // An empty variable and "auto" both fall back to the saved choice, then to a scan; only "auto"
    // ends with the synthetic camera.
    if (saved.kind != CameraChoice::Kind::None)
        return saved;
    const QList<CameraChoice> found = findCameras();
    if (!found.isEmpty())
        return found.first();
    return automatic ? CameraChoice::synthetic() : CameraChoice::none();
}

CameraChoice currentCameraChoice()
{
    return resolveCameraChoice(qEnvironmentVariable("KELVORA_CAMERA"), loadCameraChoice(),
                               [] { return findCameras(); });
}

} // namespace kelvora
