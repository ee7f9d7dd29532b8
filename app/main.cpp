/*
 * Entry point of the station. The flags --version, --help and -h are answered on standard output,
 * and the program exits with 0 before the application object exists. Otherwise it builds the
 * station application, sets its name and version, and returns whatever runStation returns as the
 * exit code.
 */
#include "console/Startup.h"
#include "ui/StationApplication.h"

#include <cstdio>
#include <cstring>

namespace {

// Answered on the console before any window or station folder is touched.
bool answeredOnTheConsole(int argc, char* argv[])
{
    // Arguments are scanned in order, so the first recognised flag decides what is printed. Any
    // other argument is passed over here and reaches the application unchanged.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kelvora %s\n", KELVORA_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Usage: kelvora [--version] [--help]\n"
                "Kelvora photo-capture station for ID-style photographs.\n"
                "\n"
                "Environment:\n"
                "  KELVORA_HOME        the station folder (default: the program's folder when\n"
                "                      writable and not installed, else ~/.local/share/kelvora)\n"
                "  KELVORA_CAMERA      synthetic | none | auto | device:/dev/videoN | file:PATH\n"
                "  KELVORA_LANG        zh_CN | en: the interface language (default: the choice\n"
                "                      on the about tab, else the system's language)\n"
                "  KELVORA_CONFIG_KEY  the key of the enciphered configuration\n");
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (answeredOnTheConsole(argc, argv))
        return 0;
    kelvora::StationApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvora"));
    QApplication::setApplicationVersion(QStringLiteral(KELVORA_VERSION));
    return kelvora::runStation(app);
}
