#pragma once

#include <QWidget>

namespace kelvora {

class ExportPanel;
class StampPanel;
class StoragePanel;

// The tab "照片管理": photo storage, print resolution and photo size on the
// left, the text stamp and its preview on the right; the export group comes
// below the storage groups.
class PhotoTab : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoTab(QWidget* parent = nullptr);

    // First set-up, once per opening of the settings window.
    void InitPhotoTab();
    // Every time the tab is selected, after the first set-up.
    void ShowPhotoTab();
    // False in direct-naming mode: the database storage greys out.
    void SetPhotoTabEnabled(bool enabled);
    // The stamp inputs show the settings again (after a profile is applied).
    void ShowStampSettings();
    // The export's name group follows the storage kind (database storage
    // names exported files from roster fields).
    void SetExportNamePanel(bool fromDatabase);

    StoragePanel* storagePanel() const { return m_storage; }
    StampPanel* stampPanel() const { return m_stamp; }
    ExportPanel* exportPanel() const { return m_export; }

    // Ends of the tab's keyboard focus ring.
    QWidget* firstControl() const;
    QWidget* lastControl() const;

private:
    StoragePanel* m_storage;
    StampPanel* m_stamp;
    ExportPanel* m_export;
};

} // namespace kelvora
