#pragma once

#include <QProcess>
#include <QStringList>

// Runs ImageMagick's convert with these arguments and waits for it; false
// when it cannot be run or reports a failure.
inline bool runConvert(const QStringList& arguments)
{
    QProcess convert;
    convert.start(QStringLiteral("convert"), arguments);
    return convert.waitForFinished(30000) && convert.exitStatus() == QProcess::NormalExit &&
           convert.exitCode() == 0;
}
