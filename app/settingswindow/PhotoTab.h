#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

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

    // "重新裁切": every kept original cut again at the frame size, print
    // resolution and format now set, and stored where its photo went.
    void recutOriginals();
    // "打印相片排版": the chosen photos laid out on sheets, printed or saved as PDF.
    void printSheets();
    // Both run on the export group's worker with its bar and its "取消",
    // which stops them after the current photo.

    // Ends of the tab's keyboard focus ring.
    QWidget* firstControl() const;
    QWidget* lastControl() const;

private:
    StoragePanel* m_storage;
    StampPanel* m_stamp;
    ExportPanel* m_export;
    QComboBox* m_backdrop;
    QCheckBox* m_keepOriginals;
    QPushButton* m_recut;
    QPushButton* m_print;
};

} // namespace kelvora
