/*
 * Loads feature modules from lib/kelvora one level above the program's folder, calling a named
 * entry point that returns a pointer.
 */
#include "base/FeatureModule.h"

#include "base/Failure.h"
#include "base/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace kelvora {

QString featureModuleFolder()
{
    // Tools and benchmarks without an application object ask the system.
    const QString program = QCoreApplication::instance()
                                ? QCoreApplication::applicationDirPath()
                                : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir::cleanPath(program + QStringLiteral("/../lib/kelvora"));
}

void* loadFeatureModule(const QString& name, const char* entry)
{
    QLibrary module(QDir(featureModuleFolder()).filePath(name));
    const auto make = reinterpret_cast<void* (*)()>(module.resolve(entry));
    // A file that cannot be loaded and a missing entry both leave make null; errorString carries
    // the loader's text into the details.
    if (!make)
        throw Failure(kvTr("功能模块“%1”无法载入。").arg(name), ErrorNumber::None,
                      module.errorString());
    return make();
}

} // namespace kelvora
