/*
 * An exported C function returns the address of one function-local static FileSources, so every
 * call gets the same object. Its two overrides pass straight through to the snapshot builders.
 */
#include "datasource/FileSourceLibrary.h"
#include "datasource/files/SourceSnapshots.h"

namespace kelvora::db::detail {
namespace {

class FileSources final : public FileSourceLibrary
{
public:
    QString accessSnapshot(const QString& mdbFile) override { return snapshotOfAccess(mdbFile); }
    QString dbaseSnapshot(const QString& folder) override { return snapshotOfDbase(folder); }
};

} // namespace
} // namespace kelvora::db::detail

extern "C" Q_DECL_EXPORT kelvora::db::detail::FileSourceLibrary* kelvoraFileSourceLibrary()
{
    static kelvora::db::detail::FileSources sources;
    return &sources;
}
