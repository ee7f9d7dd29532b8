#pragma once

#include "capture/CameraChoice.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kelvora {

// "设置视频源": the cameras found, the synthetic camera and a video or
// picture file.
class VideoSourceDialog : public QDialog
{
    Q_OBJECT
public:
    VideoSourceDialog(const QList<CameraChoice>& cameras, const CameraChoice& current,
                      QWidget* parent = nullptr);

    QStringList entries() const;
    int selectedEntry() const;
    void selectEntry(int row);
    // Asks for the file through the operator-dialog seam and selects the
    // file entry; a cancelled file dialog changes nothing.
    void chooseFile();
    // The selected source; none while the file entry has no file yet.
    CameraChoice choice() const;

private:
    void refresh();
    int fileRow() const { return int(m_sources.size()); }

    QList<CameraChoice> m_sources; // the cameras, then the synthetic camera
    QString m_file;
    QListWidget* m_list;
    QPushButton* m_ok;
};

// "设置视频格式": the picture sizes and frame rates the chosen source offers.
class VideoFormatDialog : public QDialog
{
    Q_OBJECT
public:
    VideoFormatDialog(const QString& sourceName, const QList<CameraFormat>& offered,
                      const CameraFormat& current, QWidget* parent = nullptr);

    QStringList sizes() const;
    QStringList rates() const; // for the selected size
    void selectSize(int index);
    void selectRate(int index);
    // Unset when the source offers no choice.
    CameraFormat choice() const;

private:
    QList<CameraFormat> formatsOfSize(int sizeIndex) const;
    void fillRates();

    QList<CameraFormat> m_offered;
    QList<QSize> m_sizes;
    QComboBox* m_sizeBox;
    QComboBox* m_rateBox;
};

} // namespace kelvora
