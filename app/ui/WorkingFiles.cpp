#include "ui/WorkingFiles.h"

#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/StationFolder.h"
#include "base/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvora {
namespace {

// Flash and MHT are gone: the animations are animated GIFs and the pages HTML,
// under the same stems.
constexpr WorkingFile kWorkingFiles[] = {
    {"WAV", 101, "OpenSoundTmp.wav"},
    {"WAV", 102, "CloseSoundTmp.wav"},
    {"WAV", 103, "CatchSoundTmp.wav"},
    {"GIF", 104, "OpenFlashTmp.gif"},
    {"GIF", 105, "CloseFlashTmp.gif"},
    {"JPG", 106, "PicTextLogoTmp.jpg"},
    {"HTML", 107, "ReadLabel1TTmp.html"},
    {"HTML", 108, "ReadLabel1FTmp.html"},
    {"HTML", 109, "ReadLabel2TTmp.html"},
    {"HTML", 110, "ReadLabel2FTmp.html"},
    {"GIF", 111, "First_0.gif"},
    {"GIF", 112, "First_1.gif"},
    {"GIF", 113, "Left_0.gif"},
    {"GIF", 114, "Left_1.gif"},
    {"GIF", 115, "Right_0.gif"},
    {"GIF", 116, "Right_1.gif"},
    {"GIF", 117, "Last_0.gif"},
    {"GIF", 118, "Last_1.gif"},
    {"GIF", 119, "Sync_0.gif"},
    {"GIF", 120, "Sync_1.gif"},
    {"GIF", 121, "Move_0.gif"},
    {"GIF", 122, "Move_1.gif"},
    {"PNG", 123, "Label_1_T.png"},
    {"PNG", 124, "Label_1_F.png"},
    {"PNG", 125, "Label_2_T.png"},
    {"PNG", 126, "Label_2_F.png"},
    {"PNG", 127, "ProReadmeTop.png"},
    {"PNG", 128, "ProReadmeBG.png"},
    {"HTML", 129, "Protocol.html"},
    // 130, the reports' working database, is tmp/TmpNO.db, made when first used.
    // The report templates are JSON layouts of our own.
    {"REP", 131, "ReportExist.json"},
    {"REP", 132, "ReportForecast.json"},
    {"REP", 133, "ReportHistory.json"},
    {"REP", 134, "ReportNotExist.json"},
    {"HTML", 135, "ReadReport.html"},
    {"INI", 136, "INITemplate.ini"},
    {"WAV", 137, "FirstSoundTmp.wav"},
    {"WAV", 138, "NextSoundTmp.wav"},
    {"WAV", 139, "LastSoundTmp.wav"},
    {"WAV", 140, "PrevSoundTmp.wav"},
    // The pages in English, beside the Chinese ones.
    {"HTML", 141, "ReadLabel1TTmp.en.html"},
    {"HTML", 142, "ReadLabel1FTmp.en.html"},
    {"HTML", 143, "ReadLabel2TTmp.en.html"},
    {"HTML", 144, "ReadLabel2FTmp.en.html"},
    {"HTML", 145, "Protocol.en.html"},
    {"HTML", 146, "ReadReport.en.html"},
    {"PNG", 147, "ProReadmeTop.en.png"},
    {"GIF", 148, "OpenFlashTmp.en.gif"},
    {"GIF", 149, "CloseFlashTmp.en.gif"},
    // A key or scan that could not be carried out.
    {"WAV", 150, "ErrorSoundTmp.wav"},
};

} // namespace

std::span<const WorkingFile> workingFiles()
{
    return kWorkingFiles;
}

QString fileInUiLanguage(const QString& path)
{
    if (uiLanguage() != UiLanguage::English)
        return path;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral(".en") + path.mid(dot);
}

QString workingPage(const QString& name)
{
    return fileInUiLanguage(StationFolder::tmp() + QLatin1Char('/') + name);
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void MakeWorkingFolder()
{
    const QString tmp = StationFolder::tmp();
    if (!FolderExists(tmp) && !QDir().mkpath(tmp))
        failFileAccess(FileTask::MakeFolder, tmp, lastSystemError());
}

void UnpackWorkingFiles()
{
    MakeWorkingFolder();
    const QString tmp = StationFolder::tmp();
    for (const WorkingFile& item : kWorkingFiles) {
        const QString name = QString::fromLatin1(item.name);
        const QString target = tmp + QLatin1Char('/') + name;
        if (QFileInfo(target).isFile())
            continue;
        QFile source(QStringLiteral(":/assets/") + name);
        if (!source.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("Resource not found: %1 %2").arg(item.type).arg(item.id),
                          ErrorNumber::ResourceNotFound);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(source.readAll()) != source.size() || !out.flush())
            failFileAccess(FileTask::Write, target, fileError(out));
    }
}

void ClearWorkingFiles()
{
    QDir tmp(StationFolder::tmp());
    const auto files = tmp.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : files)
        tmp.remove(f);
}

} // namespace kelvora
