#pragma once

#include <QWidget>

namespace kelvora {

// The left part of the tab "照片管理": "照片存放设置", "照片打印分辨率" and
// "照片尺寸显示".
class StoragePanel : public QWidget
{
    Q_OBJECT
public:
    explicit StoragePanel(QWidget* parent = nullptr);

    // The tab's first set-up: resolution limits and values, the format lists.
    void initStorage();
    // Each selection of the tab: photo size, field lists, stored settings.
    void showStorage();
    void SetPhotoTabEnabled(bool enabled);

    QWidget* firstControl() const;

signals:
    // A storage kind was chosen or forced: true for the database.
    void storageKindShown(bool fromDatabase);
};

} // namespace kelvora
